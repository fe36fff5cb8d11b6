// FFmpegWidgetContainer: one cell of the live view, a frame that owns one
// video widget (FFmpegWidget) and forwards every control of the video to it.
//
// Layout: the video widget covers the whole frame; in original-scale mode it
// is centred at the picture's aspect ratio over the frame's black ground,
// whose 2-pixel border turns red while the frame has the keyboard focus. The
// layout follows resizes and the widget's report that the picture size has
// become known (TriggerResizeEvent, raised from the decode thread, queued
// here).
//
// Full screen: a left double click on a window that has an address (on the
// frame or on its video widget) takes the frame alone to full screen on the
// camera's main stream, pauses every other window of the window manager and
// hides the live view; a second double click, or Escape, brings it back into
// its cell on stream getLastSteramId() and lets the others play on. An
// address that is not a camera stream address (no dotted IPv4 host, no
// "/media/live/<channel>/<stream>" path) is reopened unchanged.
//
// The frame takes the focus whenever its video widget gets it, so a click on
// the picture makes this the window the live view's menu acts on.
//
// GUI thread only, except what the video widget allows from other threads
// (stopSave, close and getChangeHardwareFlag from the window manager's
// decoder change).
#pragma once

#include "video/ffmpegwidget.h"

#include <QColor>
#include <QDateTime>
#include <QImage>
#include <QRect>
#include <QSize>
#include <QString>
#include <QWidget>

#include <functional>

class QMenu;
class QPainter;

class FFmpegWidgetContainer : public QWidget
{
    Q_OBJECT
public:
    // The values of the video widget's own enumerations, passed on unchanged.
    enum OSDFormat {
        OSDFormat_Text = FFmpegWidget::OSDFormat_Text,
        OSDFormat_Date = FFmpegWidget::OSDFormat_Date,
        OSDFormat_Time = FFmpegWidget::OSDFormat_Time,
        OSDFormat_DateTime = FFmpegWidget::OSDFormat_DateTime,
        OSDFormat_Image = FFmpegWidget::OSDFormat_Image,
    };
    Q_ENUM(OSDFormat)
    enum OSDPosition {
        OSDPosition_Left_Top = FFmpegWidget::OSDPosition_Left_Top,
        OSDPosition_Left_Bottom = FFmpegWidget::OSDPosition_Left_Bottom,
        OSDPosition_Right_Top = FFmpegWidget::OSDPosition_Right_Top,
        OSDPosition_Right_Bottom = FFmpegWidget::OSDPosition_Right_Bottom,
    };
    Q_ENUM(OSDPosition)

    explicit FFmpegWidgetContainer(QWidget* parent = nullptr);
    ~FFmpegWidgetContainer() override;

    // The frame's own border (not the video widget's): width and colours.
    int frameBorderWidth() const { return borderWidth; }
    QColor normalColor() const { return m_normalColor; }
    QColor focusColor() const { return m_focusColor; }
    bool isFullScreenShown() const { return fullScreen; }

    // Where the video widget lies in a frame of size `frame`: the whole
    // frame, or with originalScale and a known picture size, centred at the
    // picture's aspect ratio (1920 x 1080 in 400 x 400: (0, 87, 400, 225)).
    static QRect VideoRect(const QSize& video, const QSize& frame, bool originalScale);

    // What the entries of the right-click menu do: each function is called
    // when its entry is chosen (an empty one: the entry does nothing).
    struct MenuActions
    {
        std::function<void()> snapOne;           // "Screenshot current video"
        std::function<void()> snapAll;           // "Screenshot all videos"
        std::function<void()> openSnapFolder;    // "Open screenshot directory"
        std::function<void()> startRecording;    // "Start recording MP4"
        std::function<void()> stopRecording;     // "Record stop"
        std::function<void()> openRecordFolder;  // "Open video directory"
        std::function<void(int)> stream;         // 1 main, 2 sub, 3 third
        std::function<void(int)> channel;        // 1 or 2
        std::function<void(bool)> cpuDecoder;    // true "CPU", false "GPU"
    };
    // The live view's right-click menu of this window, made fresh (no
    // parent; the caller runs it and deletes it later): "SnapShot",
    // "Record", "Stream" (the entries the window's stream count offers),
    // "Channel" (with two or more channels), "Decoder", with their enabled
    // states and marks from the window's state, each entry bound to its
    // function of `actions`.
    QMenu* createPopMenu(const MenuActions& actions) const;

signals:
    // Asks the frame to lay its video widget out again (any thread; the
    // connection queues the work to the frame's thread).
    void TriggerResizeEvent();

public slots:
    void onTriggerResizeEvent();
    // Takes effect at the next resize or size report.
    void setOriginalScale(bool bScale) { originalScale = bScale; }
    bool isOriginalScale() const { return originalScale; }
    // The frame or its video widget has the keyboard focus.
    bool isFocus() const;
    FFmpegWidget* getVideoWiget() const { return videoWidget; }

