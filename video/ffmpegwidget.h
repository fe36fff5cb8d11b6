// FFmpegWidget: the widget that shows one camera stream (or a file, or a
// still image) and lets the parameter forms draw over it.
//
// Playback: the widget owns one decode thread (FFmpegThread), hands it the
// address and the settings (one PlayerSettings value, set whole or edited
// by a function, updatePlayerSettings), starts and stops it
// (open, close, restart) and paints the pictures it delivers. Pictures wait
// in the thread's mailbox, made at the size the widget paints them, and are
// taken on the GUI thread (takePicture); the paint path draws the picture
// (stretched with fillImage, else centred at its aspect ratio, inset by
// borderWidth), then the overlays below. While nothing is shown it draws the
// background text (bgText, or bgImage), or after a failed opening the state
// text: "Authentication failed" when the camera refused the login, else
// "Connection failed", until the next opening or close.
//
// close() waits a bounded time for the decode thread; a thread that has not
// ended by then is let go (disconnected, deleted when it ends) and a fresh one
// with the same settings takes its place.
//
// Reconnects: after the decode thread gave up on a live input (restartPlay)
// the widget reopens 100 ms later on the stream that played, unless
// setLastStreamId was called since it started playing; the liveness check
// (every 8 s while checkLive is set) reopens the same address when nothing
// was read for timeout seconds. Raw frames, when the thread delivers them,
// go to the OpenGL renderers (YuvWidget, Nv12Widget), made when first needed.
//
// Full screen, keys and drops: a left double click (allowed by
// dbClickFullWnd, not in a window frame that handles it itself) takes the
// widget full screen on the camera's main stream; a second double click or
// Escape brings it back on stream lastStreamId. Each switch is announced
// (fullScreenChanged, FullScreenRelay) before the stream reopens; the widget
// knows no other window: a view that holds several pauses its others itself.
// A dropped file is played.
//
// The overlay editors (video/overlayeditor.h): polygon, motion grid,
// rectangle, tripwire, OSD items and face boxes, one class each holding its
// own state, mouse handling and painting. The widget owns one of each, turns
// its mouse events into editing coordinates (widget pixels times
// screenRatio, setScreenRatio: the device-pixel ratio the form passes),
// keeps the gesture they share and hands every event to the editors that
// are on; callers reach an editor directly (rectEditor() and siblings).
// drawAreaStatus false leaves every mouse handler to the base class. While an editor is on,
// a press grabs the mouse (the polygon keeps it while being drawn, so its
// rubber line follows; the others release it at each release). The child
// paintWidget covers the widget; overlays are painted on the widget itself
// (polygon, grid, rectangle, tripwire) and over the picture on paintWidget
// (face boxes, the same four, OSD items). The configuration records reach
// the editors only through video/overlayrecords.cpp.
//
// Overlays are painted over whatever the widget shows (picture, still image
// or background text); only a stream opened with drawImage clear paints
// nothing.
//
// GUI thread only, except triggerResizeEvent (any thread).
#pragma once

#include "osdeditor.h"
#include "overlayeditor.h"
#include "overlaygeometry.h"
#include "playersettings.h"

#include <QColor>
#include <QDateTime>
#include <QHash>
#include <QImage>
#include <QList>
#include <QPixmap>
#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QVector>
#include <QWidget>

class QScreen;

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class FFmpegThread;
class QTimer;
class YuvWidget;
class Nv12Widget;
struct AVFrame;
class PolygonEditor;
class MotionGridEditor;
class RectEditor;
class TripwireEditor;
class FaceBoxes;

class FFmpegWidget;

// Every video widget's full-screen change, for a view whose windows must
// pause while any video widget of the program is full screen, its own or
// another (a form's preview). One object for the process, GUI thread.
class FullScreenRelay : public QObject
{
    Q_OBJECT
public:
    static FullScreenRelay* Instance();

signals:
    // The widget's own fullScreenChanged(full), with the widget.
    void changed(FFmpegWidget* widget, bool full);

private:
    FullScreenRelay() = default;
};

