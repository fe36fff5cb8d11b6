#include "framelesswindow.h"

#include "appdata.h"
#include "framelesshelper.h"
#include "quihelper.h"
#include "titlebar.h"

#include <QApplication>
#include <QFile>
#include <QIcon>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOption>
#include <QVBoxLayout>

FramelessWindow::FramelessWindow(QWidget* parent)
    : QWidget(parent)
{
    vantrelInitResources();
    // Layout: frame widget inside an outer layout, title bar and content
    // inside the frame.
    resize(496, 334);
    verticalLayout_2 = new QVBoxLayout(this);
    verticalLayout_2->setObjectName("verticalLayout_2");
    verticalLayout_2->setSpacing(0);
    verticalLayout_2->setContentsMargins(0, 0, 0, 0);
    windowFrame = new QWidget(this);
    windowFrame->setObjectName("windowFrame");
    verticalLayout_3 = new QVBoxLayout(windowFrame);
    verticalLayout_3->setObjectName("verticalLayout_3");
    verticalLayout_3->setSpacing(0);
    verticalLayout_3->setContentsMargins(1, 2, 1, 2);
    contentLayout = new QVBoxLayout();
    contentLayout->setObjectName("contentLayout");
    contentLayout->setSpacing(0);
    verticalLayout_3->addLayout(contentLayout);
    verticalLayout_2->addWidget(windowFrame);
    setWindowTitle(tr("Widget"));

    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    setObjectName("framelesswindow");

    m_pTitleBar = new TitleBar(this);
    installEventFilter(m_pTitleBar);

    resize(AppData::FormWidth, AppData::FormHeight);
    setWindowTitle(tr("Vantrel %1").arg(AppData::TitleFlag));
    setWindowIcon(QIcon(":/ico/vantrel.ico"));

    contentLayout->insertWidget(0, m_pTitleBar);

    m_pHelper = new FramelessHelper(this);
    m_pHelper->activateOn(this);
    m_pHelper->setTitleHeight(unsigned(m_pTitleBar->height()));
    m_pHelper->setWidgetMovable(true);
    m_pHelper->setWidgetResizable(true);
    m_pHelper->setRubberBandOnMove(false);
    m_pHelper->setRubberBandOnResize(false);
}

FramelessWindow::~FramelessWindow() = default;

void FramelessWindow::setContent(QWidget* w)
{
    contentLayout->setContentsMargins(0, 0, 0, 0);
    contentLayout->insertWidget(1, w);
    m_pContent = w;
    m_pTitleBar->SetMainWnd(w);
    resize(w->width() + 2, w->height() + m_pTitleBar->height() + 2);
}

void FramelessWindow::setOnlyCloseBtn()
{
    m_pTitleBar->setOnlyCloseBtn();
    m_pHelper->setWidgetResizable(false);
}

void FramelessWindow::removeOptionBtn() { m_pTitleBar->removeOptionBtn(); }
void FramelessWindow::setMinimizeVisible(bool visible) { m_pTitleBar->setMinimizeVisible(visible); }
void FramelessWindow::setMaximizeVisible(bool visible) { m_pTitleBar->setMaximizeVisible(visible); }
void FramelessWindow::setWidgetResizable(bool resizable) { m_pHelper->setWidgetResizable(resizable); }

void FramelessWindow::loadStyleSheet(const QString& sheetName)
{
    QFile file(":/qss/" + sheetName + ".css");
    if (!file.open(QIODevice::ReadOnly))
        return;
    qApp->setStyleSheet(styleSheet() + QString::fromLatin1(file.readAll()));
}

void FramelessWindow::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        m_bPressed = true;
        m_ptPress = event->localPos().toPoint();
    }
}

void FramelessWindow::mouseMoveEvent(QMouseEvent* event)
{
    if (m_bPressed)
        move(pos() + event->localPos().toPoint() - m_ptPress);
}

void FramelessWindow::mouseReleaseEvent(QMouseEvent*) { m_bPressed = false; }

void FramelessWindow::paintEvent(QPaintEvent*)
{
    QStyleOption opt;
    opt.initFrom(this);
    QPainter p(this);
    style()->drawPrimitive(QStyle::PE_Widget, &opt, &p, this);
}

void FramelessWindow::closeEvent(QCloseEvent* event)
{
    m_pHelper->removeFrom(this);
    m_pTitleBar->close();
    event->accept();
}
