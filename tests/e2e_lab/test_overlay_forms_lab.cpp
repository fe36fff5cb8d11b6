// The media forms that draw over the camera's picture, and the talk pop-up,
// end to end: the program itself against the simulated cameras, one program
// lab for the whole family.
//
// Talk: the search tab's "Talk" on two checked cameras, the pop-up's
// "OpenTalk" with a file-fed microphone (the lab has no sound card): each
// checked camera's talk peer receives the recording whole and in order, an
// unchecked one nothing; "CloseTalk" closes the channels.
#include "program_lab.h"

#include "search/formparamtalk.h"
#include "search/formtabsearch.h"
#include "video/audiocapture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QPointer>
#include <QTemporaryDir>

using namespace camsim;

namespace {

constexpr int kTalkA = 0;
constexpr int kTalkB = 1;
constexpr int kSilent = 2;  // not checked: receives nothing

// 8000 Hz mono 16-bit: a little over three blocks of 4096 bytes.
QByteArray Recording()
{
    QByteArray pcm(3 * 4096 + 2000, '\0');
    for (int i = 0; i < pcm.size(); ++i)
        pcm[i] = char((i * 13) ^ (i >> 8));
    return pcm;
}

QJsonObject TalkState(int index)
{
    return getJson("/cameras/" + std::to_string(index) + "/talk").object();
}

FormParamTalk* TalkPopup()
{
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* form = top->findChild<FormParamTalk*>())
            return form;
    return nullptr;
}

class OverlayFormsLab : public ProgramLab
{
public:
    static void SetUpTestSuite()
    {
        ProgramOptions o;
        StartProgram(o);
    }
    static void TearDownTestSuite()
    {
        SetAudioSourceFactory(nullptr);
        StopProgram();
    }
};

TEST_F(OverlayFormsLab, TalkSendsTheMicrophoneToTheCheckedCameras)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("talk.raw");
    const QByteArray pcm = Recording();
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(pcm);
    }
    // Real-time pace: a block every 256 ms, as a microphone gives them.
    SetAudioSourceFactory([path] { return MakeFileAudioSource(path, 4096, 256); });

    UncheckAll();
    ASSERT_TRUE(CheckRows({kTalkA, kTalkB}));
    Click(TabButton("pushButton_talk"));
    QPointer<FormParamTalk> form = TalkPopup();
    ASSERT_FALSE(form.isNull());
    ASSERT_TRUE(WaitFor([&] { return form->isVisible(); }));
    auto* open = form->findChild<QAbstractButton*>(QStringLiteral("pushButton_openTalk"));
    auto* close = form->findChild<QAbstractButton*>(QStringLiteral("pushButton_closeTalk"));
    ASSERT_TRUE(open && close);
    Click(open);
    for (int index : {kTalkA, kTalkB}) {
        ASSERT_TRUE(WaitFor([&] { return TalkState(index).value(QLatin1String("bytes")).toInt() >= pcm.size(); },
                            30000))
            << index << ": " << QJsonDocument(TalkState(index)).toJson().toStdString();
        const QJsonObject talk = TalkState(index);
        EXPECT_TRUE(talk.value(QLatin1String("open")).toBool()) << index;
        EXPECT_EQ(talk.value(QLatin1String("frames")).toInt(), 4) << index;
        EXPECT_EQ(QByteArray::fromHex(talk.value(QLatin1String("data_hex")).toString().toLatin1()), pcm)
            << index << ": the recording whole and in order";
    }
    EXPECT_EQ(TalkState(kSilent).value(QLatin1String("opens")).toInt(), 0);

    Click(close);
    for (int index : {kTalkA, kTalkB})
        EXPECT_TRUE(WaitFor([&] { return !TalkState(index).value(QLatin1String("open")).toBool(); }, 15000))
            << index;
    EXPECT_TRUE(open->isEnabled());
    // Closing the window deletes the pop-up.
    form->window()->close();
    EXPECT_TRUE(WaitFor([&] { return form.isNull(); }));
    SetAudioSourceFactory(nullptr);
}

}  // namespace
