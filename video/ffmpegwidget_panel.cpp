// FFmpegWidget: what the user does to the widget outside the editors. The
// floating button panel, the full-screen switch (double click, Escape),
// entering and leaving, and drops.
#include "ffmpegwidget.h"

#include "ffmpegthread.h"
#include "videoffmpeg.h"

#include <QApplication>
#include <QDropEvent>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QTreeWidget>
#include <QUrl>

namespace {

struct FlowButton
{
    // Becomes the button's object name, which btnClicked hands to listeners, so renaming a row
    // changes what they receive.
    const char* name;
    ushort icon;  // a character of the icon font
};
const FlowButton kFlowButtons[] = {
    {"btnFlowVideo", 0xE68D}, {"btnFlowSnap", 0xE672},  {"btnFlowSound", 0xE674},
    {"btnFlowAlarm", 0xEA36}, {"btnFlowClose", 0xE74C},
};

}  // namespace

// ---------------------------------------------------------------------------
// Floating panel

void FFmpegWidget::initFlowPanel()
{
    flowPanel = new QWidget(this);
    flowPanel->setObjectName(QStringLiteral("flowPanel"));
    flowPanel->hide();
    auto* layout = new QHBoxLayout(flowPanel);
    layout->setSpacing(2);
    layout->setContentsMargins(0, 0, 0, 0);
    // The stretch comes first and takes the spare width, so the buttons gather at the far end:
    // five of 20 pixels with gaps of 2 span 108 pixels.
    layout->addStretch();

    const QString family = QStringLiteral("iconfont");
    QFontDatabase fonts;
    // The font is registered with the application, so a later widget finds the family and skips
    // the load.
    if (!fonts.families().contains(family))
        QFontDatabase::addApplicationFont(QStringLiteral(":/font/iconfont.ttf"));
    QFont iconFont;
    // Asked again with a fresh QFontDatabase, since the load may have failed; iconFont then stays
    // the default font.
    if (QFontDatabase().families().contains(family)) {
        iconFont = QFont(family);
        iconFont.setPixelSize(17);
        iconFont.setHintingPreference(QFont::PreferNoHinting);
    }
    for (const FlowButton& row : kFlowButtons) {
        auto* button = new QPushButton;
        connect(button, &QPushButton::clicked, this, &FFmpegWidget::onFlowButton);
        button->setObjectName(QLatin1String(row.name));
        button->setFixedWidth(20);
        button->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
        button->setFocusPolicy(Qt::NoFocus);
        button->setFont(iconFont);
        button->setText(QString(QChar(row.icon)));
        // The button was made without a parent; the layout hands it to flowPanel, which then owns
        // it.
        layout->addWidget(button);
    }
}

void FFmpegWidget::initFlowStyle()
{
    // The alpha is fixed at 150, whatever the colour's own: a colour of 10, 20, 30 gives
    // rgba(10,20,30,150).
    const QString bg = QStringLiteral("rgba(%1,%2,%3,150)")
                           .arg(flowBgColor.red())
                           .arg(flowBgColor.green())
                           .arg(flowBgColor.blue());
    QStringList qss;
    // The selector matches the object name set in initFlowPanel(), so this fill stays off the
    // buttons.
    qss << QStringLiteral("#flowPanel{background:%1;border:none;}").arg(bg);
    qss << QStringLiteral("QPushButton{border:none;padding:0px;background:rgba(0,0,0,0);}");
    qss << QStringLiteral("QPushButton:pressed{color:%1;}").arg(flowPressColor.name());
    // Replaces the whole sheet, hence both colours are written each time either changes.
    flowPanel->setStyleSheet(qss.join(QString()));
}

void FFmpegWidget::setFlowBgColor(const QColor& color)
{
    if (flowBgColor == color)
        return;
    flowBgColor = color;
    initFlowStyle();
}

void FFmpegWidget::setFlowPressColor(const QColor& color)
{
    if (flowPressColor == color)
        return;
    flowPressColor = color;
    initFlowStyle();
}

void FFmpegWidget::onFlowButton()
{
    // sender() is null when the slot is called directly rather than by a signal; nothing is
    // emitted then.
    if (QObject* button = sender())
        emit btnClicked(button->objectName());
}

void FFmpegWidget::enterEvent(QEvent* event)
{
    if (flowEnable)
        flowPanel->show();
    QWidget::enterEvent(event);
}