class FFmpegWidget : public QWidget, private OverlayHost
{
    Q_OBJECT
    Q_PROPERTY(bool copyImage READ getCopyImage WRITE setCopyImage)
    Q_PROPERTY(bool checkLive READ getCheckLive WRITE setCheckLive)
    Q_PROPERTY(bool drawImage READ getDrawImage WRITE setDrawImage)
    Q_PROPERTY(bool fillImage READ getFillImage WRITE setFillImage)
    Q_PROPERTY(int timeout READ getTimeout WRITE setTimeout)
    Q_PROPERTY(int borderWidth READ getBorderWidth WRITE setBorderWidth)
    Q_PROPERTY(QColor borderColor READ getBorderColor WRITE setBorderColor)
    Q_PROPERTY(QColor focusColor READ getFocusColor WRITE setFocusColor)
    Q_PROPERTY(QColor bgColor READ getBgColor WRITE setBgColor)
    Q_PROPERTY(QString bgText READ getBgText WRITE setBgText)
    Q_PROPERTY(QImage bgImage READ getBgImage WRITE setBgImage)
    Q_PROPERTY(bool osd1Visible READ getOSD1Visible WRITE setOSD1Visible)
    Q_PROPERTY(int osd1FontSize READ getOSD1FontSize WRITE setOSD1FontSize)
    Q_PROPERTY(QString osd1Text READ getOSD1Text WRITE setOSD1Text)
    Q_PROPERTY(QColor osd1Color READ getOSD1Color WRITE setOSD1Color)
    Q_PROPERTY(QImage osd1Image READ getOSD1Image WRITE setOSD1Image)
    Q_PROPERTY(OSDFormat osd1Format READ getOSD1Format WRITE setOSD1Format)
    Q_PROPERTY(OSDPosition osd1Position READ getOSD1Position WRITE setOSD1Position)
    Q_PROPERTY(bool osd2Visible READ getOSD2Visible WRITE setOSD2Visible)
    Q_PROPERTY(int osd2FontSize READ getOSD2FontSize WRITE setOSD2FontSize)
    Q_PROPERTY(QString osd2Text READ getOSD2Text WRITE setOSD2Text)
    Q_PROPERTY(QColor osd2Color READ getOSD2Color WRITE setOSD2Color)
    Q_PROPERTY(QImage osd2Image READ getOSD2Image WRITE setOSD2Image)
    Q_PROPERTY(OSDFormat osd2Format READ getOSD2Format WRITE setOSD2Format)
    Q_PROPERTY(OSDPosition osd2Position READ getOSD2Position WRITE setOSD2Position)

public:
    enum OSDFormat {
        OSDFormat_Text = 0,
        OSDFormat_Date = 1,
        OSDFormat_Time = 2,
        OSDFormat_DateTime = 3,
        OSDFormat_Image = 4,
    };
    Q_ENUM(OSDFormat)
    enum OSDPosition {
        OSDPosition_Left_Top = 0,
        OSDPosition_Left_Bottom = 1,
        OSDPosition_Right_Top = 2,
        OSDPosition_Right_Bottom = 3,
    };
    Q_ENUM(OSDPosition)

    // How long close() waits for the decode thread before letting it go.
    static constexpr int kCloseWaitMs = 3000;
    // url with its stream replaced, for a camera's stream address; any other
    // address unchanged.
    static QString WithStream(const QString& url, int stream);
    // The screen a window going full screen covers: that of the
    // application's active window, else the widget's own, else the primary.
    static QScreen* FullScreenTarget(const QWidget* widget);

    explicit FFmpegWidget(QWidget* parent = nullptr);
    ~FFmpegWidget() override;

    QSize sizeHint() const override { return QSize(400, 300); }
    QSize minimumSizeHint() const override { return QSize(40, 30); }

    // ---- Shared editing state
    double setScreenRatio(double ratio);
    double getScreenRatio() const { return screenRatio; }
    void SetDrawAreaStatus(bool on) { drawAreaStatus = on; }
    bool getDrawAreaStatus() const { return drawAreaStatus; }
    bool getMousePressed() const { return gesture.pressed; }
    bool getMouseMoved() const { return gesture.moved; }
    QPoint getPressPoint() const { return gesture.pressPoint; }
    QPoint getCurPoint() const { return gesture.curPoint; }

