// FormParamVideoView: the live view. Up to 25 cameras at once in a grid of
// FFmpegWidgetContainer windows that the window manager (VideoFFmpeg) opens,
// watches and restarts and the layout object (VideoBox) places.
//
// The search tab hands it the cameras (UpdateInfo, later UpdateInfoEx: five
// parallel lists, one entry per window) and picks the layout through
// GetVideoBox(). The view builds each window's stream address (only through
// CameraStreamUrl: login percent-encoded, strict IPv4 host, port 1-65535),
// swaps two windows when one is dragged onto the other, offers a right-click
// menu per window (snapshots, recording, stream, channel, decoder), writes
// every layout change to the settings at once, and detaches from the window
// manager when it goes.
//
// Files: snapshots "<Documents>/Vantrel/snap/Ch<n>_<stamp>.jpg" (n the
// window's own number, whatever cell it sits in), recordings
// "<Documents>/Vantrel/record/<yyyy-MM-dd>/<stamp>.mp4"; the stamp is
// "yyyyMMdd_HHmmss". A recording name already on disk or given to another
// window of this view gets "_1", "_2", ... before ".mp4", so two recordings
// never write one file.
//
// Threads: GUI thread only.
#pragma once

#include <QDateTime>
#include <QList>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>

class FFmpegWidgetContainer;
class QFrame;
class QGridLayout;
class QMenu;
class QUrl;
class QVBoxLayout;
class VideoBox;
class VideoFFmpeg;

namespace video {

// Opens a folder (a local-file URL) in the system's file browser. The
// default asks the desktop services; tests put their own in.
using DesktopOpener = std::function<void(const QUrl&)>;
void SetDesktopOpener(DesktopOpener opener);
void OpenDesktopUrl(const QUrl& url);

// The live view's file names (the documents folder given).
QString LiveTimeStamp(const QDateTime& at);
QString LiveSnapFolder(const QString& documents);
QString LiveSnapFile(const QString& documents, int windowNumber, const QDateTime& at);
QString LiveRecordRoot(const QString& documents);
QString LiveRecordFolder(const QString& documents, const QDate& day);
// "<folder>/<stamp>.mp4", or with "_1", "_2", ... before ".mp4" while taken()
// says the name is in use.
QString LiveRecordFile(const QString& folder, const QDateTime& at,
                       const std::function<bool(const QString&)>& taken);

}  // namespace video

class FormParamVideoView : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kWindowCount = 25;
    using Clock = std::function<QDateTime()>;

    explicit FormParamVideoView(QWidget* parent = nullptr);
    // Detaches (UnInit): recordings stop and the window manager keeps no
    // window of this view.
    ~FormParamVideoView() override;

    // Five parallel lists, one entry per window in window order: camera
    // addresses, RTSP ports, stream counts, channel counts, channel numbers.
    // Entries beyond the 25th are ignored; a list shorter than the addresses
    // gives 0 (port, counts) for the missing entries.
    void UpdateInfo(QList<QString> ips, QList<int> ports, QList<int> streamNums, QList<int> channelNums,
                    QList<int> channels);
    // Empties every window and stops playing and recording, then UpdateInfo.
    void UpdateInfoEx(QList<QString> ips, QList<int> ports, QList<int> streamNums, QList<int> channelNums,
                      QList<int> channels);
    VideoBox* GetVideoBox() const { return m_videoBox; }

    // ---- What the view holds (tests, pictures)
    QList<FFmpegWidgetContainer*> windows() const { return m_windows; }
    QList<int> streamCounts() const { return m_streamNums; }
    QList<int> channelCounts() const { return m_channelNums; }
    QGridLayout* gridLayout() const { return m_gridLayout; }
    // The first window, in window order, that has the keyboard focus.
    FFmpegWidgetContainer* focusedWindow() const;
    // The right-click menu of a window, built but not shown (PopMenu runs it).
    QMenu* buildMenu(FFmpegWidgetContainer* lpWidget);
    // The clock of the snapshot and recording names (default: now).
    void setClock(Clock clock);
    // The folder the snapshot and recording folders lie in (empty, the
    // default: theApp's documents folder).
    void setDocumentsFolder(const QString& folder) { m_documents = folder; }
    // The recording files this view has handed out, in order.
    QStringList recordFiles() const { return m_recordNames; }
    // The files its windows record now, in window order.
    QStringList openRecordings() const;
    // Every window's recording ends (its file finished), the windows go on
    // playing.
    void stopRecordings();
    // The decoder name handed to the windows: "videotoolbox" (the
    // platform's hardware decoder) when hardware decoding is set, else "none".
    static QString DecoderName();

signals:
    void closeWindow();
    void fullScreen(bool full);

public slots:
    void InitForm();
    void InitMenu();
    void PopMenu(FFmpegWidgetContainer* lpWidget);
    void changeVideo(int type, const QString& videoType, bool videoMax);

    void slot_changeMainStream();
    void slot_changeSubStream();
    void slot_changeThirdStream();
    void slot_changeChannel_1();
    void slot_changeChannel_2();
    void slot_changeCPUDecoder();
    void slot_changeGPUDecoder();

    void RefreshGridLayout();
    void UnInit();
    void OnCloseWindow();
    void slot_fullScreen(bool full);
    void slot_defaultStream();
    void slot_defaultDecoder();
    void play_video_all();
    void full();
    void poll();

    void snapshot_video_one();
    void snapshot_video_all();
    void slot_openSnapPath();
    void slot_startSaveMP4();
    void slot_stopSave();
    void slot_openSavePath();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void resetWindows();
    enum class Switch
    {
        Stream,
        Channel
    };
    // Moves the focused window to another stream or channel (both kept in
    // the manager's list, so its later restarts keep the choice).
    void switchStreamOrChannel(Switch what, int number);
    void switchDecoder(bool software);
    QList<QString> emptyUrls() const;
    // The snapshots' folder, made when missing; false when it cannot be
    // made, which each of windows then says.
    bool makeSnapFolder(const QList<FFmpegWidgetContainer*>& windows);
    QString documents() const;
    void swapWindows(const QPoint& press, const QPoint& release);

    VideoFFmpeg* m_manager;
    QVBoxLayout* m_verticalLayout = nullptr;
    QFrame* m_frame = nullptr;
    QVBoxLayout* m_verticalLayout2 = nullptr;
    QGridLayout* m_gridLayout = nullptr;
    VideoBox* m_videoBox = nullptr;
    QList<FFmpegWidgetContainer*> m_windows;
    QList<int> m_streamNums;
    QList<int> m_channelNums;
    bool m_pressed = false;
    QPoint m_pressPoint;
    QPoint m_releasePoint;
    bool m_detached = false;
    Clock m_clock;
    // Recording files given out by this view (a second window starting in
    // the same second must not get the same name before the first exists).
    QStringList m_recordNames;
    QString m_documents;
};
