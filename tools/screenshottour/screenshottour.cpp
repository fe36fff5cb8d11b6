#include "screenshottour.h"

#include "fennick/appconfig.h"
#include "fennick/errortext.h"
#include "fennick/fennickapp.h"
#include "params/formtabparam.h"
#include "params/paramform.h"
#include "search/formparamadddevice.h"
#include "search/formparamcustomer.h"
#include "search/formparamcustomertabs.h"
#include "search/formparaminformation.h"
#include "search/formparamtalk.h"
#include "search/formpopconfigure.h"
#include "search/formtabsearch.h"
#include "forms/camerapopup.h"
#include "ui/formuiskin.h"
#include "ui/framelesswindow.h"
#include "shell/mainwindow.h"
#include "ui/quiconfig.h"
#include "ui/quimessagebox.h"
#include "ui/titlebar.h"
#include "ui/uihost.h"
#include "video/ffmpegwidget.h"
#include "liveview/ffmpegwidgetcontainer.h"
#include "liveview/formparamvideoview.h"
#include "liveview/videoffmpeg.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QFile>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPalette>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QSet>
#include <QTabWidget>
#include <QTextEdit>
#include <QTextStream>
#include <QTreeView>
#include <QUrl>
#include <QTimer>
#include <QTreeWidget>
#include <QWindow>

#include <functional>
#include <memory>

namespace {

// Serves events for the given time.
void serve(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Serves events until the condition holds or the time is up.
bool serveUntil(const std::function<bool()>& condition, int timeoutMs)
{
    QElapsedTimer waited;
    waited.start();
    while (!condition()) {
        if (waited.elapsed() > timeoutMs)
            return condition();
        serve(5);
    }
    return true;
}

// Watches (whenShown) that wait for a window to show.
int g_watches = 0;

// Runs action once the finder returns a widget (polled every 10 ms, at most
// 10 s), while the caller sits in a modal loop of its own. Returns the
// polling timer, which deletes itself once it has run the action.
QTimer* whenShown(std::function<QWidget*()> finder, std::function<void(QWidget*)> action)
{
    auto* timer = new QTimer;
    auto started = std::make_shared<QElapsedTimer>();
    started->start();
    // Counted until it has run its action or given up, or is deleted.
    auto counted = std::make_shared<bool>(true);
    ++g_watches;
    auto done = [counted]() {
        if (*counted) {
            *counted = false;
            --g_watches;
        }
    };
    QObject::connect(timer, &QObject::destroyed, done);
    QObject::connect(timer, &QTimer::timeout, [timer, started, finder, action, done]() {
        QWidget* w = finder();
        if (!w && started->elapsed() < 10000)
            return;
        timer->stop();
        timer->deleteLater();
        done();
        if (w)
            action(w);
    });
    timer->start(10);
    return timer;
}

// Counts the events of the GUI thread that change what a picture shows:
// not timer ticks, not the painting (it follows from them), not what a
// playing video sends its window, and not the round's own marker.
class Activity : public QObject
{
public:
    static constexpr QEvent::Type kMarker = QEvent::Type(QEvent::User + 4711);

    Activity() { QCoreApplication::instance()->installEventFilter(this); }
    ~Activity() override { QCoreApplication::instance()->removeEventFilter(this); }

    int count = 0;
    bool marked = false;

    bool eventFilter(QObject* receiver, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::Timer:
        case QEvent::UpdateRequest:
        case QEvent::UpdateLater:
        case QEvent::Paint:
            return false;
        default:
            break;
        }
        if (receiver == this && event->type() == kMarker) {
            marked = true;
            return false;
        }
        for (QObject* o = receiver; o; o = o->parent())
            if (qobject_cast<FFmpegWidget*>(o))
                return false;
        ++count;
        return false;
    }
};

// Whether every shown window has been exposed by the display (a window
// just shown is painted once the X server says it is mapped).
bool windowsExposed()
{
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (!top->isVisible())
            continue;
        const QWindow* window = top->windowHandle();
        if (window && !window->isExposed())
            return false;
    }
    return true;
}

// Serves events until the screen is ready for a picture or the next step:
// every shown window is exposed, no watch waits for a window, and then a
// whole round of the event loop (all that was posted, the repaints asked
// for included, and what that posted in turn) changed nothing. Bounded: a
// window that keeps changing is taken as it is after timeoutMs.
void settle(int timeoutMs = 5000)
{
    Activity activity;
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < timeoutMs) {
        if (!windowsExposed() || g_watches > 0) {
            serve(2);
            continue;
        }
        activity.count = 0;
        activity.marked = false;
        // The lowest priority: behind the repaints, which are posted low.
        QCoreApplication::postEvent(&activity, new QEvent(Activity::kMarker), Qt::LowEventPriority - 100);
        while (!activity.marked && waited.elapsed() < timeoutMs) {
            QCoreApplication::processEvents(QEventLoop::AllEvents);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        if (activity.count == 0 && windowsExposed() && g_watches == 0)
            return;
    }
}

QUIMessageBoxDialog* openMessageBox()
{
    for (QWidget* w : QApplication::allWidgets()) {
        auto* dialog = qobject_cast<QUIMessageBoxDialog*>(w);
        if (dialog && dialog->isVisible() && dialog->window()->isVisible())
            return dialog;
    }
    return nullptr;
}

// While alive, answers every message box that opens (a read that failed
// shows one, modal, which would hold the tour up): its text goes to
// "boxes.txt" beside the pictures with what the tour was doing, and the box
// is closed.
class BoxWatch
{
public:
    explicit BoxWatch(const QString& folder) : m_folder(folder)
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this]() { answer(); });
        m_timer.start(100);
    }

    // What the tour does now, for the record of a box.
    void setWhat(const QString& what) { m_what = what; }
    // Boxes answered so far.
    int count() const { return m_count; }

private:
    void answer()
    {
        QUIMessageBoxDialog* box = openMessageBox();
        if (!box)
            return;
        ++m_count;
        qWarning("screenshots: a message box opened during %s: %s", qPrintable(m_what),
                 qPrintable(box->textLabel()->text()));
        QFile record(m_folder + QStringLiteral("/boxes.txt"));
        if (record.open(QIODevice::Append | QIODevice::Text))
            QTextStream(&record) << m_what << '\t' << box->textLabel()->text() << '\n';
        box->okButton()->click();
    }

    QString m_folder;
    QString m_what;
    int m_count = 0;
    QTimer m_timer;
};

