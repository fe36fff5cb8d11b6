/*
 * Draws planar YUV pictures by uploading three planes as textures and converting them to RGB in
 * the fragment shader. Planes arrive from showFrame(), which holds the decoded frame, from
 * updateFrame() or updateTextures() with the caller's own memory, or from setFilePlanes(). These
 * only store pointers and line sizes; uploadPlanes() reads them later. The yuyv flag decides the
 * chroma height and the file frame layout, so it must match the planes when they are read.
 */
#include "video/yuvwidget.h"

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/pixfmt.h>
}

namespace {

// A desktop OpenGL compatibility name that a core header may lack.
constexpr GLint kGlClamp = 0x2900;  // GL_CLAMP

}  // namespace

// Rows are exactly their line size (or the plane's width) apart: no padding
// to 4 bytes is assumed (unpack alignment 1), so a tightly packed plane of any
// width is read right and never past its end.
YuvWidget::YuvWidget(QWidget* parent) : GlFrameWidget(Quad::ClientStrip, 3, 1, parent) {}

QString YuvWidget::vertexShaderSource() const
{
    return QuadVertexShader("vec2");
}

QString YuvWidget::fragmentShaderSource() const
{
    // GLSL fills a matrix column by column, so R = Y + 1.540 V, G = Y - 0.138 U - 0.459 V and B =
    // Y + 1.816 U, with U and V centred on zero by the subtraction of 0.5. Samples of Y 0.5, U 0.5
    // and V 0.75 give about 0.885, 0.385 and 0.5.
    return FragmentPrecision() +
           QStringLiteral(
               "varying mediump vec2 textureOut;"
               "uniform sampler2D textureY;"
               "uniform sampler2D textureU;"
               "uniform sampler2D textureV;"
               "void main(void)"
               "{"
               "  vec3 yuv;"
               "  vec3 rgb;"
               "  yuv.r = texture2D(textureY, textureOut).r;"
               "  yuv.g = texture2D(textureU, textureOut).r - 0.5;"
               "  yuv.b = texture2D(textureV, textureOut).r - 0.5;"
               "  rgb = mat3(1.0, 1.0, 1.0, 0.0, -0.138, 1.816, 1.540, -0.459, 0.0) * yuv;"
               "  gl_FragColor = vec4(rgb, 1.0);"
               "}");
}

QSize YuvWidget::ChromaSize(int width, int height, bool yuyv)
{
    // The division rounds down: a 5 x 3 picture has chroma planes of 2 x 1, or 2 x 3 with yuyv.
    return QSize(width / 2, yuyv ? height : height / 2);
}

bool YuvWidget::showFrame(const AVFrame* frame)
{
    // Line sizes are kept unsigned, so a negative one, which FFmpeg uses for pictures stored
    // bottom up, cannot be represented and is refused.
    if (!frame || frame->width <= 0 || frame->height <= 0 || !frame->data[0] || !frame->data[1] ||
        !frame->data[2] || frame->linesize[0] < 0 || frame->linesize[1] < 0 || frame->linesize[2] < 0)
        return false;
    bool yuyv = false;
    // The J formats share the plane layout of their plain counterparts, and only the layout
    // matters here. The result stays in a local until the frame is held, so a refusal leaves the
    // flag alone.
    switch (frame->format) {
    case AV_PIX_FMT_YUV420P:
    case AV_PIX_FMT_YUVJ420P:
        break;
    case AV_PIX_FMT_YUV422P:
    case AV_PIX_FMT_YUVJ422P:
        yuyv = true;
        break;
    default:
        return false;
    }
    const AVFrame* held = holdFrame(frame);
    if (!held)
        return false;
    m_yuyv = yuyv;
    // The pointers come from the held frame, not the caller's, because they are read again at
    // later paints.
    updateFrame(held->width, held->height, held->data[0], held->data[1], held->data[2], uint(held->linesize[0]),
                uint(held->linesize[1]), uint(held->linesize[2]));
    return true;
}

