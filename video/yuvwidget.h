#pragma once

#include <QByteArray>
#include <QFile>
#include <QOpenGLFunctions>
#include <QOpenGLShaderProgram>
#include <QOpenGLWidget>
#include <QSize>
#include <QString>
#include <QTimer>

#include <memory>

struct AVFrame;

// Draws one decoded picture of three separate 8-bit planes Y, U and V: 4:2:0
// (chroma half width, half height) or, with the yuyv flag, 4:2:2 (chroma half
// width, full height). The planes are uploaded as three GL_RED textures and
// turned into RGB by the fragment shader (full range, coefficients near
// BT.709); the picture fills the whole widget, its first line at the top.
//
// The planes passed to updateTextures/updateFrame are not copied: they are
// read at every paint until the next update, clear() or stop(), and must stay
// valid that long. showFrame() takes a reference to a decoded frame instead,
// so the caller may release its own frame at once.
//
// Lives on the GUI thread; takes no locks.
class YuvWidget : public QOpenGLWidget, protected QOpenGLFunctions
{
    Q_OBJECT
public:
    explicit YuvWidget(QWidget* parent = nullptr);
    ~YuvWidget() override;

    bool isYuyv() const { return m_yuyv; }
    int frameWidth() const { return m_width; }
    int frameHeight() const { return m_height; }

    // Size of each chroma plane for a frame of this size: the integer half of
    // the width, and of the height unless yuyv (4:2:2) is set.
    static QSize ChromaSize(int width, int height, bool yuyv);

    // Shows a decoded frame of format YUV420P or YUVJ420P (4:2:0; clears the
    // yuyv flag) or YUV422P or YUVJ422P (4:2:2; sets it), holding a reference
    // to its buffers until the next frame, clear(), stop() or the widget's end.
    // Any other format, or a frame without planes or size, is refused: false,
    // nothing changes.
    bool showFrame(const AVFrame* frame);

public slots:
    // Stores the size; no repaint.
    void setFrameSize(int width, int height);
    // Stores plane pointers and line sizes (bytes from one line to the next,
    // 0 = tightly packed) and schedules a repaint.
    void updateTextures(quint8* dataY, quint8* dataU, quint8* dataV, uint linesizeY, uint linesizeU,
                        uint linesizeV);
    // Size and planes in one call; schedules a repaint.
    void updateFrame(int width, int height, quint8* dataY, quint8* dataU, quint8* dataV, uint linesizeY,
                     uint linesizeU, uint linesizeV);
    // Sets the 4:2:2 flag; no repaint.
    void setYuyv(bool yuyv);
    // Empties the widget: it shows its palette's window colour.
    void clear();
    // Plays a file of raw frames of the size set by setFrameSize, tightly
    // packed, 4:2:0 (4:2:2 while the yuyv flag is set), one frame per
    // 1000 / frameRate ms (frameRate > 0); playFinsh() at its end. A file
    // that cannot be opened stops the playback and keeps the picture.
    void play(const QString& fileName, int frameRate);
    // Ends file playback and empties the widget; playFinsh().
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

    bool m_yuyv = false;
    int m_width = 0;
    int m_height = 0;
    quint8* m_dataY = nullptr;
    quint8* m_dataU = nullptr;
    quint8* m_dataV = nullptr;
    uint m_linesizeY = 0;
    uint m_linesizeU = 0;
    uint m_linesizeV = 0;
    QString m_vertexShader;
    QString m_fragmentShader;
    std::unique_ptr<QOpenGLShaderProgram> m_program;  // one per context
    GLuint m_textureY = 0;
    GLuint m_textureU = 0;
    GLuint m_textureV = 0;
    int m_locationY = -1;
    int m_locationU = -1;
    int m_locationV = -1;
    QFile m_file;
    QTimer m_timer;
    QByteArray m_fileBuffer;     // the frame of file playback, owned
    AVFrame* m_heldFrame = nullptr;  // reference taken by showFrame()
    bool m_glReady = false;
};