// The sample custom sheet: the black sheet in blue and amber.
bool writeSampleCustomSheet()
{
    QFile black(QStringLiteral(":/qss/black.css"));
    if (!black.open(QIODevice::ReadOnly))
        return false;
    QString sheet = QString::fromUtf8(black.readAll());
    const char* const swaps[][2] = {{"#DCDCDC", "#F2F5FA"}, {"#444444", "#22364F"}, {"#242424", "#10243A"},
                                    {"#484848", "#2E4D73"}, {"#383838", "#243C5C"}, {"#646464", "#3D6899"},
                                    {"#525252", "#335880"}, {"#46A9FF", "#FFB347"}};
    for (const auto& swap : swaps)
        sheet.replace(QLatin1String(swap[0]), QLatin1String(swap[1]), Qt::CaseInsensitive);
    const QString path = UiHost::customSkinPath();
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    out.write(sheet.toUtf8());
    return true;
}

// Bounds of the waits for a configuration page's read and for a window's
// load (each read is bounded by the SDK's own time-outs as well).
constexpr int kReadWaitMs = 10000;
constexpr int kLoadWaitMs = 20000;
// Bound of the wait for the live view's pictures and failed openings.
constexpr int kVideoWaitMs = 15000;

// Waits (bounded) until every shown video window below root has shown a
// picture since the call, or the text of a failed opening ("Connection
// failed", "Authentication failed"); windows without an address count as
// done. False when the time ran out.
bool waitForVideo(QWidget* root, int timeoutMs = kVideoWaitMs)
{
    if (!root)
        return true;
    auto arrived = std::make_shared<QSet<const FFmpegWidget*>>();
    QList<QMetaObject::Connection> connections;
    const QList<FFmpegWidget*> windows = root->findChildren<FFmpegWidget*>();
    for (FFmpegWidget* video : windows) {
        connections << QObject::connect(video, &FFmpegWidget::pictureArrived,
                                        [arrived, video]() { arrived->insert(video); });
    }
    const QPointer<QWidget> guard(root);
    const bool all = serveUntil(
        [&]() {
            if (!guard)
                return true;
            for (FFmpegWidget* video : guard->findChildren<FFmpegWidget*>()) {
                if (!video->isVisible() || video->getUrl().isEmpty())
                    continue;
                if (!arrived->contains(video) && video->getStateText().isEmpty())
                    return false;
            }
            return true;
        },
        timeoutMs);
    for (const QMetaObject::Connection& c : connections)
        QObject::disconnect(c);
    return all;
}

class Tour
{
public:
    Tour(FramelessWindow* frame, MainWindow* main, const ScreenshotTour::Settings& settings)
        : m_frame(frame), m_main(main), m_settings(settings)
    {
    }

    void run()
    {
        QDir().mkpath(m_settings.folder);
        m_index.setFileName(m_settings.folder + QStringLiteral("/index.txt"));
        if (!m_index.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) {
            qWarning("screenshots: cannot write %s", qPrintable(m_index.fileName()));
        }
        writeSampleCustomSheet();
        waitForCameras();
        // How the window opened: "maximised <0|1> restore-button <0|1>".
        note(QStringLiteral("window.txt"),
             QStringLiteral("maximised %1 restore-button %2")
                 .arg(m_frame && m_frame->isMaximized() ? 1 : 0)
                 .arg(m_frame && m_frame->titleBar()->restoreButton()->isVisible() ? 1 : 0));

        const int startLanguage = UiHost::instance()->language();
        const int startSkin = UiHost::instance()->skinType();
        const struct
        {
            int value;
            const char* tag;
        } languages[] = {{UiHost::LanguageEnglish, "en"}, {UiHost::LanguageChinese, "zh"}};
        const char* const skins[] = {"default", "black", "gray", "custom"};
        for (const auto& language : languages) {
            if (UiHost::instance()->language() != language.value) {
                UiHost::instance()->setLanguage(language.value);
                UiHost::instance()->writeConfig();
                UiHost::instance()->reTranslate(language.value);
                settle();
                waitForCameras();
            }
            m_languageTag = QLatin1String(language.tag);
            for (int skin = 0; skin < 4; ++skin) {
                if (!m_main)
                    return;
                UiHost::instance()->setSkinType(skin);
                QUIConfig::ReadUIConfig(skin);
                // The palette each skin gives: "<language> <skin> <window colour>".
                note(QStringLiteral("skins.txt"), QStringLiteral("%1 %2 %3")
                                                      .arg(language.value)
                                                      .arg(skin)
                                                      .arg(qApp->palette().color(QPalette::Window).name()));
                const QString tag = QStringLiteral("%1 %2").arg(language.tag, skins[skin]);
                shootWindows(tag, skin == 0);
            }
        }
        // Leave the settings as they were found.
        if (UiHost::instance()->language() != startLanguage) {
            UiHost::instance()->setLanguage(startLanguage);
            UiHost::instance()->reTranslate(startLanguage);
        }
        UiHost::instance()->setSkinType(startSkin);
        QUIConfig::ReadUIConfig(startSkin);
        m_index.close();
        settle();
        // The normal way out: the title bar's close button (ends the process).
        // The settings file goes first, so that its presence afterwards shows
        // the close handler wrote it.
        QFile::remove(AppConfig::ConfigFile);
        if (m_frame)
            m_frame->titleBar()->closeButton()->click();
    }

private:
    void waitForCameras()
    {
        const bool all = serveUntil(
            [this]() {
                FormTabSearch* tab = m_main ? m_main->searchTab() : nullptr;
                if (!tab)
                    return false;
                if (m_settings.cameras > 0)
                    return tab->onlineCount() >= m_settings.cameras;
                return tab->rowCount() > 0;
            },
            m_settings.cameraWaitMs);
        FormTabSearch* tab = m_main ? m_main->searchTab() : nullptr;
        if (!all)
            qWarning("screenshots: %d of %d cameras logged in when the wait ended",
                     tab ? tab->onlineCount() : 0, m_settings.cameras);
        // What the search tab lists, per language: "<language> <online> <rows>".
        note(QStringLiteral("cameras.txt"), QStringLiteral("%1 %2 %3")
                                                .arg(UiHost::instance()->language())
                                                .arg(tab ? tab->onlineCount() : 0)
                                                .arg(tab ? tab->rowCount() : 0));
        // Late login reports and the table's layout.
        settle();
    }

