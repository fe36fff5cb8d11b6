// MediaPreview: the live picture next to the controls of the media pages
// (image, on-screen display, privacy mask, region of interest, stitching)
// and of the PTZ page. One class for all of them: each page says how its
// preview behaves (Style) and drives it with Open and Close.
//
// What it holds: the preview area ("widget_video" with its grid layout
// "gridLayout_video"), optionally the row of the "MainStream" and
// "HW Decode" boxes under it, and while the page shows a camera one video
// widget (FFmpegWidget) inside the area. The widget is made on the first
// Open after a Close and deleted by Close, so a page that is not shown holds
// no decode thread.
//
// Opening: the camera of the given key is looked up in the controller's
// registry; a camera that is absent or not logged in is not shown (no
// message). The stream address is built from the login-time data the camera
// object keeps (the discovery record's address, the RTSP port, the stream
// count), never by a camera exchange, so Open does not wait for the camera.
// The address is BuildStreamUrl's: user name and password percent-encoded,
// the host a strict dotted IPv4 address, the port 1 to 65535; a camera whose
// address or port is not valid is not opened. Addresses never reach a log
// (they carry the login).
//
// Stream: the page's choice (1 main, 2 sub; "MainStream" checked = 1),
// unless the rule of its Style says otherwise: a camera with at most two
// streams plays stream 1 (and the choice stays 1 until the box changes), or
// the privacy mask's fixed rule (1 below three streams, else 2). Decoder:
// "videotoolbox" (the platform's hardware decoder; the video layer maps it
// to what the machine has, else software) while "HW Decode" is checked,
// "none" (software) otherwise or when the page decodes in software only.
//
// Closing: Close() on the page's CloseVideo (connected here), on a camera
// change (UpdateMac with another key), and when the host goes. Stream
// failures stay inside the widget; the page is not told.
//
// GUI thread only.
#pragma once

#include <QObject>
#include <QSize>
#include <QString>

#include <functional>

class FennickApp;
class FFmpegWidget;
class ParamForm;
class QCheckBox;
class QGridLayout;
class QWidget;

class MediaPreview : public QObject
{
    Q_OBJECT

public:
    enum class StreamRule
    {
        // The page's choice; a camera with at most two streams plays stream
        // 1 and the choice becomes 1 (image, on-screen display, stitching).
        ChoiceOrMain,
        // Stream 1 below three streams, else 2; the choice is not used
        // (privacy mask).
        SubFromThree,
        // The page's choice as it is (region of interest, PTZ).
        Choice,
    };

    struct Style
    {
        bool doubleClickFullWindow = true;   // a double click switches to full window
        bool screenRatio = true;             // editors use the screen's device-pixel ratio
        QSize minimumSize = QSize(200, 200); // of the preview area
        StreamRule rule = StreamRule::ChoiceOrMain;
        bool returnStream = true;            // full window returns to the chosen stream
        bool firstChannelOnly = false;       // the address always names channel 1
        bool softwareOnly = false;           // never hardware decoding
        int stream = 2;                      // the initial stream choice
    };

    // Starts a widget after its address and decoder are set. The default
    // opens it (FFmpegWidget::open); tests put their own in, so that nothing
    // is played.
    using Starter = std::function<void(FFmpegWidget&)>;
    static void SetStarter(Starter starter);

    // The preview of form (its CloseVideo closes it); the controller is
    // theApp unless another is given (tests). Builds the preview area as a
    // child of form; the page places Panel() in its layout.
    MediaPreview(ParamForm* form, const Style& style, FennickApp* controller = nullptr);
    ~MediaPreview() override;

    // The preview area, and the check-box row under it when AddChoiceBoxes
    // made one: what the page lays out.
    QWidget* Panel() const { return m_panel; }
    QWidget* Area() const { return m_area; }
    QGridLayout* AreaLayout() const { return m_layout; }

    // Adds "MainStream" ("checkBox_mainStream") and "HW Decode"
    // ("checkBox_hwDecode") under the area, both unchecked. A change of
    // either by the user or by ResetChoices sets the choice and opens the
    // preview again (on the camera and channel opened last).
    void AddChoiceBoxes();
    QCheckBox* MainStreamBox() const { return m_mainStream; }
    QCheckBox* HwDecodeBox() const { return m_hwDecode; }
    // Unchecks both boxes (a checked box reopens, as a user's click would).
    void ResetChoices();

    // Makes the video widget when there is none (the page's request).
    FFmpegWidget* Prepare();
    // (Re)opens the preview of the camera with key mac on channel (counted
    // from 0). stream 0 takes the stream by the page's rule; 1 or more plays
    // that stream. False when nothing was opened (no camera, not logged in,
    // no valid address).
    bool Open(const QString& mac, int channel = 0, int stream = 0);
    // Opens again what was opened last (a box changed).
    bool Reopen();
    // Stops the stream and deletes the widget. Nothing without a widget.
    void Close();
    // The page now shows camera mac: a preview of another camera closes.
    void UpdateMac(const QString& mac);

    // The video widget, null while closed (the editors draw on it).
    FFmpegWidget* widget() const { return m_widget; }
    bool IsOpen() const { return m_open; }

    // The page's choices.
    int StreamChoice() const { return m_stream; }
    void SetStreamChoice(int stream) { m_stream = stream; }
    bool HardwareChoice() const { return m_hardware; }
    // What the last opening played: stream number, decoder name, channel
    // index; the key of its camera.
    int OpenedStream() const { return m_openedStream; }
    QString OpenedDecoder() const { return m_openedDecoder; }
    int OpenedChannel() const { return m_channel; }
    QString OpenedMac() const { return m_mac; }
    // Openings made since the host was built (tests count reopenings).
    int Openings() const { return m_openings; }

signals:
    // A preview was opened (the page puts its editors on widget()).
    void Opened();
    // The widget is about to be deleted.
    void Closing();

private:
    void OnMainStream(int state);
    void OnHwDecode(int state);

    ParamForm* m_form;
    FennickApp* m_app;
    Style m_style;
    QWidget* m_panel = nullptr;
    QWidget* m_area = nullptr;
    QGridLayout* m_layout = nullptr;
    QCheckBox* m_mainStream = nullptr;
    QCheckBox* m_hwDecode = nullptr;
    FFmpegWidget* m_widget = nullptr;   // owned (a child of the area)
    int m_stream;
    bool m_hardware = false;
    bool m_open = false;
    QString m_mac;
    int m_channel = 0;
    int m_openedStream = 0;
    QString m_openedDecoder;
    int m_openings = 0;
};
