// What the configuration pages do with the values a camera sends: every
// read of a page answers with the input's XML, decoded by the type's own
// codec (as a camera's reply is), so the page fills its controls from any
// record a codec can produce; then the page saves what it shows, as a user
// who presses Save without touching anything.
//
// Input: byte 0 the page (of the 45, modulo), byte 1 what the user does
// (bit 0: Save on every save button, bit 1: Refresh), the rest the reply
// body every read of the page receives.
//
// Checks: the sanitizers' (no overflow, no undefined arithmetic on a
// camera's number, no use after free) and that the page's jobs end.
//
// The application, its controller on a scripted device library with two
// logged-in cameras, and the 45 forms are made once; each input shows one
// form on camera 1 with both cameras checked.
#include "fuzz_cheap_inputs.h"

#include "params_forms/forms_support.h"

#include "params/parampages.h"
#include "sdk/paramobj.h"
#include "sdk/params/baseparam.h"
#include "sdk/params/paramtable.h"

#include <QApplication>
#include <QMutex>
#include <QMutexLocker>
#include <QPushButton>

#include <sanitizer/lsan_interface.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

FormsFixture* g_fixture = nullptr;
BoxAnswerer* g_boxes = nullptr;
QWidget* g_host = nullptr;
ParamForm* g_forms[params::kPageCount] = {};

QMutex g_bodyLock;
std::string g_body;

void DropMessages(QtMsgType, const QMessageLogContext&, const QString&) {}

// Runs on the device library's workers after each read: the record becomes
// what the type's codec makes of the input's body.
void Decode(int, int type, void* record)
{
    std::string body;
    {
        QMutexLocker lock(&g_bodyLock);
        body = g_body;
    }
    std::unique_ptr<NETSDK::CBaseParam> codec(NETSDK::CreateCodec(type));
    if (!codec)
        return;
    NETSDK::CParamObj::DecodeReply(*codec, body, record, 0, 0, 0, type);
}

void setUp()
{
    static int argc = 1;
    static char name[] = "fuzz_params_pages";
    static char* argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    new QApplication(argc, argv);
    qInstallMessageHandler(DropMessages);
    // The previews make their video widget and address but play nothing.
    MediaPreview::SetStarter([](FFmpegWidget&) {});
    g_fixture = new FormsFixture(2, [](FormsSdk& sdk) { sdk.afterRead = Decode; });
    g_boxes = new BoxAnswerer(true);
    g_host = new QWidget;
    for (int i = 0; i < params::kPageCount; ++i)
        g_forms[i] = params::kPages[i].factory(g_host, &g_fixture->app);
}

// Serves events until the page's jobs have ended (at most 10 s).
void Settle(ParamForm& form)
{
    QTest::qWait(5);
    QTest::qWaitFor([&] { return !form.IsBusy(); }, 10000);
    QTest::qWait(5);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    FuzzCheapInputs(argc, argv);
    __lsan_disable();
    setUp();
    __lsan_enable();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    if (size < 2 || size > 32768)
        return 0;
    ParamForm* form = g_forms[data[0] % params::kPageCount];
    if (!form)
        return 0;
    const uint8_t acts = data[1];
    {
        QMutexLocker lock(&g_bodyLock);
        g_body.assign(reinterpret_cast<const char*>(data + 2), size - 2);
    }
    FormsFixture& f = *g_fixture;
    f.app.SetCheckedFlagAll(true);
    form->UpdateMac(MacOf(1));
    emit form->RequestParam();
    Settle(*form);
    if (acts & 2) {
        for (QPushButton* b : form->findChildren<QPushButton*>(QStringLiteral("pushButton_refresh")))
            if (b->isEnabled())
                b->click();
        Settle(*form);
    }
    if (acts & 1) {
        for (QPushButton* b : form->findChildren<QPushButton*>(QStringLiteral("pushButton_save")))
            if (b->isEnabled() && b->isVisibleTo(form))
                b->click();
        Settle(*form);
    }
    form->Leave();
    Settle(*form);
    f.sdk.clearLog();
    g_boxes->clear();
    return 0;
}