    // One line appended to a record file beside the pictures.
    void note(const QString& file, const QString& line)
    {
        QFile record(m_settings.folder + QLatin1Char('/') + file);
        if (record.open(QIODevice::Append | QIODevice::Text))
            QTextStream(&record) << line << '\n';
    }

    void shoot(const QString& tag, const QString& what)
    {
        settle();
        QScreen* screen = QGuiApplication::primaryScreen();
        const QPixmap picture = screen ? screen->grabWindow(0) : QPixmap();
        const QString name = QStringLiteral("%1.png").arg(++m_count, 3, 10, QLatin1Char('0'));
        const bool saved = picture.save(m_settings.folder + QLatin1Char('/') + name);
        if (!saved)
            qWarning("screenshots: %s not saved", qPrintable(name));
        QTextStream(&m_index) << name << '\t' << tag << '\t' << what << '\n';
        m_index.flush();
    }

    // defaultSkin: also the search tab's pop-ups and windows and the
    // configuration tab's pages for each chosen camera.
    void shootWindows(const QString& tag, bool defaultSkin)
    {
        QTabWidget* tabs = m_main->tabWidget();
        tabs->setCurrentIndex(0);
        shoot(tag, QStringLiteral("main window, search tab"));
        shootSearchTabWindows(tag);
        if (defaultSkin) {
            shootCameraWindows(tag);
            shootLiveView(tag);
        }
        tabs->setCurrentIndex(1);
        shoot(tag, QStringLiteral("main window, configurations tab"));
        if (defaultSkin)
            shootParamPages(tag);
        else
            shootSkinGroups(tag);
        tabs->setCurrentIndex(0);

        // The option menu, its language entry open.
        whenShown([]() { return TitleBar::activeOptionMenu(); },
                  [this, tag](QWidget* w) {
                      auto* menu = qobject_cast<QMenu*>(w);
                      if (menu && !menu->actions().isEmpty()) {
                          menu->setActiveAction(menu->actions().first());
                          if (QMenu* sub = menu->actions().first()->menu())
                              sub->popup(menu->mapToGlobal(
                                  menu->actionGeometry(menu->actions().first()).topRight()));
                      }
                      shoot(tag, QStringLiteral("option menu"));
                      if (menu)
                          menu->close();
                  });
        m_frame->titleBar()->optionButton()->click();
        settle();

        // The skin window (the one of the last round is gone: its host was
        // closed and deleted).
        m_frame->titleBar()->changeSkin();
        FormUiSkin* skin = m_frame->titleBar()->skinWindow();
        if (!skin || skin->window() == m_frame) {
            qWarning("screenshots: the skin window did not open");
        } else {
            serveUntil(
                [skin]() {
                    auto* box = skin->findChild<QComboBox*>(QStringLiteral("comboBox_skinStyle"));
                    return !box || box->count() > 0;
                },
                5000);
            shoot(tag, QStringLiteral("skin window"));
            QPointer<QWidget> host = skin->window();
            host->close();
            TitleBar* bar = m_frame->titleBar();
            serveUntil(
                [bar]() {
                    // Deleted-on-close windows go at the next deferred-delete round.
                    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                    return bar->skinWindow() == nullptr;
                },
                5000);
            settle();
        }

        // A message box of each type.
        const char* const types[] = {"information", "warning", "error", "question"};
        for (int type = 0; type < 4; ++type) {
            whenShown([]() -> QWidget* { return openMessageBox(); },
                      [this, tag, type, types](QWidget* w) {
                          shoot(tag, QStringLiteral("message box, %1").arg(QLatin1String(types[type])));
                          static_cast<QUIMessageBoxDialog*>(w)->okButton()->click();
                      });
            // Texts the program shows in boxes of that kind.
            const QString text =
                type == 1 ? QApplication::translate("TitleBar",
                                                    "The language was not changed: %1 is running. Choose "
                                                    "the language again when it has finished.")
                                .arg(QApplication::translate("FennickApp", "Firmware upgrade"))
                : type == 2 ? QApplication::translate("FormUiSkin", "Configuration failure!")
                            : QApplication::translate("FormUiSkin", "Configuration success!");
            QUIMessageBox::showMessage(QApplication::translate("FormUiSkin", "Vantrel"), text, type, m_main);
            settle();
        }
    }

    // For each chosen camera: a click on it in the configuration tab's
    // device tree, then the first group and every group whose pages depend
    // on the camera's capabilities, then every page whose form is built.
    void shootParamPages(const QString& tag)
    {
        FormTabParam* tab = m_main->paramTab();
        if (!tab)
            return;
        BoxWatch boxes(m_settings.folder);
        const int groups[] = {0, 1, 2, 5, 6, 7, 9};
        for (const ScreenshotTour::Settings::Camera& camera : m_settings.paramCameras) {
            boxes.setWhat(QStringLiteral("the configuration groups of %1").arg(camera.address));
            QTreeWidgetItem* item = nullptr;
            QTreeWidgetItem* root = tab->RootItem();
            for (int i = 0; root && i < root->childCount(); ++i) {
                if (root->child(i)->text(0) == camera.address)
                    item = root->child(i);
            }
            if (item) {
                tab->DeviceTree()->setCurrentItem(item);
                emit tab->DeviceTree()->itemClicked(item, 0);
            } else {
                qWarning("screenshots: camera %s is not in the configuration tab's tree",
                         qPrintable(camera.address));
            }
            // The pages the camera's gates left, every group:
            // "<language> <label> <group>\t<titles>".
            for (int group = 0; group < params::kGroupCount; ++group) {
                QStringList titles;
                QTabWidget* pages = tab->PageTabs(params::Group(group));
                for (int i = 0; pages && i < pages->count(); ++i)
                    titles << pages->tabText(i);
                note(QStringLiteral("pages.txt"), QStringLiteral("%1 %2 %3\t%4")
                                                      .arg(m_languageTag, camera.label)
                                                      .arg(group)
                                                      .arg(titles.join(QLatin1Char('|'))));
            }
            for (int group : groups) {
                QTabWidget* pages = tab->PageTabs(params::Group(group));
                boxes.setWhat(QStringLiteral("the read of %1 on %2")
                                  .arg(pages->tabText(pages->currentIndex()), camera.address));
                tab->GroupTabs()->setCurrentIndex(group);
                waitForPageRead(tab->PageTabs(params::Group(group))->currentWidget());
                shoot(tag, QStringLiteral("configurations tab, %1 camera %2, %3")
                               .arg(camera.label, camera.address, tab->GroupTabs()->tabText(group)));
            }
            shootBuiltPages(tag, camera, boxes);
            // The pages' pop-ups and editors, on the camera that offers
            // every page (else the first chosen one).
            bool popupCamera = camera.label == QLatin1String("every");
            if (!popupCamera && &camera == &m_settings.paramCameras.first()) {
                popupCamera = true;
                for (const ScreenshotTour::Settings::Camera& other : m_settings.paramCameras)
                    popupCamera = popupCamera && other.label != QLatin1String("every");
            }
            if (popupCamera)
                shootPagePopups(tag, camera, boxes);
            tab->GroupTabs()->setCurrentIndex(0);
        }
    }

