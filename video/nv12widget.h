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

// Draws one decoded NV12 picture: an 8-bit Y plane and one interleaved U/V
// plane (U first in each pair) at half width and half height, uploaded as a
// GL_RED and a GL_RG texture and turned into RGB by the fragment shader (full
// range, coefficients near BT.601); the picture fills the whole widget, its
// first line at the top.
//
// The planes passed to updateTextures/updateFrame are not copied: they are
// read at every paint until the next update, clear() or stop(), and must stay
// valid that long. showFrame() takes a reference to a decoded frame instead.
//
// Lives on the GUI thread; takes no locks.
class Nv12Widget : public QOpenGLWidget, protected QOpenGLFunctions
{
    Q_OBJECT
public:
    explicit Nv12Widget(QWidget* parent = nullptr);
    ~Nv12Widget() override;

    int frameWidth() const { return m_width; }
    int frameHeight() const { return m_height; }

    // GL_UNPACK_ROW_LENGTH of the U/V texture for a U/V line size: the row
    // counts two-byte pixels (0 stays 0: rows of the texture width).
    static int UvRowLength(uint linesizeUV) { return int(linesizeUV / 2); }

    // Shows a decoded frame of format NV12 (in memory, not a hardware
    // surface), holding a reference to its buffers until the next frame,
    // clear(), stop() or the widget's end. Any other format, or a frame
    // without planes or size, is refused: false, nothing changes.
    bool showFrame(const AVFrame* frame);

public slots:
    void setFrameSize(int width, int height);
    void updateTextures(quint8* dataY, quint8* dataUV, uint linesizeY, uint linesizeUV);
    void updateFrame(int width, int height, quint8* dataY, quint8* dataUV, uint linesizeY, uint linesizeUV);
    void clear();
    // Plays a file of raw NV12 frames of the size set by setFrameSize.
    void play(const QString& fileName, int frameRate);
    void stop();

signals:
    void playFinsh();

protected:
    void initializeGL() override;
    void paintGL() override;

private slots:
    void read();

private:
    void initData();
    void initShader();
    void initTextures();
    void initColor();
    void initParamete();
    void deleteTextures();
    void releaseHeldFrame();
    void cleanupGL();

    int m_width = 0;
    int m_height = 0;
    quint8* m_dataY = nullptr;
    quint8* m_dataUV = nullptr;
    uint m_linesizeY = 0;
    uint m_linesizeUV = 0;
    QString m_vertexShader;
    QString m_fragmentShader;
    QOpenGLBuffer m_vertexBuffer;
    std::unique_ptr<QOpenGLShaderProgram> m_program;  // one per context
    GLuint m_textureY = 0;
    GLuint m_textureUV = 0;
    QFile m_file;
    QTimer m_timer;
    QByteArray m_fileBuffer;
    AVFrame* m_heldFrame = nullptr;
    bool m_glReady = false;
};
