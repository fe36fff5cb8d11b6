/*
 * Draws video frames as a textured quad, with the pixel format left to virtual hooks. Pictures
 * come from a held decoded frame or from a raw file, which a timer reads frame by frame into one
 * buffer; either way the renderer keeps plane pointers into that memory and paintGL() uploads them
 * on the next repaint. Those pointers must therefore be cleared or set again whenever the memory
 * behind them goes. The program, textures and vertex buffer belong to one context: initializeGL()
 * makes them and cleanupGL() drops them before that context dies.
 */
#include "video/glframewidget.h"
#include "video/fflib.h"

#include <QCoreApplication>
#include <QOpenGLContext>
#include <QPalette>

extern "C" {
#include <libavutil/frame.h>
}

namespace {

#ifndef GL_UNPACK_ROW_LENGTH
#define GL_UNPACK_ROW_LENGTH 0x0CF2
#endif
constexpr GLenum kGlQuads = 0x0007;  // GL_QUADS (compatibility profile)

// The strip in client memory: positions, then texture coordinates whose row
// 0 (the frame's first line) lies at the top.
const GLfloat kStripVertices[] = {-1.0f, -1.0f, 1.0f, -1.0f, -1.0f, 1.0f, 1.0f, 1.0f};
// Paired with the positions by index: the bottom left corner (-1, -1) takes (0, 1), the frame's
// last line.
const GLfloat kStripTexCoords[] = {0.0f, 1.0f, 1.0f, 1.0f, 0.0f, 0.0f, 1.0f, 0.0f};

// The quad of the vertex buffer: positions (-1, 1), (1, 1), (1, -1),
// (-1, -1), then texture coordinates, the first line at the top. 64 bytes.
const GLfloat kQuad[] = {-1.0f, 1.0f, 1.0f, 1.0f, 1.0f, -1.0f, -1.0f, -1.0f,
                         0.0f,  0.0f, 1.0f, 0.0f, 1.0f, 1.0f,  0.0f,  1.0f};
static_assert(sizeof(kQuad) == 64, "the quad is 16 floats");
// The texture coordinates follow four positions of two floats: 4 * 2 * 4 bytes = 32.
constexpr int kTexCoordOffset = 32;

}  // namespace

// The count is clamped to 1..3 because m_textures has three entries. The timer is only connected
// here; play() starts it.
GlFrameWidget::GlFrameWidget(Quad quad, int textureCount, GLint unpackAlignment, QWidget* parent)
    : QOpenGLWidget(parent),
      m_quad(quad),
      m_textureCount(qBound(1, textureCount, 3)),
      m_unpackAlignment(unpackAlignment)
{
    connect(&m_timer, &QTimer::timeout, this, &GlFrameWidget::read);
}

GlFrameWidget::~GlFrameWidget()
{
    m_timer.stop();
    // The context still exists here, as the base class destroys it later, so the GL objects can be
    // deleted in it.
    cleanupGL();
    // QOpenGLWidget destroys the context later and announces it: this part
    // of the object is gone by then.
    if (QOpenGLContext* own = context())
        disconnect(own, nullptr, this, nullptr);
    releaseHeldFrame();
}

bool GlFrameWidget::UsesOpenGLES()
{
    return QCoreApplication::testAttribute(Qt::AA_UseOpenGLES);
}

QString GlFrameWidget::FragmentPrecision()
{
    return UsesOpenGLES() ? QStringLiteral("precision mediump int;precision mediump float;") : QString();
}

QString GlFrameWidget::QuadVertexShader(const char* textureType)
{
    const QString type = QLatin1String(textureType);
    return QStringLiteral("attribute vec4 vertexIn;") + QStringLiteral("attribute %1 textureIn;").arg(type) +
           QStringLiteral("varying %1 textureOut;").arg(type) +
           QStringLiteral(
               "void main(void)"
               "{"
               "  gl_Position = vertexIn;"
               "  textureOut = textureIn;"
               "}");
}

qint64 GlFrameWidget::fileFrameBytes(qint64) const
{
    // Zero bytes per frame makes play() close the file again and return.
    return 0;
}