    // A double click may switch to full screen; the window frame handles
    // double clicks itself when it delegates.
    void setDBClickFullWndFlag(bool bDBClickFullWnd) { dbClickFullWnd = bDBClickFullWnd; }
    bool getDBClickFullWndFlag() const { return dbClickFullWnd; }
    void setWindowDelegate(bool bDelegate) { windowDelegate = bDelegate; }
    bool hasWindowDelegate() const { return windowDelegate; }
    // What lies under the widget where it does not fill its own background
    // (autoFillBackground off, as a style sheet with a border or background
    // leaves it): a function that paints it on the widget's painter, in the
    // widget's coordinates. With one, the widget paints every pixel itself
    // (the backdrop where the picture leaves it) and tells Qt so, so that a
    // new picture repaints the widget alone, not the parent beneath it.
    void setBackdrop(std::function<void(QPainter&)> paint);
    // The window frame around the widget (not owned); it must have a signal
    // TriggerResizeEvent(). Set once, before the widget plays.
    template <class Frame>
    void setParentWindow(Frame* pWindow)
    {
        parentWindow = pWindow;
    }
    QWidget* getParentWindow() const { return parentWindow; }
    bool getFullScreen() const { return fullScreen; }
    bool getIsDrag() const { return isDrag; }

    // ---- Properties
    bool getCopyImage() const { return copyImage; }
    void setCopyImage(bool on) { copyImage = on; }
    bool getCheckLive() const { return checkLive; }
    void setCheckLive(bool on) { checkLive = on; }
    bool getDrawImage() const { return drawImage; }
    void setDrawImage(bool on) { drawImage = on; }
    bool getFillImage() const { return fillImage; }
    void setFillImage(bool on);
    int getTimeout() const { return timeout; }
    void setTimeout(int seconds) { timeout = seconds; }
    int getBorderWidth() const { return borderWidth; }
    void setBorderWidth(int width);
    QColor getBorderColor() const { return borderColor; }
    void setBorderColor(const QColor& color);
    QColor getFocusColor() const { return focusColor; }
    void setFocusColor(const QColor& color);
    QColor getBgColor() const { return bgColor; }
    void setBgColor(const QColor& color);
    QString getBgText() const { return bgText; }
    void setBgText(const QString& text);
    QImage getBgImage() const { return bgImage; }
    void setBgImage(const QImage& image);
    bool getOSD1Visible() const { return osd1Visible; }
    void setOSD1Visible(bool visible);
    int getOSD1FontSize() const { return osd1FontSize; }
    void setOSD1FontSize(int size);
    QString getOSD1Text() const { return osd1Text; }
    void setOSD1Text(const QString& text);
    QColor getOSD1Color() const { return osd1Color; }
    void setOSD1Color(const QColor& color);
    QImage getOSD1Image() const { return osd1Image; }
    void setOSD1Image(const QImage& image) { osd1Image = image; }
    OSDFormat getOSD1Format() const { return osd1Format; }
    void setOSD1Format(OSDFormat format);
    void setOSD1Format(unsigned char format) { setOSD1Format(OSDFormat(format)); }
    OSDPosition getOSD1Position() const { return osd1Position; }
    void setOSD1Position(OSDPosition position);
    void setOSD1Position(unsigned char position) { setOSD1Position(OSDPosition(position)); }
    bool getOSD2Visible() const { return osd2Visible; }
    void setOSD2Visible(bool visible);
    int getOSD2FontSize() const { return osd2FontSize; }
    void setOSD2FontSize(int size);
    QString getOSD2Text() const { return osd2Text; }
    void setOSD2Text(const QString& text);
    QColor getOSD2Color() const { return osd2Color; }
    void setOSD2Color(const QColor& color);
    QImage getOSD2Image() const { return osd2Image; }
    void setOSD2Image(const QImage& image);
    OSDFormat getOSD2Format() const { return osd2Format; }
    void setOSD2Format(OSDFormat format);
    void setOSD2Format(unsigned char format) { setOSD2Format(OSDFormat(format)); }
    OSDPosition getOSD2Position() const { return osd2Position; }
    void setOSD2Position(OSDPosition position);
    void setOSD2Position(unsigned char position) { setOSD2Position(OSDPosition(position)); }

    // ---- State of the window
    // The text shown after a failed opening ("Authentication failed" or
    // "Connection failed", translated); empty while none applies.
    QString getStateText() const { return stateText; }
    // The picture shown (null: none). A picture of the decode thread is made
    // at the size it is painted at (device pixels); getPictureSize() is the
    // size of the decoded picture it was made from.
    QImage getShownImage() const { return image; }
    QSize getPictureSize() const { return pictureSize; }

