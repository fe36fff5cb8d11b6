#pragma once

#include <QByteArray>
#include <QFile>
#include <QOpenGLBuffer>
#include <QOpenGLFunctions>
#include <QOpenGLShaderProgram>
#include <QOpenGLWidget>
#include <QString>
#include <QTimer>

#include <memory>

struct AVFrame;

// What every OpenGL frame renderer shares: the frame size, the quad that
// fills the widget, the shader program and the textures of the widget's
// context (made again when the widget gets a new context, as when it moves
// into another top-level window), the window colour shown while there is no
// picture, a reference to a decoded frame whose planes are shown, and the
// playback of a file of raw frames. A renderer adds its pixel format: the
// shaders, the planes and their upload, the layout of a file frame.
//
// The quad reaches the vertex shader as attribute 0 "vertexIn" (position)
// and attribute 1 "textureIn" (texture coordinate; the frame's first line at
// the top of the widget).
//
// Lives on the GUI thread; takes no locks.
class GlFrameWidget : public QOpenGLWidget, protected QOpenGLFunctions
{
    Q_OBJECT
public:
    // Releases the textures, the program and the held frame. It calls no
    // renderer's hook: the renderer's part of the object is gone by then.
    ~GlFrameWidget() override;

    int frameWidth() const { return m_width; }
    int frameHeight() const { return m_height; }

public slots:
    // Stores the size; no repaint.
    void setFrameSize(int width, int height);
    // Empties the widget: it shows its palette's window colour.
    void clear();
    // Plays a file of raw frames of the size set by setFrameSize, tightly
    // packed in the renderer's file layout, one frame per 1000 / frameRate ms
    // (frameRate > 0); playFinsh() at its end. A file that cannot be opened
    // stops the playback and keeps the picture.
    virtual void play(const QString& fileName, int frameRate);
    // Ends file playback and empties the widget; playFinsh().
    virtual void stop();

signals:
    void playFinsh();

protected:
    // How the quad is drawn.
    enum class Quad {
        ClientStrip,  // a triangle strip from client memory
        BufferQuads,  // GL_QUADS from a vertex buffer of the context
    };

    // textureCount (1 to 3) textures are made in every context; rows of the
    // planes are uploaded with GL_UNPACK_ALIGNMENT unpackAlignment.
    GlFrameWidget(Quad quad, int textureCount, GLint unpackAlignment, QWidget* parent);

    // "precision mediump int;precision mediump float;" when the application
    // uses OpenGL ES, else empty: the start of a fragment shader.
    static QString FragmentPrecision();
    static bool UsesOpenGLES();
    // The vertex shader that passes the quad on: position to gl_Position,
    // textureIn (of textureType, "vec2" or "vec4") to textureOut.
    static QString QuadVertexShader(const char* textureType);

    // Texture formats that a desktop OpenGL 1.x header may lack.
    static constexpr GLenum kGlRed = 0x1903;  // GL_RED
    static constexpr GLenum kGlRg = 0x8227;   // GL_RG

    // The renderer's pixel format. None of these is called while the object
    // is destroyed.
    virtual QString vertexShaderSource() const = 0;
    virtual QString fragmentShaderSource() const = 0;
    // After the program is linked and bound and the textures are made in a
    // new context: what the format sets once per context.
    virtual void initFormat() {}
    // Whether every plane of the current picture is set (the size is checked
    // apart).
    virtual bool hasPlanes() const = 0;
    // Forgets the plane pointers and line sizes.
    virtual void clearPlanes() = 0;
    // Uploads the planes to the textures and points the samplers at them;
    // the program is bound, the quad set and the unpack alignment given.
    virtual void uploadPlanes() = 0;
    // Bytes of one tightly packed file frame of this many pixels (0: the
    // renderer plays no files), and the planes' pointers into such a frame.
    virtual qint64 fileFrameBytes(qint64 pixels) const;
    virtual void setFilePlanes(quint8* start, qint64 pixels);

    QOpenGLShaderProgram* program() const { return m_program.get(); }
    GLuint texture(int index) const { return m_textures[index]; }
    // Filters and wrap mode of the bound GL_TEXTURE_2D.
    void setTextureParameters(GLint filter, GLint wrap);
    // Uploads one plane of 8-bit components in format (as the internal
    // format too) to the bound GL_TEXTURE_2D; rowLength is
    // GL_UNPACK_ROW_LENGTH in pixels (0: rows of the width).
    void uploadPlane(GLenum format, int width, int height, GLint rowLength, const quint8* data);

    // Takes a reference to the frame's buffers, dropping the previous one
    // only then (the new reference may share its buffers): the held frame,
    // or nullptr (nothing changes) when no reference could be taken.
    const AVFrame* holdFrame(const AVFrame* frame);
    void releaseHeldFrame();

    void initializeGL() override;
    void paintGL() override;

private slots:
    void read();

private:
    void setClientArrays();
    void initShader();
    void initTextures();
    void initColor();
    void resetFrame();
    void cleanupGL();

    const Quad m_quad;
    const int m_textureCount;
    const GLint m_unpackAlignment;
    int m_width = 0;
    int m_height = 0;
    QOpenGLBuffer m_vertexBuffer;                     // Quad::BufferQuads
    std::unique_ptr<QOpenGLShaderProgram> m_program;  // one per context
    GLuint m_textures[3] = {0, 0, 0};
    QFile m_file;
    QTimer m_timer;
    QByteArray m_fileBuffer;         // the frame of file playback, owned
    AVFrame* m_heldFrame = nullptr;  // reference taken by holdFrame()
    bool m_glReady = false;
};
