#include "video/yuvwidget.h"

#include <QCoreApplication>
#include <QOpenGLContext>
#include <QPalette>

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/pixfmt.h>
}

namespace {

// Desktop OpenGL compatibility names that a core header may lack.
constexpr GLint kGlClamp = 0x2900;  // GL_CLAMP
#ifndef GL_UNPACK_ROW_LENGTH
#define GL_UNPACK_ROW_LENGTH 0x0CF2
#endif
#ifndef GL_RED
#define GL_RED 0x1903
#endif

// The quad as a triangle strip, in client memory: positions, then texture
// coordinates whose row 0 (the frame's first line) lies at the top.
const GLfloat kVertices[] = {-1.0f, -1.0f, 1.0f, -1.0f, -1.0f, 1.0f, 1.0f, 1.0f};
const GLfloat kTexCoords[] = {0.0f, 1.0f, 1.0f, 1.0f, 0.0f, 0.0f, 1.0f, 0.0f};

bool UsesOpenGLES()
{
    return QCoreApplication::testAttribute(Qt::AA_UseOpenGLES);
}

}  // namespace

YuvWidget::YuvWidget(QWidget* parent) : QOpenGLWidget(parent)
{
    m_vertexShader = QStringLiteral(
        "attribute vec4 vertexIn;"
        "attribute vec2 textureIn;"
        "varying vec2 textureOut;"
        "void main(void)"
        "{"
        "  gl_Position = vertexIn;"
        "  textureOut = textureIn;"
        "}");
    if (UsesOpenGLES())
        m_fragmentShader = QStringLiteral("precision mediump int;precision mediump float;");
    m_fragmentShader += QStringLiteral(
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
    connect(&m_timer, &QTimer::timeout, this, &YuvWidget::read);
}

YuvWidget::~YuvWidget()
{
    m_timer.stop();
    cleanupGL();
    // The base class destroys the context later and announces it: this part
    // of the object is gone by then.
    if (QOpenGLContext* own = context())
        disconnect(own, nullptr, this, nullptr);
    releaseHeldFrame();
}

QSize YuvWidget::ChromaSize(int width, int height, bool yuyv)
{
    return QSize(width / 2, yuyv ? height : height / 2);
}

bool YuvWidget::showFrame(const AVFrame* frame)
{
    if (!frame || frame->width <= 0 || frame->height <= 0 || !frame->data[0] || !frame->data[1] ||
        !frame->data[2] || frame->linesize[0] < 0 || frame->linesize[1] < 0 || frame->linesize[2] < 0)
        return false;
    bool yuyv = false;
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
    AVFrame* held = av_frame_alloc();
    if (!held)
        return false;
    if (av_frame_ref(held, frame) < 0) {
        av_frame_free(&held);
        return false;
    }
    // The previous frame goes only now: the new reference may share its buffers.
    releaseHeldFrame();
    m_heldFrame = held;
    m_yuyv = yuyv;
    updateFrame(held->width, held->height, held->data[0], held->data[1], held->data[2], uint(held->linesize[0]),
                uint(held->linesize[1]), uint(held->linesize[2]));
    return true;
}

void YuvWidget::releaseHeldFrame()
{
    if (m_heldFrame)
        av_frame_free(&m_heldFrame);
}

void YuvWidget::setFrameSize(int width, int height)
{
    m_width = width;
    m_height = height;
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
    setFrameSize(width, height);
    updateTextures(dataY, dataU, dataV, linesizeY, linesizeU, linesizeV);
}

void YuvWidget::setYuyv(bool yuyv)
{
    m_yuyv = yuyv;
}

void YuvWidget::clear()
{
    initData();
    releaseHeldFrame();
    update();
}

void YuvWidget::initData()
{
    m_width = 0;
    m_height = 0;
    m_dataY = m_dataU = m_dataV = nullptr;
    m_linesizeY = m_linesizeU = m_linesizeV = 0;
}

void YuvWidget::play(const QString& fileName, int frameRate)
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
    m_dataU = start + pixels;
    m_dataV = m_dataU + pixels / 4;
    m_timer.start(1000 / frameRate);
}