    // ---- How pictures are drawn
    // RenderImage: the decode thread converts each picture to the painted
    // size and the widget paints the image. RenderOpenGL: the decode thread
    // hands over the decoded frame itself and an OpenGL renderer (YuvWidget,
    // Nv12Widget) converts and scales it while drawing; formats or rotations
    // it cannot draw come as images. RenderAuto (the default): OpenGL where
    // a hardware OpenGL context can be made, else images. Read at open().
    enum RenderMode { RenderAuto = 0, RenderImage = 1, RenderOpenGL = 2 };
    void setRenderMode(int mode) { renderMode = mode; }
    int getRenderMode() const { return renderMode; }
    // The current run shows frames with the OpenGL renderers.
    bool getOpenGLPictures() const { return glPictures; }
    // Whether this display gives a hardware OpenGL context (not a software
    // rasteriser); asked once, on the GUI thread.
    static bool HardwareOpenGL();

    // ---- Pass-through getters of the decode thread
    QString getUrl() const;
    QDateTime getLastTime() const;
    bool getCallback() const;
    bool getIsPlaying() const;
    bool getIsRtsp() const;
    bool getIsUsbCamera() const;
    int getVideoWidth() const;
    int getVideoHeight() const;
    qint64 getLength() const;
    qint64 getPosition() const;
    double getRate() const;
    bool getMuted() const;
    int getVolume() const;
    QString getHardware() const;
    bool getChangeHardwareFlag() const;
    QString getChangeHardwareName() const;
    FFmpegThread* getThread() const { return thread; }

    // ---- Settings of the decode thread, kept for a replacement thread
    // The settings the widget gives its decode thread (as last set here).
    const PlayerSettings& getPlayerSettings() const { return playerSettings; }
    // All of them as one value (FFmpegThread::setSettings).
    void setPlayerSettings(const PlayerSettings& settings);
    // Changes some of them: change edits the kept value and then the
    // thread's own (FFmpegThread::updateSettings), so that fields it leaves
    // alone keep what the thread made of them; what the player refuses is
    // put back (PlayerSettings::keepValid). A new savePath's folder is
    // created (one level) when missing.
    //   w->updatePlayerSettings([](PlayerSettings& s) { s.url = url; s.playAudio = false; });
    void updatePlayerSettings(const std::function<void(PlayerSettings&)>& change);

    // Asks the thread for a snapshot and returns a copy of the shown picture
    // (on the OpenGL path, the latest decoded frame at its own size).
    QImage getImage();
    // The widget's whole area rendered.
    QPixmap getPixmap();

    // ---- The overlay editors: callers switch one on (setOn) and drive it
    // directly; the widget routes the mouse to those that are on and paints
    // them. The camera's records go in and out through
    // video/overlayrecords.h.
    PolygonEditor& polygonEditor() const { return *polygon; }
    MotionGridEditor& motionGridEditor() const { return *motionGrid; }
    RectEditor& rectEditor() const { return *rectangle; }
    TripwireEditor& tripwireEditor() const { return *tripwire; }
    OsdEditor& osdEditor() const { return *osd; }
    FaceBoxes& faceBoxes() const { return *faces; }

signals:
    // Forwarded from the decode thread, queued to the GUI thread; except
    // receiveFrame, which is raised on the decode thread (the frame is the
    // thread's and valid only during the call).
    void receivePlayStart();
    void receivePlayError();
    void receivePlayFinsh();
    // A recording asked for by startSave() could not start (see there).
    void recordingFailed();
    // A running recording stopped because its file could not be written;
    // notice is what the window says ("Recording stopped: <why>").
    void recordingStopped(QString notice);
    // A snapshot was not saved; notice is what the window says.
    void snapshotNotSaved(QString notice);
    void receiveImage(QImage image);
    void receiveFrame(AVFrame* frame);
    // Each picture of the decode thread the widget took (an image or, on
    // the OpenGL path, a frame), on the GUI thread.
    void pictureArrived();
    void fileLengthReceive(qlonglong length);
    void filePositionReceive(qlonglong position);
    void fileVolumeReceive(int volume, bool muted);
    void fileDrag(QString url);
    // The widget went full screen (true) or came back in place (false), by
    // a double click or Escape; emitted before the widget reopens its
    // stream, so that a view holding several windows can pause (true) or
    // resume (false) the others. Also raised through FullScreenRelay.
    void fullScreenChanged(bool full);

public slots:
    // ---- Playback control
    // Shows the current address: a still image when it loads as one, else
    // the decode thread plays it.
    void open();
    // Stops the decode thread (waiting at most kCloseWaitMs), clears the
    // picture and the state text, cancels a delayed opening.
    void close();
    // close(), the new address, then open() at once (delayOpen <= 0) or
    // delayOpen ms later.
    void restart(const QString& url, int delayOpen = 100);
    void clear();
    void pause();
    void next();
    // A JPEG of the picture at the stream's own size into fileName (at once
    // when the thread keeps its frames, else once the thread hands the next
    // picture). A file that cannot be written is said in the window
    // (snapshotFailed).
    void snap(const QString& fileName);
    // The window says that its snapshot was not saved, and why ("Snapshot
    // could not be saved: <why>"), until the next snapshot is saved;
    // snapshotNotSaved(notice) follows. The live view calls it when the
    // snapshots' folder cannot be made.
    void snapshotFailed(const QString& why);
    // The window's snapshot notice (empty when the last one was saved).
    QString getSnapshotNotice() const { return snapNotice; }
    // A recording asked for: it runs from now on, or, asked for while the
    // stream still connects, from when the stream plays. When it cannot
    // start (the stream never plays, the file cannot be written, the input
    // cannot be recorded) the status goes back, the window says so
    // (getRecordNotice) and recordingFailed() is raised.
    void startSave();
    void stopSave();
    bool getSaveStatus() const { return saveStatus; }
    // "Recording could not start" after a failed start, "Recording stopped:
    // <why>" after a recording's file could not be written (empty
    // otherwise; a new start clears it).
    QString getRecordNotice() const { return recordNotice; }
    // Why a file could not be written, for the user: the program's own
    // words for the common causes (a full disk, a file too large, a folder
    // that cannot be written, a disk error), else the system's (text).
    static QString WriteFailureText(int code, const QString& text);
    bool setCPUDecoder(bool bCPUDecoder);
    // True when the thread decodes in software ("none"), else the stored
    // flag.
    bool getCPUDecoder() const;
    void updateWidget() { update(); }
    // Any thread: asks the window frame to lay the widget out again.
    void triggerResizeEvent();

