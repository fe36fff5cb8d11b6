// FFmpeg and Qt Multimedia are loaded on first use: the table of FFmpeg's
// functions (fflib.h) against the libraries this test links directly, a
// loader given a wrong name, the sound module found and missing, and the
// player and the sound without them (in a child process whose first use of
// either fails).
#include "video/audiocapture.h"
#include "video/audiodevice.h"
#include "video/audiosink.h"
#include "video/fflib.h"
#include "video/ffmpegwidget.h"

#include "qt_wait.h"

#include <QCoreApplication>
#include <QDir>
#include <QSignalSpy>

#include <cstdio>
#include <cstdlib>

#include <gtest/gtest.h>

namespace {

TEST(FFmpegLibrary, EveryFunctionOfTheTableIsTheLibrarysOwn)
{
    fflib::Table table;
    std::string error;
    ASSERT_TRUE(fflib::LoadInto(fflib::DefaultNames(), &table, &error)) << error;
    EXPECT_TRUE(error.empty());
    // The libraries the loader opened are the ones this program links: each
    // pointer is the very function.
#define CHECK_SAME(L, F) EXPECT_EQ(reinterpret_cast<void*>(table.F), reinterpret_cast<void*>(&::F)) << #F;
    VANTREL_FF_FUNCTIONS(CHECK_SAME)
#undef CHECK_SAME
    EXPECT_TRUE(fflib::Load()) << fflib::LoadError();
    AVFrame* frame = FF().av_frame_alloc();
    ASSERT_NE(frame, nullptr);
    FF().av_frame_free(&frame);
    EXPECT_EQ(frame, nullptr);
}

TEST(FFmpegLibrary, AMissingLibraryGivesTheLoadersMessageAndFailingStandIns)
{
    const struct {
        const char* which;
        void (*spoil)(fflib::Names*);
    } cases[] = {
        {"avutil", [](fflib::Names* n) { n->avutil = "libavutil.so.0-missing"; }},
        {"avcodec", [](fflib::Names* n) { n->avcodec = "libavcodec.so.0-missing"; }},
        {"swresample", [](fflib::Names* n) { n->swresample = "libswresample.so.0-missing"; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.which);
        fflib::Names names = fflib::DefaultNames();
        c.spoil(&names);
        fflib::Table table;
        std::string error;
        EXPECT_FALSE(fflib::LoadInto(names, &table, &error));
        EXPECT_NE(error.find(std::string("lib") + c.which + ".so.0-missing"), std::string::npos) << error;
        // Every entry is set, and each fails as its function reports failure.
#define CHECK_SET(L, F) EXPECT_NE(reinterpret_cast<void*>(table.F), nullptr) << #F;
        VANTREL_FF_FUNCTIONS(CHECK_SET)
#undef CHECK_SET
        EXPECT_EQ(table.av_frame_alloc(), nullptr);
        EXPECT_EQ(table.avcodec_find_decoder(AV_CODEC_ID_H264), nullptr);
        AVFormatContext* input = nullptr;
        EXPECT_LT(table.avformat_open_input(&input, "x.mp4", nullptr, nullptr), 0);
        EXPECT_EQ(input, nullptr);
        EXPECT_LT(table.av_read_frame(nullptr, nullptr), 0);
        EXPECT_EQ(table.av_gettime(), 0);
        table.av_frame_free(nullptr);  // does nothing
    }
}

TEST(SoundModule, FoundWhereTheBuildPutItAndRefusedWhereItIsNot)
{
    // Beside the program only: never a folder named when the program was
    // built, which anybody may be able to write to. The build put a copy
    // beside this test program.
    const QStringList places = AudioModuleCandidates();
    EXPECT_EQ(places, QStringList({QDir(QCoreApplication::applicationDirPath())
                                       .filePath(QStringLiteral("libvantrel_audio_qt.so"))}));
    ASSERT_FALSE(places.isEmpty());
    QString error;
    AudioBackend* backend = LoadAudioBackendFrom(places.last(), &error);
    ASSERT_NE(backend, nullptr) << error.toStdString();
    ASSERT_EQ(LoadAudioBackend(&error), backend) << "the process's module is the same one";
    // Without a sound card the devices refuse; nothing crashes.
    auto output = backend->createOutput();
    ASSERT_NE(output, nullptr);
    if (output->open(8000, 1, 2, 1.0)) {
        output->write("\0\0\0\0", 4);
    }
    output->stop();
    auto player = backend->createFilePlayer();
    ASSERT_NE(player, nullptr);
    player->play(QByteArray("not a sound file"));
    player->stop();

    error.clear();
    EXPECT_EQ(LoadAudioBackendFrom(QStringLiteral("/nonexistent/libvantrel_audio_qt.so"), &error), nullptr);
    EXPECT_TRUE(error.contains(QLatin1String("libvantrel_audio_qt.so"))) << error.toStdString();
}

// In a process of its own: the first use of FFmpeg and of the sound module
// fails. The video window says why, sound is silent, the microphone says
// why; nothing crashes.
int PlayWithoutTheLibraries()
{
    fflib::Names names = fflib::DefaultNames();
    names.avformat = "libavformat.so.0-missing";
    fflib::SetNamesForTest(names);
    SetAudioModulePathForTest(QStringLiteral("/nonexistent/libvantrel_audio_qt.so"));
    int failures = 0;
    auto check = [&failures](bool ok, const char* what) {
        if (!ok) {
            std::fprintf(stderr, "FAILED: %s\n", what);
            ++failures;
        }
    };

    FFmpegWidget widget;
    QSignalSpy failed(&widget, &FFmpegWidget::receivePlayError);
    widget.updatePlayerSettings([&](PlayerSettings& s) { s.url = QStringLiteral("/nonexistent/clip.mp4"); });
    widget.open();
    check(WaitFor([&] { return failed.count() == 1; }, 10000), "the opening fails");
    const QString text = widget.getStateText();
    std::fprintf(stderr, "state text: %s\n", qPrintable(text));
    check(text.startsWith(QLatin1String("FFmpeg libraries could not be loaded: ")), "the window says why");
    check(text.contains(QLatin1String("libavformat.so.0-missing")), "the window names the library");
    check(!fflib::Load(), "the loader reports the failure");
    widget.close();

    std::unique_ptr<AudioSink> sink = CreateAudioSink();
    check(!sink->open(8000, 1, 2), "the sink does not open");
    check(sink->write("\0\0", 2) == -1, "the sink takes nothing");
    sink->close();

    AudioCapture capture;
    QSignalSpy ended(&capture, &AudioCapture::captureEnded);
    capture.open();
    check(WaitFor([&] { return ended.count() == 1; }, 10000), "the capture ends");
    check(capture.lastError().contains(QLatin1String("sound module")), "the capture says why");
    std::fprintf(stderr, "capture error: %s\n", qPrintable(capture.lastError()));
    capture.close();
    QString error;
    check(LoadAudioBackend(&error) == nullptr && error.contains(QLatin1String("libvantrel_audio_qt.so")),
          "the loader names the module");
    return failures;
}

TEST(LazyLibrariesDeathTest, WithoutThemTheWindowSaysWhyAndNothingCrashes)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::_Exit(PlayWithoutTheLibraries() == 0 ? 0 : 1), ::testing::ExitedWithCode(0), "");
}

}  // namespace
