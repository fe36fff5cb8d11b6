#pragma once

#include <QFile>
#include <QImage>
#include <QOpenGLBuffer>
#include <QOpenGLFunctions>
#include <QOpenGLShaderProgram>
#include <QOpenGLWidget>
#include <QString>
#include <QTimer>

#include <memory>

// Draws one packed picture, RGB (type 1, 3 bytes a pixel) or RGBA (type 2,
// 4 bytes a pixel), each line padded to a multiple of 4 bytes, or a still
// image; the picture fills the whole widget, its first line at the top. Any
// other type uploads nothing and the quad shows what the texture last held.
//
// The pixels passed to updateTextures/updateFrame are not copied and must
// stay valid until the next update or clear(); an image given to setImage or
// play is kept by the widget.
class RgbWidget : public QOpenGLWidget, protected QOpenGLFunctions
{
    Q_OBJECT
public:
    explicit RgbWidget(QWidget* parent = nullptr);
    ~RgbWidget() override;

    int frameType() const { return m_type; }

public slots:
    void setFrameSize(int width, int height);
    void updateTextures(quint8* dataRGB, int type);
    void updateFrame(int width, int height, quint8* dataRGB, int type);
    // Shows the image (converted to 24-bit RGB), kept by the widget.
    void setImage(const QImage& image);
    void clear();
    // Shows the image file (as RGBA) and emits playFinsh() at once; frameRate
    // plays no part. A file that is not an image changes nothing.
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
    void cleanupGL();

    int m_type = 0;
    int m_width = 0;
    int m_height = 0;
    quint8* m_dataRGB = nullptr;
    QString m_vertexShader;
    QString m_fragmentShader;
    QOpenGLBuffer m_vertexBuffer;
    std::unique_ptr<QOpenGLShaderProgram> m_program;  // one per context
    GLuint m_texture = 0;
    QImage m_image;
    QFile m_file;    // unused: a still image needs no file playback
    QTimer m_timer;  // unused
    bool m_glReady = false;
};
