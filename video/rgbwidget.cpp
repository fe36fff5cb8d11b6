/*
 * Shows one packed picture as a texture on a quad. An update stores the pixel pointer and the type
 * and asks for a repaint; uploadPlanes then reads the pixels through that pointer at the size last
 * set with setFrameSize. setImage and play bring a QImage to a packed format first and hold it in
 * m_image, so the pointer stays good until the upload.
 */
#include "video/rgbwidget.h"

// Lines padded to a multiple of 4 bytes: unpack alignment 4.
RgbWidget::RgbWidget(QWidget* parent) : GlFrameWidget(Quad::BufferQuads, 1, 4, parent) {}

QString RgbWidget::vertexShaderSource() const
{
    return QStringLiteral("#version 330 \n") + QuadVertexShader("vec2");
}

QString RgbWidget::fragmentShaderSource() const
{
    return QStringLiteral(
        "#version 330 \n"
        "varying vec2 textureOut;"
        "uniform sampler2D textureRgb;"
        "void main(void)"
        "{"
        "  gl_FragColor = texture(textureRgb, textureOut);"
        "}");
}

void RgbWidget::updateTextures(quint8* dataRGB, int type)
{
    m_dataRGB = dataRGB;
    m_type = type;
    update();
}

void RgbWidget::updateFrame(int width, int height, quint8* dataRGB, int type)
{
    // The size must belong to the buffer passed with it, since the upload reads width times height
    // pixels; updateTextures alone keeps the former size.
    setFrameSize(width, height);
    updateTextures(dataRGB, type);
}

void RgbWidget::setImage(const QImage& image)
{
    // Assigning a QImage shares its pixels; the non-const bits() below detaches m_image if they
    // are still shared, so the pointer refers to the widget's own copy.
    m_image = image.format() == QImage::Format_RGB888 ? image : image.convertToFormat(QImage::Format_RGB888);
    // QImage lines are 4-byte aligned, as the upload expects.
    updateFrame(m_image.width(), m_image.height(), m_image.bits(), 1);
}

void RgbWidget::play(const QString& fileName, int)
{
    QImage loaded(fileName);
    if (loaded.isNull())
        return;
    m_image = loaded.format() == QImage::Format_RGBA8888 ? loaded : loaded.convertToFormat(QImage::Format_RGBA8888);
    updateFrame(m_image.width(), m_image.height(), m_image.bits(), 2);
    emit playFinsh();
}

void RgbWidget::stop() {}

bool RgbWidget::hasPlanes() const
{
    return m_dataRGB != nullptr;
}

void RgbWidget::clearPlanes()
{
    m_dataRGB = nullptr;
}

void RgbWidget::uploadPlanes()
{
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture(0));
    // Rows of the picture's width, each padded to a multiple of 4 bytes.
    if (m_type == 1)
        uploadPlane(GL_RGB, frameWidth(), frameHeight(), 0, m_dataRGB);
    else if (m_type == 2)
        uploadPlane(GL_RGBA, frameWidth(), frameHeight(), 0, m_dataRGB);
    setTextureParameters(GL_LINEAR, GL_CLAMP_TO_EDGE);
    program()->setUniformValue("textureRgb", 0);
}
