#include "video/rgbwidget.h"

#include <QOpenGLContext>
#include <QPalette>

namespace {

constexpr GLenum kGlQuads = 0x0007;  // GL_QUADS (compatibility profile)

const GLfloat kQuad[] = {-1.0f, 1.0f, 1.0f, 1.0f, 1.0f, -1.0f, -1.0f, -1.0f,
                         0.0f,  0.0f, 1.0f, 0.0f, 1.0f, 1.0f,  0.0f,  1.0f};
static_assert(sizeof(kQuad) == 64, "the quad is 16 floats");
constexpr int kTexCoordOffset = 32;

}  // namespace

RgbWidget::RgbWidget(QWidget* parent) : QOpenGLWidget(parent)
{
    m_vertexShader = QStringLiteral(
        "#version 330 \n"
        "attribute vec4 vertexIn;"
        "attribute vec2 textureIn;"
        "varying vec2 textureOut;"
        "void main(void)"
        "{"
        "  gl_Position = vertexIn;"
        "  textureOut = textureIn;"
        "}");
    m_fragmentShader = QStringLiteral(
        "#version 330 \n"
        "varying vec2 textureOut;"
        "uniform sampler2D textureRgb;"
        "void main(void)"
        "{"
        "  gl_FragColor = texture(textureRgb, textureOut);"
        "}");
}

RgbWidget::~RgbWidget()
{
    cleanupGL();
    // The base class destroys the context later and announces it: this part
    // of the object is gone by then.
    if (QOpenGLContext* own = context())
        disconnect(own, nullptr, this, nullptr);
}

void RgbWidget::setFrameSize(int width, int height)
{
    m_width = width;
    m_height = height;
}

void RgbWidget::updateTextures(quint8* dataRGB, int type)
{
    m_dataRGB = dataRGB;
    m_type = type;
    update();
}

void RgbWidget::updateFrame(int width, int height, quint8* dataRGB, int type)
{
    setFrameSize(width, height);
    updateTextures(dataRGB, type);
}

void RgbWidget::setImage(const QImage& image)
{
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

void RgbWidget::read() {}

void RgbWidget::clear()
{
    initData();
    update();
}

void RgbWidget::initData()
{
    m_width = 0;
    m_height = 0;
    m_dataRGB = nullptr;
}

void RgbWidget::initializeGL()
{
    connect(context(), &QOpenGLContext::aboutToBeDestroyed, this, &RgbWidget::cleanupGL, Qt::UniqueConnection);
    initializeOpenGLFunctions();
    glDisable(GL_DEPTH_TEST);
    m_vertexBuffer.create();
    m_vertexBuffer.bind();
    m_vertexBuffer.allocate(kQuad, int(sizeof(kQuad)));
    initShader();
    initTextures();
    initColor();
    m_glReady = true;
}

void RgbWidget::initShader()
{
    m_program = std::make_unique<QOpenGLShaderProgram>();
    m_program->addShaderFromSourceCode(QOpenGLShader::Vertex, m_vertexShader);
    m_program->addShaderFromSourceCode(QOpenGLShader::Fragment, m_fragmentShader);
    m_program->bindAttributeLocation("vertexIn", 0);
    m_program->bindAttributeLocation("textureIn", 1);
    m_program->link();
    m_program->bind();
}

void RgbWidget::initTextures()
{
    glGenTextures(1, &m_texture);
}

void RgbWidget::initParamete()
{
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

void RgbWidget::initColor()
{
    const QColor colour = palette().color(QPalette::Window);
    glClearColor(GLfloat(colour.redF()), GLfloat(colour.greenF()), GLfloat(colour.blueF()), 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
}

void RgbWidget::cleanupGL()
{
    if (!m_glReady)
        return;
    makeCurrent();
    m_vertexBuffer.destroy();
    if (m_texture)
        glDeleteTextures(1, &m_texture);
    m_texture = 0;
    m_program.reset();
    doneCurrent();
    m_glReady = false;
}

void RgbWidget::paintGL()
{
    if (!m_dataRGB || m_width <= 0 || m_height <= 0) {
        initColor();
        return;
    }
    m_program->bind();
    m_vertexBuffer.bind();
    m_program->enableAttributeArray(0);
    m_program->enableAttributeArray(1);
    m_program->setAttributeBuffer(0, GL_FLOAT, 0, 2, 2 * sizeof(GLfloat));
    m_program->setAttributeBuffer(1, GL_FLOAT, kTexCoordOffset, 2, 2 * sizeof(GLfloat));
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, m_texture);
    if (m_type == 1)
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, m_width, m_height, 0, GL_RGB, GL_UNSIGNED_BYTE, m_dataRGB);
    else if (m_type == 2)
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, m_width, m_height, 0, GL_RGBA, GL_UNSIGNED_BYTE, m_dataRGB);
    initParamete();
    m_program->setUniformValue("textureRgb", 0);
    glDrawArrays(kGlQuads, 0, 4);
    m_program->disableAttributeArray(0);
    m_program->disableAttributeArray(1);
    m_program->release();
    m_vertexBuffer.release();
}
