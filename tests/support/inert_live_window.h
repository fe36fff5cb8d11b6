// A live view window as the window manager drives it (LiveWindow) that takes
// its address, counts and captions but opens no stream: a live view on it
// plays nothing and reaches no camera. For the suites that link the live
// view.
#pragma once

#include "liveview/videoffmpeg.h"
#include "video/ffmpegwidget.h"

#include <QDateTime>

#include <memory>

class InertWindow : public LiveWindow
{
public:
    explicit InertWindow(FFmpegWidget* video) : m_video(video) {}
    void setUrl(const QString& url) override
    {
        m_video->updatePlayerSettings([&url](PlayerSettings& s) { s.url = url; });
    }
    void setSupportStreamNum(int n) override { m_video->setSupportStreamNum(n); }
    void setSupportChannelNum(int n) override { m_video->setSupportChannelNum(n); }
    void setCaption(const QString&) override {}
    void setSaveFile(bool) override {}
    void setSavePath(const QString&) override {}
    void setSaveInterval(int) override {}
    void setFileName(const QString&) override {}
    void open() override {}
    void close() override {}
    void restart(const QString&, int) override {}
    QDateTime getLastTime() const override { return QDateTime(); }
    void setBgText(const QString& t) override { m_video->setBgText(t); }
    void setLastStreamId(int s) override { m_video->setLastStreamId(s); }
    void snap(const QString&) override {}
    bool getChangeHardwareFlag() const override { return false; }
    void stopSave() override {}
    QObject* object() const override { return m_video; }

private:
    FFmpegWidget* m_video;
};

// The window manager makes inert windows while it lives.
struct InertWindows
{
    InertWindows()
    {
        VideoFFmpeg::Instance()->setWindowMaker([](QWidget* frame) -> std::unique_ptr<LiveWindow> {
            return std::make_unique<InertWindow>(VideoFFmpeg::VideoWidgetOf(frame));
        });
    }
    ~InertWindows() { VideoFFmpeg::Instance()->setWindowMaker(nullptr); }
    InertWindows(const InertWindows&) = delete;
    InertWindows& operator=(const InertWindows&) = delete;
};
