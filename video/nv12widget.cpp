#include "video/nv12widget.h"

#include <QCoreApplication>
#include <QOpenGLContext>
#include <QPalette>

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/pixfmt.h>
}

namespace {

#ifndef GL_UNPACK_ROW_LENGTH
#define GL_UNPACK_ROW_LENGTH 0x0CF2
#endif
#ifndef GL_RED
#define GL_RED 0x1903
#endif
#ifndef GL_RG
#define GL_RG 0x8227
#endif
constexpr GLenum kGlQuads = 0x0007;  // GL_QUADS (compatibility profile)

// Positions (-1, 1), (1, 1), (1, -1), (-1, -1), then texture coordinates:
// the frame's first line (texture row 0) at the top. 64 bytes.
const GLfloat kQuad[] = {-1.0f, 1.0f, 1.0f, 1.0f, 1.0f, -1.0f, -1.0f, -1.0f,
                         0.0f,  0.0f, 1.0f, 0.0f, 1.0f, 1.0f,  0.0f,  1.0f};
static_assert(sizeof(kQuad) == 64, "the quad is 16 floats");
constexpr int kTexCoordOffset = 32;

}  // namespace

Nv12Widget::Nv12Widget(QWidget* parent) : QOpenGLWidget(parent)
{
    m_vertexShader = QStringLiteral(
        "attribute vec4 vertexIn;"
        "attribute vec4 textureIn;"
        "varying vec4 textureOut;"
        "void main(void)"
        "{"
        "  gl_Position = vertexIn;"
        "  textureOut = textureIn;"
        "}");
    if (QCoreApplication::testAttribute(Qt::AA_UseOpenGLES))
        m_fragmentShader = QStringLiteral("precision mediump int;precision mediump float;");
    m_fragmentShader += QStringLiteral(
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
    connect(&m_timer, &QTimer::timeout, this, &Nv12Widget::read);
}

Nv12Widget::~Nv12Widget()
{
    m_timer.stop();
    cleanupGL();
    // The base class destroys the context later and announces it: this part
    // of the object is gone by then.
    if (QOpenGLContext* own = context())
        disconnect(own, nullptr, this, nullptr);
    releaseHeldFrame();
}

bool Nv12Widget::showFrame(const AVFrame* frame)
{
    if (!frame || frame->format != AV_PIX_FMT_NV12 || frame->width <= 0 || frame->height <= 0 ||
        !frame->data[0] || !frame->data[1] || frame->linesize[0] < 0 || frame->linesize[1] < 0)
        return false;
    AVFrame* held = av_frame_alloc();
    if (!held)
        return false;
    if (av_frame_ref(held, frame) < 0) {
        av_frame_free(&held);
        return false;
    }
    releaseHeldFrame();
    m_heldFrame = held;
    updateFrame(held->width, held->height, held->data[0], held->data[1], uint(held->linesize[0]),
                uint(held->linesize[1]));
    return true;
}

void Nv12Widget::releaseHeldFrame()
{
    if (m_heldFrame)
        av_frame_free(&m_heldFrame);
}

void Nv12Widget::setFrameSize(int width, int height)
{
    m_width = width;
    m_height = height;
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

void Nv12Widget::clear()
{
    initData();
    releaseHeldFrame();
    update();
}

void Nv12Widget::initData()
{
    m_width = 0;
    m_height = 0;
    m_dataY = m_dataUV = nullptr;
    m_linesizeY = m_linesizeUV = 0;
}

void Nv12Widget::play(const QString& fileName, int frameRate)
{
    if (m_timer.isActive())
        m_timer.stop();
    if (m_file.isOpen())
        m_file.close();
    m_file.setFileName(fileName);
    if (frameRate <= 0 || !m_file.open(QIODevice::ReadOnly))
        return;
    const qint64 pixels = qint64(m_width) * m_height;
    if (pixels <= 0) {
        m_file.close();
        return;
    }
    releaseHeldFrame();
    m_fileBuffer = QByteArray(int(pixels * 3 / 2), '\0');
    quint8* start = reinterpret_cast<quint8*>(m_fileBuffer.data());
    m_dataY = start;
    m_dataUV = start + pixels;
    m_timer.start(1000 / frameRate);
}

void Nv12Widget::read()
{
    const qint64 got = m_file.read(m_fileBuffer.data(), m_fileBuffer.size());
    if (got <= 0) {
        m_timer.stop();
        emit playFinsh();
        return;
    }
    update();
}

void Nv12Widget::stop()
{
    if (m_timer.isActive())
        m_timer.stop();
    if (m_file.isOpen())
        m_file.close();
    initData();
    releaseHeldFrame();
    update();
    emit playFinsh();
}

void Nv12Widget::initializeGL()
{
    // A new top-level window (full screen) gives the widget a new context:
    // what belongs to the old one goes with it.
    connect(context(), &QOpenGLContext::aboutToBeDestroyed, this, &Nv12Widget::cleanupGL, Qt::UniqueConnection);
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

void Nv12Widget::initShader()
{
    m_program = std::make_unique<QOpenGLShaderProgram>();
    m_program->addShaderFromSourceCode(QOpenGLShader::Vertex, m_vertexShader);
    m_program->addShaderFromSourceCode(QOpenGLShader::Fragment, m_fragmentShader);
    m_program->link();
    m_program->bind();
}

void Nv12Widget::initTextures()
{
    glGenTextures(1, &m_textureY);
    glGenTextures(1, &m_textureUV);
}

void Nv12Widget::initParamete()
{
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

void Nv12Widget::initColor()
{
    const QColor colour = palette().color(QPalette::Window);
    glClearColor(GLfloat(colour.redF()), GLfloat(colour.greenF()), GLfloat(colour.blueF()), 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
}

void Nv12Widget::cleanupGL()
{
    if (!m_glReady)
        return;
    makeCurrent();
    m_vertexBuffer.destroy();
    deleteTextures();
    m_program.reset();
    doneCurrent();
    m_glReady = false;
}

void Nv12Widget::deleteTextures()
{
    for (GLuint* texture : {&m_textureY, &m_textureUV}) {
        if (*texture)
            glDeleteTextures(1, texture);
        *texture = 0;
    }
}

void Nv12Widget::paintGL()
{
    if (!m_dataY || !m_dataUV || m_width <= 0 || m_height <= 0) {
        initColor();
        return;
    }
    m_program->bind();
    m_vertexBuffer.bind();
    m_program->enableAttributeArray("vertexIn");
    m_program->enableAttributeArray("textureIn");
    m_program->setAttributeBuffer("vertexIn", GL_FLOAT, 0, 2, 2 * sizeof(GLfloat));
    m_program->setAttributeBuffer("textureIn", GL_FLOAT, kTexCoordOffset, 2, 2 * sizeof(GLfloat));

    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, m_textureY);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, GLint(m_linesizeY));
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RED, m_width, m_height, 0, GL_RED, GL_UNSIGNED_BYTE, m_dataY);
    initParamete();

    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, m_textureUV);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, UvRowLength(m_linesizeUV));
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RG, m_width / 2, m_height / 2, 0, GL_RG, GL_UNSIGNED_BYTE, m_dataUV);
    initParamete();

    m_program->setUniformValue("textureY", 1);
    m_program->setUniformValue("textureUV", 0);
    glDrawArrays(kGlQuads, 0, 4);
    m_program->disableAttributeArray("vertexIn");
    m_program->disableAttributeArray("textureIn");
    m_program->release();
    m_vertexBuffer.release();
}
