#include "video/nv12widget.h"

Nv12Widget::Nv12Widget(QWidget* parent) : QOpenGLWidget(parent)
{
    connect(&m_timer, &QTimer::timeout, this, &Nv12Widget::read);
}

Nv12Widget::~Nv12Widget() = default;

bool Nv12Widget::showFrame(const AVFrame*)
{
    return false;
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

void Nv12Widget::clear() { update(); }
void Nv12Widget::play(const QString&, int) {}
void Nv12Widget::stop() { emit playFinsh(); }
void Nv12Widget::read() {}
void Nv12Widget::initData() {}
void Nv12Widget::initShader() {}
void Nv12Widget::initTextures() {}
void Nv12Widget::initColor() {}
void Nv12Widget::initParamete() {}
void Nv12Widget::deleteTextures() {}
void Nv12Widget::releaseHeldFrame() {}

void Nv12Widget::initializeGL()
{
    initializeOpenGLFunctions();
}

void Nv12Widget::paintGL()
{
    const QColor c = palette().color(QPalette::Window);
    glClearColor(float(c.redF()), float(c.greenF()), float(c.blueF()), 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
}
