/*
 * Keeps the plane pointers and line sizes of one NV12 picture for the base widget's drawing. A
 * decoded frame goes from showFrame through updateFrame to updateTextures, which stores the
 * pointers and asks for a repaint; setFilePlanes fills the same fields for raw file data.
 * uploadPlanes turns them into the two textures that the fragment shader samples.
 */
#include "video/nv12widget.h"

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/pixfmt.h>
}

// Rows are exactly their line size (or the plane's width) apart: no padding
// to 4 bytes is assumed (unpack alignment 1), so a tightly packed plane of any
// width is read right and never past its end.
Nv12Widget::Nv12Widget(QWidget* parent) : GlFrameWidget(Quad::BufferQuads, 2, 1, parent) {}

QString Nv12Widget::vertexShaderSource() const
{
    return QuadVertexShader("vec4");
}

QString Nv12Widget::fragmentShaderSource() const
{
    // U and V are centred on zero first. The matrix is written column by column, so R = Y + 1.4075
    // V, G = Y - 0.3455 U - 0.7169 V and B = Y + 1.779 U.
    return FragmentPrecision() +
           QStringLiteral(
               "varying mediump vec4 textureOut;"
               "uniform sampler2D textureY;"
               "uniform sampler2D textureUV;"
               "void main(void)"
               "{"
               "  vec3 yuv;"
               "  vec3 rgb;"
               "  yuv.r = texture2D(textureY, textureOut.st).r;"
               "  yuv.g = texture2D(textureUV, textureOut.st).r - 0.5;"
               "  yuv.b = texture2D(textureUV, textureOut.st).g - 0.5;"
               "  rgb = mat3(1.0, 1.0, 1.0, 0.0, -0.3455, 1.779, 1.4075, -0.7169, 0.0) * yuv;"
               "  gl_FragColor = vec4(rgb, 1.0);"
               "}");
}

bool Nv12Widget::showFrame(const AVFrame* frame)
{
    // A negative line size, which libavutil allows for bottom-up pictures, would become a huge
    // value in the casts to uint below.
    if (!frame || frame->format != AV_PIX_FMT_NV12 || frame->width <= 0 || frame->height <= 0 ||
        !frame->data[0] || !frame->data[1] || frame->linesize[0] < 0 || frame->linesize[1] < 0)
        return false;
    // The planes are read from held, not from frame, so they last as long as the reference does.
    const AVFrame* held = holdFrame(frame);
    if (!held)
        return false;
    updateFrame(held->width, held->height, held->data[0], held->data[1], uint(held->linesize[0]),
                uint(held->linesize[1]));
    return true;
}

void Nv12Widget::updateTextures(quint8* dataY, quint8* dataUV, uint linesizeY, uint linesizeUV)
{
    m_dataY = dataY;
    m_dataUV = dataUV;
    m_linesizeY = linesizeY;
    m_linesizeUV = linesizeUV;
    update();
}

void Nv12Widget::updateFrame(int width, int height, quint8* dataY, quint8* dataUV, uint linesizeY, uint linesizeUV)
{
    setFrameSize(width, height);
    updateTextures(dataY, dataUV, linesizeY, linesizeUV);
}

bool Nv12Widget::hasPlanes() const
{
    return m_dataY && m_dataUV;
}

void Nv12Widget::clearPlanes()
{
    m_dataY = m_dataUV = nullptr;
    m_linesizeY = m_linesizeUV = 0;
}

qint64 Nv12Widget::fileFrameBytes(qint64 pixels) const
{
    // One Y byte a pixel plus half as much U/V: 640 x 480 gives 307200 * 3 / 2 = 460800.
    return pixels * 3 / 2;
}

void Nv12Widget::setFilePlanes(quint8* start, qint64 pixels)
{
    m_dataY = start;
    m_dataUV = start + pixels;
    m_linesizeY = m_linesizeUV = 0;
}

void Nv12Widget::uploadPlanes()
{
    const int width = frameWidth();
    const int height = frameHeight();
    // Y sits on unit 1 and U/V on unit 0; the uniforms set at the end must name the same units.
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, texture(0));
    uploadPlane(kGlRed, width, height, GLint(m_linesizeY), m_dataY);
    setTextureParameters(GL_LINEAR, GL_CLAMP_TO_EDGE);

    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture(1));
    uploadPlane(kGlRg, width / 2, height / 2, UvRowLength(m_linesizeUV), m_dataUV);
    setTextureParameters(GL_LINEAR, GL_CLAMP_TO_EDGE);

    program()->setUniformValue("textureY", 1);
    program()->setUniformValue("textureUV", 0);
}