void FFmpegWidget::leaveEvent(QEvent* event)
{
    if (flowEnable)
        flowPanel->hide();
    QWidget::leaveEvent(event);
}

// ---------------------------------------------------------------------------
// Full screen

void FFmpegWidget::forOtherWindows(bool pauseThem)
{
    for (FFmpegWidget* other : VideoFFmpeg::Instance()->getVideoWidgets()) {
        if (other == this)
            continue;
        // pause() and next() return at once when the widget is already in the state asked for, so
        // repeated calls change nothing.
        if (pauseThem)
            other->pause();
        else
            other->next();
    }
}

QScreen* FFmpegWidget::FullScreenTarget(const QWidget* widget)
{
    QScreen* screen = nullptr;
    if (QWidget* active = QApplication::activeWindow())
        screen = active->screen();
    if (!screen && widget)
        screen = widget->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen;
}

bool FFmpegWidget::switchFullScreen(QMouseEvent*)
{
    const QString url = thread->getUrl();
    // Checked before anything changes: without an address the flag, the geometry and the other
    // widgets stay as they are.
    if (url.isEmpty())
        return false;

    if (QScreen* screen = FullScreenTarget(this))
        setGeometry(screen->geometry());

    const bool wasFullScreen = fullScreen;
    fullScreen = !fullScreen;
    if (!wasFullScreen)
        enterFullScreen(url);
    else
        leaveFullScreen(url);
    return true;
}

void FFmpegWidget::enterFullScreen(const QString& url)
{
    forOtherWindows(true);
    saveStatus = false;
    // Must precede close(), which may replace the decode thread: stopSave() has to reach the one
    // that was recording.
    thread->stopSave();
    close();
    bgText = tr("Loading...");
    update();
    // The delay makes reopenOn() only start a timer, so the stream opens after the window below
    // has changed.
    reopenOn(withStream(url, 1), 100);

    QWidget* grand = parentWidget() ? parentWidget()->parentWidget() : nullptr;
    if (grand)
        grand->hide();
    setWindowFlags(Qt::Window);
    showFullScreen();
    setFocus(Qt::OtherFocusReason);
}

void FFmpegWidget::leaveFullScreen(const QString& url)
{
    forOtherWindows(false);
    if (!url.isEmpty()) {
        saveStatus = false;
        thread->stopSave();
        reopenOn(withStream(url, lastStreamId), 100);
    }

    // As a SubWindow the widget lies inside its parent again; changing the flags hides it, so
    // showNormal() follows.
    setWindowFlags(Qt::SubWindow);
    showNormal();
    QWidget* grand = parentWidget() ? parentWidget()->parentWidget() : nullptr;
    if (grand)
        grand->show();
    setFocus(Qt::OtherFocusReason);
}

void FFmpegWidget::keyPressEvent(QKeyEvent* event)
{
    // Escape calls leaveFullScreen() directly, so it also works when the address is empty, where
    // switchFullScreen() returns early.
    if (event->key() == Qt::Key_Escape && fullScreen) {
        leaveFullScreen(thread->getUrl());
        fullScreen = false;
        setFocus(Qt::OtherFocusReason);
    }
    releaseKeyboard();
}

// ---------------------------------------------------------------------------
// Drops

void FFmpegWidget::dragEnterEvent(QDragEnterEvent*)
{
    // The drag is left unaccepted.
}

void FFmpegWidget::dropEvent(QDropEvent* event)
{
    isDrag = true;
    QTimer::singleShot(1000, this, &FFmpegWidget::clearDrag);

    QString url;
    const QMimeData* data = event->mimeData();
    if (data && data->hasUrls() && !data->urls().isEmpty()) {
        // Only the first address counts, and one that is not a local file gives an empty path,
        // which ends the drop.
        url = data->urls().first().toLocalFile();
    } else if (data && data->hasFormat(QStringLiteral("application/x-qabstractitemmodeldatalist"))) {
        auto* tree = qobject_cast<QTreeWidget*>(event->source());
        QTreeWidgetItem* item = tree ? tree->currentItem() : nullptr;
        if (item && item->parent())
            url = item->data(0, Qt::UserRole).toString();
    }
    if (url.isEmpty())
        return;
    close();
    setUrl(url);
    // Listeners hear of the drop after the old stream is closed and before the new one opens.
    emit fileDrag(url);
    open();
}