    void setSupportStreamNum(int num) { supportStreamNum = num; }
    int getSupportStreamNum() const { return supportStreamNum; }
    void setSupportChannelNum(int num) { supportChannelNum = num; }
    int getSupportChannelNum() const { return supportChannelNum; }
    // The stream a reconnect or the return from full screen uses; a call
    // also makes reconnects use it instead of the stream that played.
    void setLastStreamId(int nStreamId);
    int getLastSteramId() const { return lastStreamId; }
    void setLastChannelId(int nChannelId) { lastChannelId = nChannelId; }
    int getLastChannelId() const { return lastChannelId; }

    // ---- Position of a file
    void setPosition(qlonglong position);
    void setRate(float rate);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private slots:
    void playStart();
    void playError();
    void recordingNotStarted();
    // The decode thread stopped a recording whose file could not be written.
    void recordingBroke(int code, const QString& text);
    // The recording ends for good (stopSave, a restart, full screen).
    void endRecording();
    void playFinsh();
    // A picture waits in the thread's mailbox.
    void takePicture();
    void updateImage(const QImage& image);
    void updateFrame(AVFrame* frame);
    void snapImage(const QImage& image);
    // Writes a snapshot; a failure is said (snapshotFailed).
    void saveSnapshot(const QImage& picture, const QString& fileName);
    // What the window says of its files (the recording's notice, then the
    // snapshot's), and its tooltip and picture once they changed.
    QStringList notices() const;
    void noticesChanged();
    void restartPlay();
    void checkVideo();
    void clearDrag() { isDrag = false; }

private:
    void initThread();
    // Stops the decode thread and waits for it, at most kCloseWaitMs; a
    // thread still running then is let go and replaced.
    void stopThread();
    void replaceThread();
    void makeThread();
    void ensureRenderers();
    // Gives the thread url (emitting fileDrag while isDrag) and opens it
    // delayOpen ms later.
    void reopenOn(const QString& url, int delayOpen);
    // Full screen on the main stream, or back on lastStreamId.
    void enterFullScreen(const QString& url);
    void leaveFullScreen(const QString& url);
    // fullScreenChanged(full) and the relay's changed(this, full).
    void announceFullScreen(bool full);
    void placeRenderers();
    // The OpenGL path: shows a frame (a reference the renderer takes), or
    // empties and hides both renderers.
    void showGlFrame(AVFrame* frame);
    void hideRenderers();
    // Where pictures are painted, in device pixels (the widget less its
    // border), and the thread told so.
    QSize paintBox() const;
    void updatePictureTarget();