void GlFrameWidget::setFilePlanes(quint8*, qint64) {}

void GlFrameWidget::setFrameSize(int width, int height)
{
    m_width = width;
    m_height = height;
}

void GlFrameWidget::resetFrame()
{
    m_width = 0;
    m_height = 0;
    // A size of zero already makes paintGL() show the background alone; the pointers go too, so
    // that a later setFrameSize() cannot bring stale planes back.
    clearPlanes();
}

void GlFrameWidget::clear()
{
    // The plane pointers are forgotten before the frame that may own their memory is freed.
    resetFrame();
    releaseHeldFrame();
    update();
}

// Takes the new reference in a fresh AVFrame, so a failure leaves the old picture whole. On
// success the previous frame is freed, and the renderer has to take its plane pointers from the
// returned one.
const AVFrame* GlFrameWidget::holdFrame(const AVFrame* frame)
{
    AVFrame* held = FF().av_frame_alloc();
    if (!held)
        return nullptr;
    if (FF().av_frame_ref(held, frame) < 0) {
        FF().av_frame_free(&held);
        return nullptr;
    }
    releaseHeldFrame();
    m_heldFrame = held;
    return held;
}

void GlFrameWidget::releaseHeldFrame()
{
    if (m_heldFrame)
        FF().av_frame_free(&m_heldFrame);
}

void GlFrameWidget::play(const QString& fileName, int frameRate)
{
    // A running playback ends before the new file is tried, so a failure below leaves the last
    // picture standing with no timer behind it.
    if (m_timer.isActive())
        m_timer.stop();
    if (m_file.isOpen())
        m_file.close();
    m_file.setFileName(fileName);
    if (frameRate <= 0 || !m_file.open(QIODevice::ReadOnly))
        return;
    // Widened before multiplying, so that the product is not computed in int. Without a size set
    // beforehand it is 0 and nothing plays.
    const qint64 pixels = qint64(m_width) * m_height;
    const qint64 bytes = pixels > 0 ? fileFrameBytes(pixels) : 0;
    if (bytes <= 0) {
        m_file.close();
        return;
    }
    releaseHeldFrame();
    // Lines are tightly packed; the planes painted lie inside the buffer.
    m_fileBuffer = QByteArray(int(bytes), '\0');
    // The assignment above may have moved the buffer, so the planes are pointed into it anew.
    // read() then refills the same memory, and they stay valid from frame to frame.
    setFilePlanes(reinterpret_cast<quint8*>(m_fileBuffer.data()), pixels);
    // Whole milliseconds: 25 frames a second give 40, 30 give 33. The first frame is read after
    // one interval, not at once.
    m_timer.start(1000 / frameRate);
}

void GlFrameWidget::read()
{
    const qint64 got = m_file.read(m_fileBuffer.data(), m_fileBuffer.size());
    // End of file (0) and a read error (-1) both end the playback; the last picture stays, as
    // neither the size nor the planes are reset.
    if (got <= 0) {
        m_timer.stop();
        emit playFinsh();
        return;
    }
    update();
}

void GlFrameWidget::stop()
{
    if (m_timer.isActive())
        m_timer.stop();
    if (m_file.isOpen())
        m_file.close();
    resetFrame();
    releaseHeldFrame();
    update();
    // Emitted even if no file was playing.
    emit playFinsh();
}

void GlFrameWidget::initializeGL()
{
    // A new top-level window (full screen) gives the widget a new context:
    // what belongs to the old one goes with it.
    connect(context(), &QOpenGLContext::aboutToBeDestroyed, this, &GlFrameWidget::cleanupGL,
            Qt::UniqueConnection);
    // Resolves the GL functions for the current context, so it comes before the first gl call.
    initializeOpenGLFunctions();
    glDisable(GL_DEPTH_TEST);
    if (m_quad == Quad::ClientStrip) {
        setClientArrays();
    } else {
        m_vertexBuffer.create();
        m_vertexBuffer.bind();
        m_vertexBuffer.allocate(kQuad, int(sizeof(kQuad)));
    }
    // initFormat() relies on this order: it finds the program linked and bound and the textures
    // generated.
    initShader();
    initTextures();
    initFormat();
    initColor();
    m_glReady = true;
}