    // Waits (bounded) until a page's read has ended and its preview, if it
    // has one, shows a picture or its failure.
    void waitForPageRead(QWidget* page)
    {
        auto* form = qobject_cast<CameraForm*>(page);
        if (!form)
            return;
        serveUntil([form]() { return !form->Jobs().IsReadPending() && !form->Watch().IsLoading(); }, kReadWaitMs);
        waitForVideo(form);
    }

    // In a skin other than the default: for the first chosen camera, each
    // group of the configuration tab with the page it opens on, after its
    // read (and its first picture).
    void shootSkinGroups(const QString& tag)
    {
        FormTabParam* tab = m_main->paramTab();
        if (!tab || m_settings.paramCameras.isEmpty())
            return;
        BoxWatch boxes(m_settings.folder);
        const ScreenshotTour::Settings::Camera& camera = m_settings.paramCameras.first();
        QTreeWidgetItem* root = tab->RootItem();
        for (int i = 0; root && i < root->childCount(); ++i) {
            if (root->child(i)->text(0) == camera.address) {
                tab->DeviceTree()->setCurrentItem(root->child(i));
                emit tab->DeviceTree()->itemClicked(root->child(i), 0);
            }
        }
        for (int group = 0; group < tab->GroupTabs()->count(); ++group) {
            QTabWidget* pages = tab->PageTabs(params::Group(group));
            boxes.setWhat(QStringLiteral("the read of %1 on %2")
                              .arg(pages ? pages->tabText(pages->currentIndex()) : QString(), camera.address));
            tab->GroupTabs()->setCurrentIndex(group);
            waitForPageRead(pages ? pages->currentWidget() : nullptr);
            shoot(tag, QStringLiteral("configurations tab, %1 camera %2, %3 / %4")
                           .arg(camera.label, camera.address, tab->GroupTabs()->tabText(group),
                                pages ? pages->tabText(pages->currentIndex()) : QString()));
        }
        tab->GroupTabs()->setCurrentIndex(0);
    }