    void drawImg(QPainter& painter, const QImage& img) const;
    QRect pictureRect(const QImage& img) const;
    void updatePaintOpacity();
    void fillBackground(QPainter& painter) const;
    void drawBg(QPainter& painter) const;
    void drawBorder(QPainter& painter) const;
    void drawOSD(QPainter& painter, bool visible, int fontSize, const QString& text, const QColor& color,
                 const QImage& osdImage, OSDFormat format, OSDPosition position) const;
    // Every editor's overlay, in order (over the picture).
    void drawOverlays(QPainter& painter) const;

    // OverlayHost: what the editors ask of the widget.
    QSize hostSize() const override { return size(); }
    double hostRatio() const override { return screenRatio; }
    void repaintHost() override { update(); }
    void releaseHostMouse() override { releaseMouse(); }
    void setHostCursor(Qt::CursorShape shape) override { setCursor(shape); }
    void stopEditing() override { drawAreaStatus = false; }

    void makeEditors();
    // Editing size: unrounded.
    double editWidth() const { return width() * screenRatio; }
    double editHeight() const { return height() * screenRatio; }
    bool insideEditingArea(QPointF p) const;
    bool anyEditorOn() const;
    // The full-screen switch of a double click; false: nothing switched and
    // the base handler is not to run.
    bool switchFullScreen(QMouseEvent* event);
    // Tells the editors the editing area changed from its last size.
    void refreshEditing(double oldWidth, double oldHeight);

    // ---- Playback
    FFmpegThread* thread = nullptr;
    QTimer* timerCheck = nullptr;
    QTimer* timerUpdate = nullptr;
    QTimer* openTimer = nullptr;     // a delayed open(); close() cancels it
    QWidget* paintWidget = nullptr;
    YuvWidget* yuvWidget = nullptr;   // made when raw frames are first shown
    Nv12Widget* nv12Widget = nullptr;
    QWidget* parentWindow = nullptr;
    PlayerSettings playerSettings;    // what every decode thread is given

    QImage image;
    QSize pictureSize;                // decoded size of the picture shown
    int renderMode = RenderAuto;
    bool glPictures = false;          // this run's pictures are frames for OpenGL
    QString stateText;
    bool isDrag = false;
    bool saveStatus = false;
    QString recordNotice;
    QString snapNotice;
    bool cpuDecoder = true;
    bool fullScreen = false;
    int supportStreamNum = 1;
    int supportChannelNum = 1;
    int lastStreamId = 2;
    int lastChannelId = 1;
    int playedStreamId = 0;           // stream of the address that played; 0 none
    bool lastStreamIdSetSince = false;
    bool runOnlyAudio = false;        // the running input has no video

    bool copyImage = false;
    bool checkLive = false;
    bool drawImage = true;
    bool fillImage = true;
    int timeout = 20;
    int borderWidth = 1;
    QColor borderColor = QColor("#000000");
    QColor focusColor = QColor("#FF0000");
    QColor bgColor = QColor(Qt::transparent);
    QString bgText;
    QImage bgImage;
    bool osd1Visible = false;
    bool osd2Visible = false;
    int osd1FontSize = 12;
    int osd2FontSize = 12;
    QString osd1Text = QStringLiteral("Channel name");
    QString osd2Text = QStringLiteral("Channel name");
    QColor osd1Color = QColor("#FF0000");
    QColor osd2Color = QColor("#FF0000");
    QImage osd1Image;
    QImage osd2Image;
    OSDFormat osd1Format = OSDFormat_DateTime;
    OSDFormat osd2Format = OSDFormat_Text;
    OSDPosition osd1Position = OSDPosition_Right_Top;
    OSDPosition osd2Position = OSDPosition_Left_Bottom;

    // ---- Editing
    double screenRatio = 1.0;
    bool drawAreaStatus = true;
    bool dbClickFullWnd = true;
    bool windowDelegate = false;
    std::function<void(QPainter&)> backdrop;
    OverlayGesture gesture;

    std::unique_ptr<FaceBoxes> faces;
    std::unique_ptr<PolygonEditor> polygon;
    std::unique_ptr<MotionGridEditor> motionGrid;
    std::unique_ptr<RectEditor> rectangle;
    std::unique_ptr<TripwireEditor> tripwire;
    std::unique_ptr<OsdEditor> osd;
    // All of them, in the order they take events and paint.
    std::vector<OverlayEditor*> editors;

    double lastEditWidth = 0;
    double lastEditHeight = 0;
};