    // ---- Caption 1
    void setOSD1Visible(bool visible) { videoWidget->setOSD1Visible(visible); }
    void setOSD1FontSize(int size) { videoWidget->setOSD1FontSize(size); }
    void setOSD1Text(const QString& text) { videoWidget->setOSD1Text(text); }
    void setOSD1Color(const QColor& color) { videoWidget->setOSD1Color(color); }
    void setOSD1Image(const QImage& image) { videoWidget->setOSD1Image(image); }
    void setOSD1Format(OSDFormat format) { videoWidget->setOSD1Format(FFmpegWidget::OSDFormat(format)); }
    void setOSD1Format(uchar format) { videoWidget->setOSD1Format(format); }
    void setOSD1Position(OSDPosition position) { videoWidget->setOSD1Position(FFmpegWidget::OSDPosition(position)); }
    void setOSD1Position(uchar position) { videoWidget->setOSD1Position(position); }
    // ---- Caption 2
    void setOSD2Visible(bool visible) { videoWidget->setOSD2Visible(visible); }
    void setOSD2FontSize(int size) { videoWidget->setOSD2FontSize(size); }
    void setOSD2Text(const QString& text) { videoWidget->setOSD2Text(text); }
    void setOSD2Color(const QColor& color) { videoWidget->setOSD2Color(color); }
    void setOSD2Image(const QImage& image) { videoWidget->setOSD2Image(image); }
    void setOSD2Format(OSDFormat format) { videoWidget->setOSD2Format(FFmpegWidget::OSDFormat(format)); }
    void setOSD2Format(uchar format) { videoWidget->setOSD2Format(format); }
    void setOSD2Position(OSDPosition position) { videoWidget->setOSD2Position(FFmpegWidget::OSDPosition(position)); }
    void setOSD2Position(uchar position) { videoWidget->setOSD2Position(position); }
    // ---- Decoding and display
    // Every setting of the decode thread as one value (PlayerSettings), set
    // whole or edited by a function (FFmpegWidget::updatePlayerSettings).
    void setPlayerSettings(const PlayerSettings& settings) { videoWidget->setPlayerSettings(settings); }
    void updatePlayerSettings(const std::function<void(PlayerSettings&)>& change)
    {
        videoWidget->updatePlayerSettings(change);
    }
    const PlayerSettings& playerSettings() const { return videoWidget->getPlayerSettings(); }
    void setCopyImage(bool copyImage) { videoWidget->setCopyImage(copyImage); }
    void setFillImage(bool fillImage) { videoWidget->setFillImage(fillImage); }
    void setDBClickFullWndFlag(bool flag) { videoWidget->setDBClickFullWndFlag(flag); }
    void setBgText(const QString& text) { videoWidget->setBgText(text); }
    // The video widget's own border; the frame's stays 2.
    void setBorderWidth(int width) { videoWidget->setBorderWidth(width); }
    // ---- Stream and state
    QString getUrl() const { return videoWidget->getUrl(); }
    int getVideoWidth() const { return videoWidget->getVideoWidth(); }
    int getVideoHeight() const { return videoWidget->getVideoHeight(); }
    QDateTime getLastTime() const { return videoWidget->getLastTime(); }
    void restart(const QString& url, int delayOpen = 100) { videoWidget->restart(url, delayOpen); }
    int getSupportStreamNum() const { return videoWidget->getSupportStreamNum(); }
    void setSupportStreamNum(int num) { videoWidget->setSupportStreamNum(num); }
    int getSupportChannelNum() const { return videoWidget->getSupportChannelNum(); }
    void setSupportChannelNum(int num) { videoWidget->setSupportChannelNum(num); }
    int getLastSteramId() const { return videoWidget->getLastSteramId(); }
    void setLastStreamId(int id) { videoWidget->setLastStreamId(id); }
    int getLastChannelId() const { return videoWidget->getLastChannelId(); }
    void setLastChannelId(int id) { videoWidget->setLastChannelId(id); }
    bool setCPUDecoder(bool cpu) { return videoWidget->setCPUDecoder(cpu); }
    bool getCPUDecoder() const { return videoWidget->getCPUDecoder(); }
    // ---- Control
    void open() { videoWidget->open(); }
    void close() { videoWidget->close(); }
    void pause() { videoWidget->pause(); }
    void next() { videoWidget->next(); }
    // ---- Recording and snapshots
    bool getSaveStatus() const { return videoWidget->getSaveStatus(); }
    void startSave() { videoWidget->startSave(); }
    void stopSave() { videoWidget->stopSave(); }
    void snap(const QString& fileName) { videoWidget->snap(fileName); }
    void snapshotFailed(const QString& why) { videoWidget->snapshotFailed(why); }
    // ---- Decoder change
    bool getChangeHardwareFlag() const { return videoWidget->getChangeHardwareFlag(); }
    QString getChangeHardwareName() const { return videoWidget->getChangeHardwareName(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // The left double click: into full screen or back into the cell.
    void toggleFullScreen();
    // Back into the cell (double click or Escape).
    void leaveFullScreen();
    // Pauses (true) or resumes every other window of the window manager.
    void holdOthers(bool hold);
    // The window's address on another stream; the address itself when it is
    // not a camera stream address.
    QString onStream(int stream) const;
    void layoutVideo();
    // The frame's black fill and its border, in the frame's coordinates.
    void paintFrame(QPainter& painter) const;
    // The same pixels, painted by the video widget where its picture
    // leaves the frame visible.
    void paintBackdrop(QPainter& painter) const;

    const int borderWidth = 2;
    QColor m_normalColor{"#000000"};
    QColor m_focusColor{"#FF0000"};
    QColor m_bgColor{Qt::transparent};
    bool fullScreen = false;
    bool originalScale = false;
    FFmpegWidget* videoWidget = nullptr;
};