    // A visible pop-up of the configuration pages (a camera pop-up in a
    // window of its own) that is not in before.
    static CameraPopup* newPopup(const QSet<CameraPopup*>& before)
    {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (!top->isVisible())
                continue;
            for (CameraPopup* popup : top->findChildren<CameraPopup*>()) {
                if (!before.contains(popup) && popup->isVisible())
                    return popup;
            }
        }
        return nullptr;
    }

    static QSet<CameraPopup*> openPopups()
    {
        QSet<CameraPopup*> out;
        for (QWidget* top : QApplication::topLevelWidgets())
            for (CameraPopup* popup : top->findChildren<CameraPopup*>())
                out.insert(popup);
        return out;
    }

    // The pop-ups and editors the pages open, each once it has read and
    // (over video) shows its first picture, then closed: the schedule
    // editor, the week editors, the area and line editors over video, the
    // alarm action editor (also of a voice action, with the voice files),
    // the Wi-Fi scan, the access point's clients, the
    // account's add and modify editors.
    void shootPagePopups(const QString& tag, const ScreenshotTour::Settings::Camera& camera, BoxWatch& boxes)
    {
        FormTabParam* tab = m_main->paramTab();
        using Finder = std::function<QWidget*(QWidget*)>;
        const auto named = [](const char* name) -> Finder {
            return [name](QWidget* form) { return form->findChild<QPushButton*>(QLatin1String(name)); };
        };
        // The account table's modify button of its first row (column 3).
        const Finder firstModify = [](QWidget* form) -> QWidget* {
            auto* table = form->findChild<QAbstractItemView*>();
            return table && table->model() && table->model()->rowCount() > 0
                       ? table->indexWidget(table->model()->index(0, 3))
                       : nullptr;
        };
        const struct
        {
            params::Page page;
            const char* what;
            Finder button;
            const char* close;  // an editor inside the page: its cancel button; else a pop-up window
        } steps[] = {
            {params::Page::Schedule, "schedule editor (schedule 1)", named("pushButton_edit0"), nullptr},
            {params::Page::Trigger, "alarm action editor (action 1)", named("pushButton_edit0"), "pushButton_cancel"},
            {params::Page::Trigger, "alarm action editor with the voice files (action 7)", named("pushButton_edit6"),
             "pushButton_cancel"},
            {params::Page::Motion, "week editor", named("pushButton_time"), nullptr},
            {params::Page::Motion, "motion area editor", named("pushButton_area"), nullptr},
            {params::Page::IO, "week editor", named("pushButton_time"), nullptr},
            {params::Page::Smart, "human and vehicle area editor", named("pushButton_area"), nullptr},
            {params::Page::Lcd, "line editor", named("pushButton_area"), nullptr},
            {params::Page::Pid, "perimeter area editor", named("pushButton_area"), nullptr},
            {params::Page::Face, "face area editor", named("pushButton_area"), nullptr},
            {params::Page::Face, "week editor", named("pushButton_time"), nullptr},
            {params::Page::Wifi, "Wi-Fi scan", named("pushButton_search"), nullptr},
            {params::Page::WifiAp, "access point's clients", named("pushButton_search"), nullptr},
            {params::Page::Account, "add account", named("pushButton_add"), "pushButton_cancel"},
            {params::Page::Account, "modify account (first row)", firstModify, "pushButton_cancel"},
        };
        for (const auto& step : steps) {
            const params::PageRow& row = params::RowOf(step.page);
            ParamForm* form = tab->form(step.page);
            QTabWidget* pages = tab->PageTabs(row.group);
            const int at = form ? pages->indexOf(form) : -1;
            if (at < 0) {
                qWarning("screenshots: page %s is not offered for camera %s: no %s", row.title,
                         qPrintable(camera.address), step.what);
                continue;
            }
            tab->GroupTabs()->setCurrentIndex(int(row.group));
            const int back = pages->currentIndex();
            pages->setCurrentIndex(at);
            if (!form->Jobs().IsReadPending())
                emit form->RequestParam();
            waitForPageRead(form);
            const QString what = QStringLiteral("%1 of %2 on %3").arg(QLatin1String(step.what), pages->tabText(at),
                                                                     camera.address);
            boxes.setWhat(QStringLiteral("the %1").arg(what));
            QWidget* button = step.button(form);
            auto* push = qobject_cast<QAbstractButton*>(button);
            if (!push || !push->isVisible()) {
                qWarning("screenshots: no button for the %s", qPrintable(what));
                continue;
            }
            const QSet<CameraPopup*> before = openPopups();
            push->click();
            if (step.close) {
                // An editor inside the page.
                settle();
                waitForPageRead(form);
                shoot(tag, QStringLiteral("configurations tab, %1 camera %2, %3 / %4, %5")
                               .arg(camera.label, camera.address, tab->GroupTabs()->tabText(int(row.group)),
                                    pages->tabText(at), QLatin1String(step.what)));
                if (auto* cancel = form->findChild<QPushButton*>(QLatin1String(step.close)))
                    cancel->click();
                if (m_frame)
                    m_frame->repaint();
                settle();
            } else {
                CameraPopup* popup = nullptr;
                serveUntil([&]() { return (popup = newPopup(before)) != nullptr; }, 5000);
                if (!popup) {
                    qWarning("screenshots: the %s did not open", qPrintable(what));
                    continue;
                }
                const QPointer<CameraPopup> guard(popup);
                serveUntil([guard]() { return !guard || (!guard->Jobs().IsReadPending() && !guard->Watch().IsLoading()); },
                           kReadWaitMs);
                waitForVideo(popup);
                if (!guard)
                    continue;
                shoot(tag, QStringLiteral("configurations tab, %1 camera %2, %3 / %4, %5")
                               .arg(camera.label, camera.address, tab->GroupTabs()->tabText(int(row.group)),
                                    pages->tabText(at), QLatin1String(step.what)));
                // Its host window (deleted on close) goes with it, and the
                // page under it is painted again before the next picture.
                const QPointer<QWidget> host = guard->window();
                host->close();
                serveUntil(
                    [host]() {
                        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                        return host.isNull() || !host->isVisible();
                    },
                    5000);
                if (m_frame)
                    m_frame->repaint();
                settle();
            }
            // The page reads again once its pop-up closed; the page shown
            // before comes back.
            waitForPageRead(form);
            if (pages->currentIndex() != back) {
                boxes.setWhat(QStringLiteral("the return to %1 on %2").arg(pages->tabText(back), camera.address));
                pages->setCurrentIndex(back);
                waitForPageRead(pages->widget(back));
            }
        }
    }

    // Every page whose form is built (a row of the page table with a
    // factory), each once its read has ended. Each group's page is put back
    // afterwards, so that the camera's remembered positions, and with them
    // the group pictures of the next language, stay as they were.
    void shootBuiltPages(const QString& tag, const ScreenshotTour::Settings::Camera& camera, BoxWatch& boxes)
    {
        FormTabParam* tab = m_main->paramTab();
        for (const params::PageRow& row : params::kPages) {
            if (!row.factory)
                continue;
            const int group = int(row.group);
            ParamForm* form = tab->form(row.page);
            QTabWidget* pages = tab->PageTabs(row.group);
            tab->GroupTabs()->setCurrentIndex(group);
            const int back = pages->currentIndex();
            const int at = form ? pages->indexOf(form) : -1;
            QString title = params::Title(row.title);
            bool read = false;
            if (at < 0) {
                // Not offered to this camera: nothing to picture (pages.txt
                // lists what its groups hold).
                continue;
            } else {
                const QString what = QStringLiteral("the read of %1 on %2").arg(title, camera.address);
                boxes.setWhat(what);
                const int answered = boxes.count();
                // The first page of the tour is also shown while it reads:
                // the label then shows at once instead of after 150 ms.
                static bool loadingShown = false;
                const bool showLoading = !loadingShown;
                if (showLoading)
                    CameraFormJobs::SetLoadingLabelDelay(0);
                pages->setCurrentIndex(at);
                // The tab asks the page to read when it becomes current; a
                // page that already was is asked here.
                if (!form->Jobs().IsReadPending())
                    emit form->RequestParam();
                if (showLoading) {
                    loadingShown = true;
                    QLabel* loading = form->Jobs().LoadingLabel();
                    const bool caught = serveUntil([loading]() { return loading->isVisible(); }, 2000);
                    if (!caught)
                        qWarning("screenshots: the read of %s ended before its loading label showed",
                                 row.title);
                    shoot(tag, QStringLiteral("configurations tab, %1 camera %2, %3 / %4, %5")
                                   .arg(camera.label, camera.address,
                                        tab->GroupTabs()->tabText(group), pages->tabText(at),
                                        caught ? QStringLiteral("loading")
                                               : QStringLiteral("loading (ended before it showed)")));
                    CameraFormJobs::SetLoadingLabelDelay(150);
                }
                read = serveUntil([form]() { return !form->Jobs().IsReadPending() && !form->Watch().IsLoading(); },
                                  kReadWaitMs);
                if (!read)
                    qWarning("screenshots: %s had not ended after %d ms", qPrintable(what), kReadWaitMs);
                if (boxes.count() != answered)
                    read = false;
                title = pages->tabText(at);
            }
            // A page with a preview is shown once its first picture (or the
            // text of a failed opening) is there.
            QString video;
            if (params::HasVideo(row.page) && !waitForVideo(form))
                video = QStringLiteral(", no picture after %1 ms").arg(kVideoWaitMs);
            shoot(tag, QStringLiteral("configurations tab, %1 camera %2, %3 / %4%5%6")
                           .arg(camera.label, camera.address, tab->GroupTabs()->tabText(group), title,
                                read ? QStringLiteral(", read") : QStringLiteral(", not read (boxes.txt)"),
                                video));
            if (pages->currentIndex() != back) {
                // The page shown before reads again; its read (and any box
                // it opens) ends here, not during the next page's.
                boxes.setWhat(QStringLiteral("the return to %1 on %2").arg(pages->tabText(back), camera.address));
                pages->setCurrentIndex(back);
                if (auto* again = qobject_cast<CameraForm*>(pages->widget(back)))
                    serveUntil([again]() { return !again->Jobs().IsReadPending() && !again->Watch().IsLoading(); },
                               kReadWaitMs);
            }
        }
    }

    // Opens the device table's context menu on a row and triggers its entry
    // of that text; opened() runs right after (before any event is served,
    // so it sees the window's first signals). False when the entry was not
    // there.
    bool fromContextMenu(int row, const QString& entry, const std::function<void()>& opened)
    {
        FormTabSearch* tab = m_main->searchTab();
        QTreeView* view = tab->deviceTable();
        const QModelIndex index = tab->model()->index(row, FormTabSearch::ColSn);
        view->scrollTo(index);
        const QPoint pos = view->visualRect(index).center();
        auto found = std::make_shared<bool>(false);
        QPointer<QTimer> waiting = whenShown([]() { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); },
                  [entry, found, opened](QWidget* w) {
                      auto* menu = static_cast<QMenu*>(w);
                      QAction* chosen = nullptr;
                      for (QAction* action : menu->actions()) {
                          if (action->text() == entry)
                              chosen = action;
                      }
                      menu->close();
                      if (chosen) {
                          *found = true;
                          chosen->trigger();
                          opened();
                      }
                  });
        QCursor::setPos(view->viewport()->mapToGlobal(pos));
        QMetaObject::invokeMethod(tab, "contextMenu", Qt::DirectConnection, Q_ARG(QPoint, pos));
        serve(100);
        // No menu came: the action must not run on a later one.
        delete waiting.data();
        if (!*found)
            qWarning("screenshots: the context menu had no entry \"%s\"", qPrintable(entry));
        return *found;
    }

    // Closes a window of the search tab (its frameless host, deleted on
    // close) and waits until it is gone.
    void closeHosted(QWidget* form)
    {
        QPointer<QWidget> host = form->window();
        host->close();
        serveUntil(
            [host]() {
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                return host.isNull();
            },
            5000);
        settle();
    }

    // The row of the first chosen camera (else the first row).
    int cameraRow() const
    {
        FormTabSearch* tab = m_main->searchTab();
        if (m_settings.paramCameras.isEmpty())
            return 0;
        const QString address = m_settings.paramCameras.first().address;
        for (int row = 0; row < tab->rowCount(); ++row) {
            if (tab->model()->index(row, FormTabSearch::ColIp).data().toString() == address)
                return row;
        }
        return 0;
    }

    // The search tab's windows of one camera: the add pop-up (as it opens,
    // then refusing an address with leading zeros), the information window
    // after its load (as a user sees it, then in the staff mode with the
    // system table) and the customization window (staff mode) with each of
    // its tabs after its load.
    void shootCameraWindows(const QString& tag)
    {
        FormTabSearch* tab = m_main->searchTab();
        if (!tab)
            return;
        BoxWatch boxes(m_settings.folder);
        boxes.setWhat(QStringLiteral("the add-device pop-up"));
        QMetaObject::invokeMethod(tab, "on_pushButton_add_clicked", Qt::DirectConnection);
        if (FormParamAddDevice* add = tab->addDevicePopup()) {
            shoot(tag, QStringLiteral("add-device pop-up"));
            if (auto* address = add->findChild<QLineEdit*>(QStringLiteral("lineEdit_startIP")))
                address->setText(QStringLiteral("192.168.002.100"));
            if (auto* button = add->findChild<QPushButton*>(QStringLiteral("pushButton_add")))
                button->click();
            shoot(tag, QStringLiteral("add-device pop-up, the address 192.168.002.100 refused"));
            closeHosted(add);
        } else {
            qWarning("screenshots: the add-device pop-up did not open");
        }

        if (tab->rowCount() == 0)
            return;
        const int row = cameraRow();
        const QString camera = tab->model()->index(row, FormTabSearch::ColIp).data().toString();

        // The talk pop-up of the checked camera, as it opens (nothing is
        // recorded until "OpenTalk").
        if (row >= 0 && row < tab->rowCount()) {
            boxes.setWhat(QStringLiteral("the talk pop-up"));
            tab->model()->setChecked(row, true);
            QMetaObject::invokeMethod(tab, "on_pushButton_talk_clicked", Qt::DirectConnection);
            FormParamTalk* talk = nullptr;
            for (QWidget* top : QApplication::topLevelWidgets())
                if (!talk)
                    talk = top->findChild<FormParamTalk*>();
            if (talk) {
                shoot(tag, QStringLiteral("talk pop-up"));
                closeHosted(talk);
            } else {
                qWarning("screenshots: the talk pop-up did not open");
            }
            tab->model()->setChecked(row, false);
        }
        const bool staff = AppConfig::Administrator;
        for (bool administrator : {false, true}) {
            AppConfig::Administrator = administrator;
            const QString what = QStringLiteral("the information window's load of %1%2")
                                     .arg(camera, administrator ? QStringLiteral(" (staff)") : QString());
            boxes.setWhat(what);
            const int answered = boxes.count();
            auto loaded = std::make_shared<bool>(false);
            QPointer<FormParamInformation> info;
            fromContextMenu(row, QApplication::translate("FormTabSearch", "Information"), [&]() {
                info = tab->informationWindow();
                if (info)
                    QObject::connect(info, &FormParamInformation::LoadFinished, [loaded]() { *loaded = true; });
            });
            if (!info) {
                qWarning("screenshots: the information window did not open");
                continue;
            }
            // A load ends with LoadFinished, or at its first failed read with
            // the box that says so.
            if (!serveUntil(
                    [&]() {
                        return info.isNull() || *loaded || (boxes.count() != answered && !info->IsLoading());
                    },
                    kLoadWaitMs))
                qWarning("screenshots: %s had not ended after %d ms", qPrintable(what), kLoadWaitMs);
            if (!info)
                continue;
            shoot(tag, QStringLiteral("information window, camera %1%2%3")
                           .arg(camera, administrator ? QStringLiteral(", staff mode") : QString(),
                                boxes.count() != answered ? QStringLiteral(", a read failed (boxes.txt)")
                                                          : QString()));
            closeHosted(info);
        }

        // The customization window exists in the staff mode only.
        AppConfig::Administrator = true;
        boxes.setWhat(QStringLiteral("the customization window of %1").arg(camera));
        QPointer<FormParamCustomer> custom;
        auto shown = std::make_shared<QHash<QObject*, int>>();
        fromContextMenu(row, QApplication::translate("FormTabSearch", "Customization"), [&]() {
            custom = tab->customerWindow();
            if (!custom)
                return;
            const QList<FormParamCustomerTab*> tabs = {custom->SysinfoTab(), custom->OemTab(),
                                                       custom->PtzPresetTab()};
            for (FormParamCustomerTab* page : tabs) {
                QObject::connect(page, &FormParamCustomerTab::Shown, [shown, page]() { ++(*shown)[page]; });
            }
        });
        if (custom) {
            const char* const names[] = {"Sysinfo", "OEM", "PtzPreset"};
            for (int index = 0; index < 3 && custom; ++index) {
                auto* page = qobject_cast<FormParamCustomerTab*>(custom->TabWidget()->widget(index));
                custom->TabWidget()->setCurrentIndex(index);
                const QString what =
                    QStringLiteral("the customization window's %1 tab of %2").arg(QLatin1String(names[index]), camera);
                boxes.setWhat(what);
                // The OEM tab shows its list first, then fetches the first file.
                auto* oem = qobject_cast<FormParamCustomerOem*>(page);
                const bool done = serveUntil(
                    [&]() {
                        if (!custom || !page)
                            return true;
                        if (shown->value(page) == 0 || page->IsLoading())
                            return false;
                        return !oem || oem->FileBox()->count() == 0 || !oem->TextEdit()->toPlainText().isEmpty();
                    },
                    kLoadWaitMs);
                if (!done)
                    qWarning("screenshots: %s had not ended after %d ms", qPrintable(what), kLoadWaitMs);
                if (!custom)
                    break;
                shoot(tag, QStringLiteral("customization window, camera %1, %2")
                               .arg(camera, custom->TabWidget()->tabText(index)));
            }
            if (custom)
                closeHosted(custom);
        } else {
            qWarning("screenshots: the customization window did not open");
        }
        AppConfig::Administrator = staff;
    }

    // Checks the rows whose camera serves RTSP (the simulator's first
    // cameras, main-subnet addresses 198.18.1.1 to 198.18.1.<rtspCameras>),
    // or every row with all; unchecks the others.
    void checkRows(bool all)
    {
        FormTabSearch* tab = m_main->searchTab();
        for (int row = 0; row < tab->rowCount(); ++row) {
            const QString ip = tab->model()->index(row, FormTabSearch::ColIp).data().toString();
            bool rtsp = false;
            for (int i = 0; i < m_settings.rtspCameras; ++i)
                rtsp = rtsp || ip == QStringLiteral("198.18.1.%1").arg(i + 1);
            tab->model()->setChecked(row, all || rtsp);
        }
    }

    // Opens the "Video" button's layout menu, shoots it when shoot is set and
    // picks the entry of that layout size. False when the view did not open.
    bool openVideoLayout(const QString& tag, int count, bool shootMenu)
    {
        FormTabSearch* tab = m_main->searchTab();
        auto found = std::make_shared<bool>(false);
        QPointer<QTimer> waiting =
            whenShown([]() { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); },
                      [this, tag, count, shootMenu, found](QWidget* w) {
                          auto* menu = static_cast<QMenu*>(w);
                          QAction* chosen = nullptr;
                          for (QAction* action : menu->actions()) {
                              if (action->property("id").toInt() == count)
                                  chosen = action;
                          }
                          if (shootMenu) {
                              menu->setActiveAction(chosen);
                              shoot(tag, QStringLiteral("search tab, the Video menu"));
                          }
                          menu->close();
                          if (chosen) {
                              *found = true;
                              chosen->trigger();
                          }
                      });
        if (auto* button = tab->findChild<QPushButton*>(QStringLiteral("pushButton_videoWin")))
            QCursor::setPos(button->mapToGlobal(button->rect().center()));
        QMetaObject::invokeMethod(tab, "on_pushButton_videoWin_clicked", Qt::DirectConnection);
        serve(100);
        delete waiting.data();
        if (!*found || !tab->videoView()) {
            qWarning("screenshots: the live view did not open with %d windows", count);
            return false;
        }
        return true;
    }

    // Waits (bounded) until every window given an address shows a picture
    // or the state text of a failed opening, then a moment for the paint.
    void waitForPictures(FormParamVideoView* view, int windows)
    {
        Q_UNUSED(windows);
        if (!waitForVideo(view))
            qWarning("screenshots: not every live-view window showed a picture or a state after %d ms", kVideoWaitMs);
        settle();
    }

    // The live view: the "Video" menu, 2x2 with the RTSP cameras playing
    // (the first window focused), then 5x5 with every camera, where those
    // without RTSP show "Connection failed" and one RTSP camera, given a
    // wrong password, "Authentication failed".
    void shootLiveView(const QString& tag)
    {
        FormTabSearch* tab = m_main->searchTab();
        if (!tab || tab->rowCount() == 0 || m_settings.rtspCameras <= 0)
            return;
        BoxWatch boxes(m_settings.folder);
        boxes.setWhat(QStringLiteral("the live view"));
        const QString videoType = AppConfig::VideoType;

        checkRows(false);
        if (openVideoLayout(tag, 4, true)) {
            FormParamVideoView* view = tab->videoView();
            waitForPictures(view, 4);
            // The focus frame shows in the active window only.
            view->window()->activateWindow();
            serveUntil([view]() { return view->window()->isActiveWindow(); }, 2000);
            view->windows().first()->setFocus(Qt::OtherFocusReason);
            shoot(tag, QStringLiteral("live view 2x2, %1 RTSP cameras playing, the first focused")
                           .arg(m_settings.rtspCameras));
            closeHosted(view);
        }

        checkRows(true);
        if (openVideoLayout(tag, 25, false)) {
            FormParamVideoView* view = tab->videoView();
            // The last RTSP camera's window asks with a wrong password.
            VideoFFmpeg* manager = VideoFFmpeg::Instance();
            QList<QString> urls = manager->getUrls();
            const QString host = QStringLiteral("198.18.1.%1").arg(m_settings.rtspCameras);
            QString wrongAt;
            for (int i = 0; i < urls.size() && i < view->windows().size(); ++i) {
                QUrl url(urls.at(i));
                if (urls.at(i).isEmpty() || url.host() != host)
                    continue;
                url.setPassword(QStringLiteral("wrong-password"));
                urls[i] = url.toString();
                manager->setUrls(urls);
                view->windows().at(i)->restart(urls.at(i), 0);
                wrongAt = QString::number(i + 1);
                break;
            }
            waitForPictures(view, FormParamVideoView::kWindowCount);
            shoot(tag, QStringLiteral("live view 5x5, every camera; those without RTSP fail to connect, window %1 "
                                      "has a wrong password")
                           .arg(wrongAt.isEmpty() ? QStringLiteral("(none)") : wrongAt));
            closeHosted(view);
        }
        for (int row = 0; row < tab->rowCount(); ++row)
            tab->model()->setChecked(row, false);
        AppConfig::VideoType = videoType;
    }

    // The device table's context menu on the second row, its "Copy"
    // submenu open, and the failed-device pop-up for three cameras.
    void shootSearchTabWindows(const QString& tag)
    {
        FormTabSearch* tab = m_main->searchTab();
        if (!tab)
            return;
        QTreeView* view = tab->deviceTable();
        const int row = tab->rowCount() > 1 ? 1 : 0;
        const QPoint pos = view->visualRect(tab->model()->index(row, FormTabSearch::ColSn)).center();
        whenShown([]() { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); },
                  [this, tag](QWidget* w) {
                      auto* menu = static_cast<QMenu*>(w);
                      for (QAction* action : menu->actions()) {
                          if (QMenu* sub = action->menu()) {
                              menu->setActiveAction(action);
                              sub->popup(menu->mapToGlobal(menu->actionGeometry(action).topRight()));
                          }
                      }
                      shoot(tag, QStringLiteral("search tab, context menu"));
                      menu->close();
                  });
        QCursor::setPos(view->viewport()->mapToGlobal(pos));
        QMetaObject::invokeMethod(tab, "contextMenu", Qt::DirectConnection, Q_ARG(QPoint, pos));
        settle();

        // Stored result codes of four cameras, as a failed batch write
        // leaves them (the last one not written because its own record
        // could not be read first); the controller's report opens the
        // pop-up.
        DeviceObjectList failed;
        const quint32 codes[] = {0x81F03, 0x80008F04u, 0x81F04, kZvkNotReadBeforeWrite};
        for (const QSharedPointer<DeviceObject>& object : theApp.Objects()) {
            if (failed.size() == 4)
                break;
            object->SetConfigStatusInfo(int(codes[failed.size()]));
            object->SetReadBeforeWriteCode(int(ZVK_ERR_TRANSPORT_TIMEOUT));
            failed.append(object);
        }
        emit theApp.ShowConfigureStatus(failed);
        if (FormPopConfigure* popup = m_main->configureStatusPopup()) {
            shoot(tag, QStringLiteral("failed-device pop-up"));
            closeHosted(popup);
        } else {
            qWarning("screenshots: the failed-device pop-up did not open");
        }
        for (const QSharedPointer<DeviceObject>& object : failed)
            object->SetConfigStatusInfo(0);
    }

    QPointer<FramelessWindow> m_frame;
    QPointer<MainWindow> m_main;
    ScreenshotTour::Settings m_settings;
    QFile m_index;
    int m_count = 0;
    QString m_languageTag;
};

}  // namespace

