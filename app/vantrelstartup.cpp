#include "vantrelstartup.h"

#include "fennick/appconfig.h"
#include "fennick/applog.h"
#include "fennick/appstartup.h"
#include "fennick/fennickapp.h"
#include "ui/appdata.h"
#include "shell/appuihost.h"
#include "ui/framelesswindow.h"
#include "ui/programends.h"
#include "shell/mainwindow.h"
#include "ui/quiconfig.h"
#include "ui/quihelper.h"

#include "fennick/passwordread.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace {

// The password is read once the window has painted for the first time (a
// call queued from its first paint event runs when that paint has been
// handed over), or kReadAnywayMs after the start-up where it never paints
// (a window kept hidden).
constexpr int kReadAnywayMs = 1000;

class AfterFirstPaint : public QObject
{
public:
    explicit AfterFirstPaint(QWidget* window) : QObject(window), m_window(window)
    {
        window->installEventFilter(this);
        QTimer::singleShot(kReadAnywayMs, this, [this] { start(); });
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_window && event->type() == QEvent::Paint)
            QMetaObject::invokeMethod(this, [this] { start(); }, Qt::QueuedConnection);
        return false;
    }

private:
    void start()
    {
        if (m_started)
            return;
        m_started = true;
        if (m_window)
            m_window->removeEventFilter(this);
        fennick::ReadPasswordInBackground();
        deleteLater();
    }

    QPointer<QWidget> m_window;
    bool m_started = false;
};

}  // namespace

VantrelOptions ParseVantrelOptions(const QStringList& arguments, QString* error)
{
    VantrelOptions options;
    const QByteArray debugVariable = qgetenv("VANTREL_DEBUG_OUTPUT");
    options.debugOutput = !debugVariable.isEmpty() && debugVariable != "0";
    auto fail = [&](const QString& text) {
        if (error)
            *error = text;
        return options;
    };
    for (int i = 1; i < arguments.size(); ++i) {
        const QString& arg = arguments.at(i);
        auto value = [&](QString* out) {
            if (i + 1 >= arguments.size())
                return false;
            *out = arguments.at(++i);
            return true;
        };
        if (arg == QLatin1String("--documents")) {
            if (!value(&options.documentsPath))
                return fail(QStringLiteral("--documents needs a folder"));
        } else if (arg == QLatin1String("--debug-output")) {
            options.debugOutput = true;
        } else {
            return fail(QStringLiteral("unknown option %1").arg(arg));
        }
    }
    if (error)
        error->clear();
    return options;
}

void RouteDebugOutput(const VantrelOptions& options)
{
    AppLog::RouteDebugOutput(options.debugOutput);
}

VantrelWindows StartVantrel(const VantrelOptions& options)
{
    // Qt: random seed, the locale's own codec, Fusion with window colour
    // #F0F0F0, the application font at 13 pixels, no system proxy.
    QUIHelper::initAll(false, true, 13);
    AppData::checkRatio();
    // The program ends when its close has finished (MainWindow::closeEvent),
    // not when Qt sees its last window hidden: the close hides the main
    // window first and then waits, serving events, and the windows it shows
    // meanwhile (its progress, its report) come and go.
    QGuiApplication::setQuitOnLastWindowClosed(false);

    // Settings (their value types registered first), staff mode, built-in
    // values to the device library, the controller with the stored language.
    CoreStartOptions core;
    core.documentsPath = options.documentsPath;
    core.hardwareAddresses = options.hardwareAddresses;
    const QString documents = options.documentsPath;
    core.initController = [documents]() { theApp.Init(AppConfig::Language, documents); };
    // The password is read after the first paint, without waiting for it.
    core.passwordLater = true;
    RunCoreStartup(core);

    // The toolkit reads and stores language and skin through the settings;
    // Qt's own catalogues follow the stored language; the stored skin.
    static AppUiHost host;
    UiHost::install(&host);
    QUIHelper::setQtLanguage(AppConfig::Language);
    QUIConfig::ReadUIConfig(AppConfig::SkinType);

    VantrelWindows windows;
    windows.frame = new FramelessWindow();
    // Made in its place in the window: styled once, not again when moved in.
    windows.main = new MainWindow(windows.frame->contentParent());
    windows.main->resize(AppData::FormWidth, AppData::FormHeight);
    windows.frame->setContent(windows.main);
    // SIGTERM, SIGHUP and the display's loss end the program as its close
    // does, without its questions.
    ProgramEnds::install([main = windows.main](ProgramEnds::End end) { main->endUnattended(end); });
    new AfterFirstPaint(windows.frame);
    if (options.show)
        QUIHelper::showForm(windows.frame);

    return windows;
}