void YuvWidget::updateTextures(quint8* dataY, quint8* dataU, quint8* dataV, uint linesizeY, uint linesizeU,
                               uint linesizeV)
{
    m_dataY = dataY;
    m_dataU = dataU;
    m_dataV = dataV;
    m_linesizeY = linesizeY;
    m_linesizeU = linesizeU;
    m_linesizeV = linesizeV;
    update();
}

void YuvWidget::updateFrame(int width, int height, quint8* dataY, quint8* dataU, quint8* dataV, uint linesizeY,
                            uint linesizeU, uint linesizeV)
{
    // update() only schedules a paint, so the new size and the new planes are both in place before
    // anything is drawn.
    setFrameSize(width, height);
    updateTextures(dataY, dataU, dataV, linesizeY, linesizeU, linesizeV);
}

void YuvWidget::setYuyv(bool yuyv)
{
    // showFrame() overwrites this flag with each frame it accepts.
    m_yuyv = yuyv;
}

bool YuvWidget::hasPlanes() const
{
    return m_dataY && m_dataU && m_dataV;
}

void YuvWidget::clearPlanes()
{
    // Only the pointers are dropped; the memory belongs to others. hasPlanes() is false
    // afterwards.
    m_dataY = m_dataU = m_dataV = nullptr;
    m_linesizeY = m_linesizeU = m_linesizeV = 0;
}

qint64 YuvWidget::fileFrameBytes(qint64 pixels) const
{
    // For 640 x 480, 307200 pixels, this is 460800 bytes in 4:2:0 and 614400 in 4:2:2.
    return pixels + 2 * (m_yuyv ? pixels / 2 : pixels / 4);
}

void YuvWidget::setFilePlanes(quint8* start, qint64 pixels)
{
    // Must split the frame as fileFrameBytes() counts it. With 307200 pixels in 4:2:0, U starts at
    // byte 307200 and V at 384000, and V ends at 460800.
    const qint64 chroma = m_yuyv ? pixels / 2 : pixels / 4;
    m_dataY = start;
    m_dataU = start + pixels;
    m_dataV = m_dataU + chroma;
    m_linesizeY = m_linesizeU = m_linesizeV = 0;
}

void YuvWidget::initFormat()
{
    // Nearest texels; GL_CLAMP is not part of OpenGL ES.
    const GLint wrap = UsesOpenGLES() ? GLint(GL_CLAMP_TO_EDGE) : kGlClamp;
    for (int index = 0; index < 3; ++index) {
        glBindTexture(GL_TEXTURE_2D, texture(index));
        setTextureParameters(GL_NEAREST, wrap);
    }
    m_locationY = program()->uniformLocation("textureY");
    m_locationU = program()->uniformLocation("textureU");
    m_locationV = program()->uniformLocation("textureV");
}

void YuvWidget::uploadPlanes()
{
    const int width = frameWidth();
    const int height = frameHeight();
    const QSize chroma = ChromaSize(width, height, m_yuyv);
    struct Plane {
        const quint8* data;
        uint linesize;
        int width;
        int height;
        int location;
    };
    const Plane planes[] = {
        {m_dataY, m_linesizeY, width, height, m_locationY},
        {m_dataU, m_linesizeU, chroma.width(), chroma.height(), m_locationU},
        {m_dataV, m_linesizeV, chroma.width(), chroma.height(), m_locationV},
    };
    for (int unit = 0; unit < 3; ++unit) {
        const Plane& plane = planes[unit];
        // Binding acts on the active unit, so the unit is selected first. The sampler uniform
        // takes the unit number, not the texture's name.
        glActiveTexture(GLenum(GL_TEXTURE0 + unit));
        glBindTexture(GL_TEXTURE_2D, texture(unit));
        uploadPlane(kGlRed, plane.width, plane.height, GLint(plane.linesize), plane.data);
        glUniform1i(plane.location, unit);
    }
}