ScreenshotTour::Settings ScreenshotTour::parseArguments(const QStringList& arguments,
                                                        QStringList* programArguments, QString* error)
{
    Settings settings;
    QStringList rest;
    auto fail = [&](const QString& text) {
        if (error)
            *error = text;
        if (programArguments)
            *programArguments = rest;
        return settings;
    };
    if (!arguments.isEmpty())
        rest.append(arguments.first());
    for (int i = 1; i < arguments.size(); ++i) {
        const QString& arg = arguments.at(i);
        QString text;
        auto value = [&]() {
            if (i + 1 >= arguments.size())
                return false;
            text = arguments.at(++i);
            return true;
        };
        auto number = [&](int low, int high, int* out) {
            bool ok = false;
            const int n = text.toInt(&ok);
            if (!ok || n < low || n > high)
                return false;
            *out = n;
            return true;
        };
        if (arg == QLatin1String("--out")) {
            if (!value() || text.isEmpty())
                return fail(QStringLiteral("--out needs a folder"));
            settings.folder = text;
        } else if (arg == QLatin1String("--cameras")) {
            if (!value() || !number(0, 1 << 20, &settings.cameras))
                return fail(QStringLiteral("--cameras needs a number"));
        } else if (arg == QLatin1String("--rtsp-cameras")) {
            if (!value() || !number(0, 250, &settings.rtspCameras))
                return fail(QStringLiteral("--rtsp-cameras needs a number from 0 to 250"));
        } else if (arg == QLatin1String("--param-cameras")) {
            if (!value())
                return fail(QStringLiteral("--param-cameras needs a list"));
            for (const QString& entry : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
                const int equals = entry.indexOf(QLatin1Char('='));
                if (equals <= 0 || equals == entry.size() - 1)
                    return fail(QStringLiteral("--param-cameras: '%1' is not LABEL=ADDRESS").arg(entry));
                settings.paramCameras.append({entry.left(equals), entry.mid(equals + 1)});
            }
        } else {
            rest.append(arg);
        }
    }
    if (settings.folder.isEmpty())
        return fail(QStringLiteral("--out is required"));
    if (error)
        error->clear();
    if (programArguments)
        *programArguments = rest;
    return settings;
}

void ScreenshotTour::start(FramelessWindow* frame, MainWindow* main, const Settings& settings)
{
    QTimer::singleShot(0, [frame, main, settings]() {
        Tour tour(frame, main, settings);
        tour.run();
    });
}