void GlFrameWidget::setClientArrays()
{
    // GL keeps the pointer and reads the vertices at the draw call, so the arrays must outlive
    // this function; they are constants of the file.
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, kStripVertices);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 0, kStripTexCoords);
    glEnableVertexAttribArray(1);
}

void GlFrameWidget::initShader()
{
    m_program = std::make_unique<QOpenGLShaderProgram>();
    m_program->addShaderFromSourceCode(QOpenGLShader::Vertex, vertexShaderSource());
    m_program->addShaderFromSourceCode(QOpenGLShader::Fragment, fragmentShaderSource());
    // Attribute locations take effect at link time, so they are bound before link().
    m_program->bindAttributeLocation("vertexIn", 0);
    m_program->bindAttributeLocation("textureIn", 1);
    m_program->link();
    m_program->bind();
}

void GlFrameWidget::initTextures()
{
    glGenTextures(m_textureCount, m_textures);
}

void GlFrameWidget::setTextureParameters(GLint filter, GLint wrap)
{
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
}

void GlFrameWidget::uploadPlane(GLenum format, int width, int height, GLint rowLength, const quint8* data)
{
    // Lets GL skip the padding of each line: with width 1918 and rowLength 1920, two pixels per
    // row are passed over. The value stays in the context, so each upload sets its own.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, rowLength);
    glTexImage2D(GL_TEXTURE_2D, 0, GLint(format), width, height, 0, format, GL_UNSIGNED_BYTE, data);
}

void GlFrameWidget::initColor()
{
    const QColor colour = palette().color(QPalette::Window);
    glClearColor(GLfloat(colour.redF()), GLfloat(colour.greenF()), GLfloat(colour.blueF()), 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
}

// Also the slot of the context's aboutToBeDestroyed: it touches only this
// class's members, so it is safe from the destructor.
void GlFrameWidget::cleanupGL()
{
    // Reached from the destructor and from the context's signal; the flag makes the second call,
    // or one before any initialisation, do nothing.
    if (!m_glReady)
        return;
    // Deleting GL objects acts on the current context, which need not be this widget's when the
    // call arrives.
    makeCurrent();
    if (m_vertexBuffer.isCreated())
        m_vertexBuffer.destroy();
    for (GLuint& texture : m_textures) {
        if (texture)
            glDeleteTextures(1, &texture);
        texture = 0;
    }
    m_program.reset();
    doneCurrent();
    m_glReady = false;
}

void GlFrameWidget::paintGL()
{
    if (m_width <= 0 || m_height <= 0 || !hasPlanes()) {
        initColor();
        return;
    }
    // The program and the quad are set at initialisation; they are set again
    // here because the toolkit may have used the context in between (a grab,
    // a re-parenting).
    m_program->bind();
    if (m_quad == Quad::ClientStrip) {
        setClientArrays();
    } else {
        m_vertexBuffer.bind();
        m_program->enableAttributeArray(0);
        m_program->enableAttributeArray(1);
        // The stride of 8 bytes is one pair of floats; positions start at byte 0, texture
        // coordinates at kTexCoordOffset.
        m_program->setAttributeBuffer(0, GL_FLOAT, 0, 2, 2 * sizeof(GLfloat));
        m_program->setAttributeBuffer(1, GL_FLOAT, kTexCoordOffset, 2, 2 * sizeof(GLfloat));
    }
    glPixelStorei(GL_UNPACK_ALIGNMENT, m_unpackAlignment);
    uploadPlanes();
    if (m_quad == Quad::ClientStrip) {
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        // The strip leaves its program and arrays bound; the next paint sets both again.
        return;
    }
    glDrawArrays(kGlQuads, 0, 4);
    m_program->disableAttributeArray(0);
    m_program->disableAttributeArray(1);
    m_program->release();
    m_vertexBuffer.release();
}