void YuvWidget::read()
{
    const qint64 got = m_file.read(m_fileBuffer.data(), m_fileBuffer.size());
    if (got <= 0) {
        m_timer.stop();
        emit playFinsh();
        return;
    }
    update();
}

void YuvWidget::stop()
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

void YuvWidget::initializeGL()
{
    // A new top-level window (full screen) gives the widget a new context:
    // what belongs to the old one goes with it.
    connect(context(), &QOpenGLContext::aboutToBeDestroyed, this, &YuvWidget::cleanupGL, Qt::UniqueConnection);
    initializeOpenGLFunctions();
    glDisable(GL_DEPTH_TEST);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, kVertices);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 0, kTexCoords);
    glEnableVertexAttribArray(1);
    initShader();
    initTextures();
    initColor();
    m_glReady = true;
}

void YuvWidget::initShader()
{
    m_program = std::make_unique<QOpenGLShaderProgram>();
    m_program->addShaderFromSourceCode(QOpenGLShader::Vertex, m_vertexShader);
    m_program->addShaderFromSourceCode(QOpenGLShader::Fragment, m_fragmentShader);
    m_program->bindAttributeLocation("vertexIn", 0);
    m_program->bindAttributeLocation("textureIn", 1);
    m_program->link();
    m_program->bind();
    m_locationY = m_program->uniformLocation("textureY");
    m_locationU = m_program->uniformLocation("textureU");
    m_locationV = m_program->uniformLocation("textureV");
}

void YuvWidget::initTextures()
{
    for (GLuint* texture : {&m_textureY, &m_textureU, &m_textureV}) {
        glGenTextures(1, texture);
        glBindTexture(GL_TEXTURE_2D, *texture);
        initParamete();
    }
}

void YuvWidget::initParamete()
{
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    const GLint wrap = UsesOpenGLES() ? GLint(GL_CLAMP_TO_EDGE) : kGlClamp;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
}

void YuvWidget::initColor()
{
    const QColor colour = palette().color(QPalette::Window);
    glClearColor(GLfloat(colour.redF()), GLfloat(colour.greenF()), GLfloat(colour.blueF()), 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
}

void YuvWidget::cleanupGL()
{
    if (!m_glReady)
        return;
    makeCurrent();
    deleteTextures();
    m_program.reset();
    doneCurrent();
    m_glReady = false;
}

void YuvWidget::deleteTextures()
{
    for (GLuint* texture : {&m_textureY, &m_textureU, &m_textureV}) {
        if (*texture)
            glDeleteTextures(1, texture);
        *texture = 0;
    }
}

void YuvWidget::paintGL()
{
    if (!m_dataY || !m_dataU || !m_dataV || m_width <= 0 || m_height <= 0) {
        initColor();
        return;
    }
    // The program and the client-memory arrays are set at initialisation;
    // they are set again here because the toolkit may have used the context
    // in between (a grab, a re-parenting).
    m_program->bind();
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, kVertices);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 0, kTexCoords);
    glEnableVertexAttribArray(1);

    const QSize chroma = ChromaSize(m_width, m_height, m_yuyv);
    struct Plane {
        GLuint texture;
        const quint8* data;
        uint linesize;
        int width;
        int height;
        int location;
    };
    const Plane planes[] = {
        {m_textureY, m_dataY, m_linesizeY, m_width, m_height, m_locationY},
        {m_textureU, m_dataU, m_linesizeU, chroma.width(), chroma.height(), m_locationU},
        {m_textureV, m_dataV, m_linesizeV, chroma.width(), chroma.height(), m_locationV},
    };
    for (int unit = 0; unit < 3; ++unit) {
        const Plane& plane = planes[unit];
        glActiveTexture(GLenum(GL_TEXTURE0 + unit));
        glBindTexture(GL_TEXTURE_2D, plane.texture);
        glPixelStorei(GL_UNPACK_ROW_LENGTH, GLint(plane.linesize));
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RED, plane.width, plane.height, 0, GL_RED, GL_UNSIGNED_BYTE, plane.data);
        glUniform1i(plane.location, unit);
    }
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
}
