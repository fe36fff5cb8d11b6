#include "video/yuvwidget.h"

YuvWidget::YuvWidget(QWidget* parent) : QOpenGLWidget(parent)
{
    connect(&m_timer, &QTimer::timeout, this, &YuvWidget::read);
}

YuvWidget::~YuvWidget() = default;

bool YuvWidget::showFrame(const AVFrame*)
{
    return false;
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

QSize YuvWidget::ChromaSize(int width, int height, bool yuyv)
{
    return QSize(width / 2, yuyv ? height : height / 2);
}

void YuvWidget::clear() { update(); }
void YuvWidget::play(const QString&, int) {}
void YuvWidget::stop() { emit playFinsh(); }
void YuvWidget::read() {}
void YuvWidget::initData() {}
void YuvWidget::initShader() {}
void YuvWidget::initTextures() {}
void YuvWidget::initColor() {}
void YuvWidget::initParamete() {}
void YuvWidget::deleteTextures() {}
void YuvWidget::releaseHeldFrame() {}

void YuvWidget::initializeGL()
{
    initializeOpenGLFunctions();
}

void YuvWidget::paintGL()
{
    const QColor c = palette().color(QPalette::Window);
    glClearColor(float(c.redF()), float(c.greenF()), float(c.blueF()), 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
}
