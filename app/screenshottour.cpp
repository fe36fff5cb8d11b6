/*
 * Drives the running program through two languages and four skins, opens its tabs, menus and
 * pop-ups, and saves a numbered picture of the whole screen after each step. Control starts in a
 * queued call, goes through the rounds in run() and ends at the close button, serving events in
 * nested loops so that the windows keep working meanwhile. Whatever may block its caller, such as
 * a menu or message box, needs a polling watcher armed beforehand, which takes the picture and
 * closes it. The picture counter, the open index file and the language tag are shared by all
 * rounds, and text records beside the pictures note what the program showed.
 */
#include "screenshottour.h"

#include "fennick/appconfig.h"
#include "fennick/fennickapp.h"
#include "params/formtabparam.h"
#include "search/formpopconfigure.h"
#include "search/formtabsearch.h"
#include "ui/formuiskin.h"
#include "ui/framelesswindow.h"
#include "shell/mainwindow.h"
#include "ui/quiconfig.h"
#include "ui/quimessagebox.h"
#include "ui/titlebar.h"
#include "ui/uihost.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QMenu>
#include <QPalette>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTextStream>
#include <QTreeView>
#include <QTimer>
#include <QTreeWidget>

#include <functional>
#include <memory>

namespace {

// Serves events for the given time.
void serve(int ms)
{
    // The loop is the timer's context object, so the quit cannot reach a loop that is already
    // gone.
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Serves events until the condition holds or the time is up.
bool serveUntil(const std::function<bool()>& condition, int timeoutMs)
{
    // The condition is tested before any event is served, so one that already holds returns at
    // once. Time is checked between slices of 50 ms: a limit of 5000 ms can end somewhat later
    // than that.
    QElapsedTimer waited;
    waited.start();
    while (!condition()) {
        if (waited.elapsed() > timeoutMs)
            return condition();
        serve(50);
    }
    return true;
}

// Runs action once the finder returns a widget (polled every 50 ms, at most
// 10 s), while the caller sits in a modal loop of its own.
void whenShown(std::function<QWidget*()> finder, std::function<void(QWidget*)> action)
{
    // Arm this before the call that opens the widget: that call may not return until action has
    // closed it. The timer has no parent and lives until its own callback disposes of it.
    auto* timer = new QTimer;
    auto started = std::make_shared<QElapsedTimer>();
    started->start();
    QObject::connect(timer, &QTimer::timeout, [timer, started, finder, action]() {
        QWidget* w = finder();
        if (!w && started->elapsed() < 10000)
            return;
        // Stopped before action runs, because action serves events itself and a live timer would
        // start it a second time. The deletion is deferred since this code runs inside the timer's
        // own signal. After 10 s without a widget the timer goes in the same way, and action is
        // not called.
        timer->stop();
        timer->deleteLater();
        if (w)
            action(w);
    });
    timer->start(50);
}

// The dialog may sit inside another top-level window, so both it and that window must be visible.
// This passes over boxes of earlier rounds that are hidden but not yet deleted.
QUIMessageBoxDialog* openMessageBox()
{
    for (QWidget* w : QApplication::allWidgets()) {
        auto* dialog = qobject_cast<QUIMessageBoxDialog*>(w);
        if (dialog && dialog->isVisible() && dialog->window()->isVisible())
            return dialog;
    }
    return nullptr;
}

// The sample custom sheet: the black sheet in blue and amber.
bool writeSampleCustomSheet()
{
    QFile black(QStringLiteral(":/qss/black.css"));
    if (!black.open(QIODevice::ReadOnly))
        return false;
    QString sheet = QString::fromUtf8(black.readAll());
    // The swaps run one after another over the whole sheet, so no new colour may equal an old
    // colour further down the list, or it would be replaced twice. "#444444" becomes "#22364F",
    // which no later pair looks for.
    const char* const swaps[][2] = {{"#DCDCDC", "#F2F5FA"}, {"#444444", "#22364F"}, {"#242424", "#10243A"},
                                    {"#484848", "#2E4D73"}, {"#383838", "#243C5C"}, {"#646464", "#3D6899"},
                                    {"#525252", "#335880"}, {"#46A9FF", "#FFB347"}};
    for (const auto& swap : swaps)
        sheet.replace(QLatin1String(swap[0]), QLatin1String(swap[1]), Qt::CaseInsensitive);
    // Opening a file for writing does not create its folder, hence the mkpath first. A sheet
    // already at this path is replaced.
    const QString path = UiHost::customSkinPath();
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    out.write(sheet.toUtf8());
    return true;
}

// One tour, run once. It lives on the stack of the queued call in start(), and its callbacks
// capture this, so they have to finish before run() returns.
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
        // Failure to open the index is reported but does not stop the tour.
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

        // Kept for the restore after the rounds, which change both values.
        const int startLanguage = UiHost::instance()->language();
        const int startSkin = UiHost::instance()->skinType();
        const struct
        {
            int value;
            const char* tag;
        } languages[] = {{UiHost::LanguageEnglish, "en"}, {UiHost::LanguageChinese, "zh"}};
        const char* const skins[] = {"default", "black", "gray", "custom"};
        for (const auto& language : languages) {
            // A language already in use is not switched to, nor are the cameras awaited again.
            // Started in English, cameras.txt gets two lines, one before the rounds and one after
            // the switch to Chinese; started in Chinese it gets three.
            if (UiHost::instance()->language() != language.value) {
                UiHost::instance()->setLanguage(language.value);
                UiHost::instance()->writeConfig();
                UiHost::instance()->reTranslate(language.value);
                serve(500);
                waitForCameras();
            }
            m_languageTag = QLatin1String(language.tag);
            for (int skin = 0; skin < 4; ++skin) {
                // Events were served since the last check, so the main window may have been
                // destroyed; the guarded pointer is then null and the tour stops.
                if (!m_main)
                    return;
                UiHost::instance()->setSkinType(skin);
                // Applied before the note below, which reads the palette of the application as it
                // is now.
                QUIConfig::ReadUIConfig(skin);
                // The palette each skin gives: "<language> <skin> <window colour>".
                note(QStringLiteral("skins.txt"), QStringLiteral("%1 %2 %3")
                                                      .arg(language.value)
                                                      .arg(skin)
                                                      .arg(qApp->palette().color(QPalette::Window).name()));
                // Gives for example "en default" or "zh custom", the second column of the index.
                const QString tag = QStringLiteral("%1 %2").arg(language.tag, skins[skin]);
                // The parameter pages are taken with the first skin alone, so once per language
                // rather than four times.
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
        // Closed before the click below, since the process may end without returning here.
        m_index.close();
        serve(300);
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
        // With a camera count set, that many must be online; with 0, one listed row is enough. For
        // a count of 3 with 2 online, the wait runs its full time, warns "2 of 3" and the tour
        // goes on.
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
        // Looked up afresh, as the window may have gone during the wait.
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
        serve(1000);
    }

    // One line appended to a record file beside the pictures.
    void note(const QString& file, const QString& line)
    {
        // Opened for appending, unlike the index, which is emptied at the start: a second tour
        // into the same folder adds its lines after the earlier ones. The temporary stream writes
        // its text out as it is destroyed, before the file closes.
        QFile record(m_settings.folder + QLatin1Char('/') + file);
        if (record.open(QIODevice::Append | QIODevice::Text))
            QTextStream(&record) << line << '\n';
    }

    void shoot(const QString& tag, const QString& what)
    {
        // Time for the last change to be painted before the screen is read.
        serve(300);
        QScreen* screen = QGuiApplication::primaryScreen();
        // Window 0 means the whole screen, so menus and pop-ups, which are windows of their own,
        // are in the picture. Without a screen the pixmap is null and the save below fails.
        const QPixmap picture = screen ? screen->grabWindow(0) : QPixmap();
        // Counted up first and padded to three digits: the first picture is 001.png, the twelfth
        // 012.png. The number is used up even when saving fails, and the index still gets its
        // line.
        const QString name = QStringLiteral("%1.png").arg(++m_count, 3, 10, QLatin1Char('0'));
        const bool saved = picture.save(m_settings.folder + QLatin1Char('/') + name);
        if (!saved)
            qWarning("screenshots: %s not saved", qPrintable(name));
        QTextStream(&m_index) << name << '\t' << tag << '\t' << what << '\n';
        // Flushed per picture, so the index is complete up to the last one if the process ends
        // early.
        m_index.flush();
    }

    // Needs the frame and the main window alive. It leaves the first tab selected before the menus
    // and dialogs, so they appear over the same background in each round.
    void shootWindows(const QString& tag, bool withPages)
    {
        QTabWidget* tabs = m_main->tabWidget();
        tabs->setCurrentIndex(0);
        shoot(tag, QStringLiteral("main window, search tab"));
        shootSearchTabWindows(tag);
        tabs->setCurrentIndex(1);
        shoot(tag, QStringLiteral("main window, configurations tab"));
        if (withPages)
            shootParamPages(tag);
        tabs->setCurrentIndex(0);

        // The option menu, its language entry open.
        whenShown([]() { return TitleBar::activeOptionMenu(); },
                  [this, tag](QWidget* w) {
                      auto* menu = qobject_cast<QMenu*>(w);
                      if (menu && !menu->actions().isEmpty()) {
                          menu->setActiveAction(menu->actions().first());
                          // The submenu opens at the top right corner of its entry, converted from
                          // menu to screen coordinates.
                          if (QMenu* sub = menu->actions().first()->menu())
                              sub->popup(menu->mapToGlobal(
                                  menu->actionGeometry(menu->actions().first()).topRight()));
                      }
                      shoot(tag, QStringLiteral("option menu"));
                      if (menu)
                          menu->close();
                  });
        // The watcher above is already armed, because the click may not return until the menu has
        // closed.
        m_frame->titleBar()->optionButton()->click();
        serve(200);

        // The skin window (the one of the last round is gone: its host was
        // closed and deleted).
        m_frame->titleBar()->changeSkin();
        FormUiSkin* skin = m_frame->titleBar()->skinWindow();
        // A skin page embedded in the frame would report the frame as its window, and closing that
        // below would close the program's main window.
        if (!skin || skin->window() == m_frame) {
            qWarning("screenshots: the skin window did not open");
        } else {
            serveUntil(
                [skin]() {
                    // Waits for the style list to be filled; where no such box exists there is
                    // nothing to wait for.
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
            serve(200);
        }

        // A message box of each type.
        const char* const types[] = {"information", "warning", "error", "question"};
        for (int type = 0; type < 4; ++type) {
            // One watcher per box, armed before showMessage. Its click on OK closes the box and
            // lets that call return, so the four boxes come one at a time.
            whenShown([]() -> QWidget* { return openMessageBox(); },
                      [this, tag, type, types](QWidget* w) {
                          shoot(tag, QStringLiteral("message box, %1").arg(QLatin1String(types[type])));
                          static_cast<QUIMessageBoxDialog*>(w)->okButton()->click();
                      });
            // Texts the program shows in boxes of that kind.
            const QString text =
                type == 1 ? QApplication::translate(
                                "TitleBar", "The device is upgrading. The changes will take effect after the next restart!")
                : type == 2 ? QApplication::translate("FormUiSkin", "Configuration failure!")
                            : QApplication::translate("FormUiSkin", "Configuration success!");
            QUIMessageBox::showMessage(QApplication::translate("FormUiSkin", "Vantrel"), text, type, m_main);
            serve(200);
        }
    }

    // For each chosen camera: a click on it in the configuration tab's
    // device tree, then the first group and every group whose pages depend
    // on the camera's capabilities.
    void shootParamPages(const QString& tag)
    {
        FormTabParam* tab = m_main->paramTab();
        if (!tab)
            return;
        const int groups[] = {0, 1, 2, 5, 6, 7, 9};
        for (const ScreenshotTour::Settings::Camera& camera : m_settings.paramCameras) {
            QTreeWidgetItem* item = nullptr;
            QTreeWidgetItem* root = tab->rootItem();
            // Top-level cameras are matched by the text of column 0; the last match counts if an
            // address is listed twice.
            for (int i = 0; root && i < root->childCount(); ++i) {
                if (root->child(i)->text(0) == camera.address)
                    item = root->child(i);
            }
            if (item) {
                tab->deviceTree()->setCurrentItem(item);
                // Setting the current item does not emit itemClicked, so the signal is sent by
                // hand for the handlers that load a camera on a click.
                emit tab->deviceTree()->itemClicked(item, 0);
            } else {
                qWarning("screenshots: camera %s is not in the configuration tab's tree",
                         qPrintable(camera.address));
            }
            for (int group : groups) {
                tab->groupTabs()->setCurrentIndex(group);
                // The pages the camera's gates left: "<language> <label> <group>\t<titles>".
                QStringList titles;
                // The same number serves as tab index and as params::Group value, so the two must
                // keep the same order.
                QTabWidget* pages = tab->pageTabs(params::Group(group));
                for (int i = 0; i < pages->count(); ++i)
                    titles << pages->tabText(i);
                note(QStringLiteral("pages.txt"), QStringLiteral("%1 %2 %3\t%4")
                                                      .arg(m_languageTag, camera.label)
                                                      .arg(group)
                                                      .arg(titles.join(QLatin1Char('|'))));
                shoot(tag, QStringLiteral("configurations tab, %1 camera %2, %3")
                               .arg(camera.label, camera.address, tab->groupTabs()->tabText(group)));
            }
            // Back to the first group, so that the next camera is clicked from the same starting
            // point.
            tab->groupTabs()->setCurrentIndex(0);
        }
    }

    // The device table's context menu on the second row, its "Copy"
    // submenu open, and the failed-device pop-up for three cameras.
    void shootSearchTabWindows(const QString& tag)
    {
        FormTabSearch* tab = m_main->searchTab();
        if (!tab)
            return;
        QTreeView* view = tab->deviceTable();
        // The second row if there are at least two, otherwise the first.
        const int row = tab->rowCount() > 1 ? 1 : 0;
        const QPoint pos = view->visualRect(tab->model()->index(row, FormTabSearch::ColSn)).center();
        // Armed before the menu is asked for, as in shootWindows().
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
        // visualRect gives viewport coordinates, so the viewport does the conversion. The cursor
        // is put on the row as a real right click would have it.
        QCursor::setPos(view->viewport()->mapToGlobal(pos));
        // Called by name, so contextMenu must stay invokable with a single QPoint; a mismatch
        // shows up at run time, not when building. The direct connection runs it inside this call.
        QMetaObject::invokeMethod(tab, "contextMenu", Qt::DirectConnection, Q_ARG(QPoint, pos));
        serve(200);

        // Stored result codes of three cameras, as a failed batch write
        // leaves them; the controller's report opens the pop-up.
        DeviceObjectList failed;
        const quint32 codes[] = {0x81F03, 0x80008F04u, 0x81F04};
        for (const QSharedPointer<DeviceObject>& object : theApp.Objects()) {
            if (failed.size() == 3)
                break;
            // The size of the list is the index of the next code, and the check above stops at 3,
            // the length of the array. With two cameras the first two codes are used. 0x80008F04
            // does not fit a signed int and is stored as -2147447036.
            object->SetConfigStatusInfo(int(codes[failed.size()]));
            failed.append(object);
        }
        emit theApp.ShowConfigureStatus(failed);
        // Looked for straight after the emit, so the main window must have handled the report by
        // the time the emit returns.
        if (FormPopConfigure* popup = m_main->configureStatusPopup()) {
            shoot(tag, QStringLiteral("failed-device pop-up"));
            QPointer<QWidget> host = popup->window();
            host->close();
            serveUntil(
                [host]() {
                    // Qt holds back a deleteLater until control returns to the loop level it was
                    // asked at, and the loops in serve() are deeper. Without this explicit call
                    // the closed window would stay for the whole 5 s.
                    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                    return host.isNull();
                },
                5000);
        } else {
            qWarning("screenshots: the failed-device pop-up did not open");
        }
        // Clears the made-up codes, so that later pictures do not show these cameras as failed.
        for (const QSharedPointer<DeviceObject>& object : failed)
            object->SetConfigStatusInfo(0);
    }

    // Guarded pointers: the tour does not own the windows, and either can go while events are
    // served.
    QPointer<FramelessWindow> m_frame;
    QPointer<MainWindow> m_main;
    ScreenshotTour::Settings m_settings;
    QFile m_index;
    // Runs on through all languages and skins, so picture names do not repeat within a tour.
    int m_count = 0;
    // Goes into pages.txt; picture tags carry the language themselves.
    QString m_languageTag;
};

}  // namespace

void ScreenshotTour::start(FramelessWindow* frame, MainWindow* main, const Settings& settings)
{
    // Returns at once; the tour begins when the event loop next runs and then occupies this
    // callback to its end. The settings are copied, but the two windows are plain pointers here
    // and must live until the callback starts.
    QTimer::singleShot(0, [frame, main, settings]() {
        Tour tour(frame, main, settings);
        tour.run();
    });
}
