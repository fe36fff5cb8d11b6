// The search tab's batch tools on its real widgets (offscreen, fake device
// library): the broadcast tools' questions and messages, the Status texts of
// their reports, the context menu's single reset, the upgrade's package
// choice, drag and drop, and the pop-ups they open.
#include "batch_support.h"

#include "search/batchjobs.h"
#include "search/firmwarepackage.h"
#include "search/formparamipconfig.h"
#include "search/formparampassword.h"
#include "search/formparamtalk.h"
#include "search/formtabsearch.h"

#include "fennick/appconfig.h"
#include "fennick/cameralanes.h"
#include "ui/quimessagebox.h"
#include "video/audiocapture.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>

#include <gtest/gtest.h>

#include <memory>
#include <thread>

namespace {

// A tab over the controller's cameras, fed its reports as the main window
// would feed them.
struct Tab
{
    // Held by reference, so the controller must outlive the tab. Each test declares its Controller
    // first, and locals are destroyed in reverse order.
    Controller& c;
    // Held by pointer so that a test can end the tab early with tab.reset() and then look at the
    // controller it leaves behind.
    std::unique_ptr<FormTabSearch> tab;
    QTemporaryDir settings;

    // The configuration path is set before the tab is constructed, so whatever the tab does with
    // that file stays in this test's temporary directory.
    explicit Tab(Controller& controller) : c(controller)
    {
        AppConfig::ConfigFile = settings.filePath("config.ini");
        tab = std::make_unique<FormTabSearch>(nullptr, &c.app);
        // With the tab as context object the connection ends in ~QObject, which runs after the
        // tab's own destructor body. A result delivered in between still reaches the lambda.
        // reset() stores null in the pointer before it deletes, so the test for tab catches that
        // case.
        QObject::connect(&c.app, &FennickApp::FactoryResult, tab.get(),
                         [this](QString mac, int step, int state, QString hex) {
                             // As the main window does: a result that arrives
                             // while the tab is being taken down goes nowhere.
                             if (tab)
                                 tab->OnFactoryResult(mac, step, state, hex);
                         });
    }
    ~Tab()
    {
        // Members are destroyed in reverse order, which would remove the settings directory before
        // the tab. Ending the tab here keeps the directory in place until the tab has gone.
        tab.reset();
        // The path is static, so it is cleared to keep a later test from inheriting a directory
        // that no longer exists.
        AppConfig::ConfigFile.clear();
    }
    void rows(std::initializer_list<int> cameras)
    {
        for (int n : cameras)
            tab->OnSearchResult(MacOf(n));
    }
    // Sets the check mark in the model and adds to what is checked already: check({3}) followed by
    // check({1, 2}) leaves three rows checked. The rows must have been added with rows() first. A
    // failed ASSERT_GE leaves only this helper, and the test itself goes on.
    void check(std::initializer_list<int> cameras)
    {
        for (int n : cameras) {
            const int row = tab->rowOfMac(MacOf(n));
            ASSERT_GE(row, 0) << n;
            tab->model()->setData(tab->model()->index(row, FormTabSearch::ColIndex), Qt::Checked, Qt::CheckStateRole);
        }
    }
    // A camera without a row gives an empty string, so a comparison with an expected text fails
    // instead of reading an invalid row.
    QString status(int n) const
    {
        const int row = tab->rowOfMac(MacOf(n));
        return row < 0 ? QString()
                       : tab->model()->index(row, FormTabSearch::ColStatus).data().toString();
    }
    // Looks for QAbstractButton, the common base, because the tools are QPushButtons while the
    // package chooser is a QToolButton. click() runs the connected slots before it returns, so
    // boxes they open directly are already answered by then.
    void click(const char* name)
    {
        auto* b = tab->findChild<QAbstractButton*>(QLatin1String(name));
        ASSERT_TRUE(b) << name;
        b->click();
    }
    // Opens the batch password pop-up with password typed in both fields
    // (null when it did not open).
    FormParamPassword* typePassword(const QString& password)
    {
        click("pushButton_batchSetPassword");
        FormParamPassword* pw = tab->passwordPopup();
        if (pw) {
            pw->findChild<QLineEdit*>("lineEdit_password")->setText(password);
            pw->findChild<QLineEdit*>("lineEdit_verifyPassword")->setText(password);
        }
        return pw;
    }
    // Opens the context menu on camera's row and chooses entry.
    void chooseFromMenu(int camera, const QString& entry)
    {
        // The position comes from the view's layout, so tests that use the menu show the tab
        // first.
        QTreeView* view = tab->deviceTable();
        const QModelIndex index = tab->model()->index(tab->rowOfMac(MacOf(camera)), 1);
        const QPoint pos = view->visualRect(index).center();
        // Armed before the menu is opened: should the call below block until the menu closes, the
        // timer still fires from the menu's own event loop. If no popup is active after 50 ms,
        // nothing is chosen.
        QTimer::singleShot(50, [entry] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu)
                return;
            for (QAction* a : menu->actions()) {
                if (a->text() == entry) {
                    // The menu is closed before the action runs, so a question the action asks
                    // does not open beneath an active popup. The return then leaves the loop
                    // without touching the menu's actions again.
                    menu->close();
                    a->trigger();
                    return;
                }
            }
            // Without a matching entry the menu is closed all the same, or it would stay open and
            // could hold up the test.
            menu->close();
        });
        // Called by name through the meta-object system, so contextMenu has to remain a slot or
        // invokable method taking one QPoint. Tab and test share a thread, so the call is direct
        // and returns after contextMenu has finished.
        QMetaObject::invokeMethod(tab.get(), "contextMenu", Q_ARG(QPoint, pos));
    }
    // The end of camera's single reboot or reset (its result shown).
    bool singleCommandEnded(int camera)
    {
        // Also true at once when no command was running, for example after a refused one, so
        // callers check the Status text or the boxes as well.
        return WaitFor([&] { return !tab->singleCommandRunning(MacOf(camera)); });
    }
    // Null when no child has both this name and this type.
    template <class W>
    W* widget(const char* name) const
    {
        return tab->findChild<W*>(QLatin1String(name));
    }
};

}  // namespace

// The rows are added as 3, 1, 2 while the sends are expected as 1, 2, 3, so the order has to come
// from the addresses and not from the table.
TEST(TabBatch, BroadcastToolsAskThenSendInMacOrderAndShowEachOutcome)
{
    Controller c(3);
    // Only camera 2's broadcast fails. Camera 3 comes after it and must still be sent, so one
    // failure does not end the run.
    c.sdk.broadcastResult[MacOf(2).toStdString()] = ZVK_ERR_NO_CONNECTION;
    Tab t(c);
    t.rows({3, 1, 2});
    t.check({3, 1, 2});
    BoxAnswerer answer;
    t.click("pushButton_batchReboot");
    // Jobs are looked up by number: in these tests 9 is the reboot, 8 the reset and 1 the upgrade.
    ASSERT_TRUE(t.tab->batchJob(9));
    ASSERT_TRUE(t.tab->batchJob(9)->wait(5000));
    // The worker's end does not mean that its reports are shown, so the event loop runs until the
    // last camera's text appears. Cameras 1 and 2 come earlier in the order and can then be
    // compared directly.
    ASSERT_TRUE(WaitFor([&] { return t.status(3) == QStringLiteral("Rebooting..."); }));
    EXPECT_EQ(answer.texts(), QStringList({"Warning/Do you want to reboot?"}));
    EXPECT_EQ(t.status(1), QStringLiteral("Rebooting..."));
    EXPECT_EQ(t.status(2), QStringLiteral("Reboot failed!"));
    const std::vector<BatchSdk::Sent> sent = c.sdk.sent();
    ASSERT_EQ(sent.size(), 3u);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(QString::fromStdString(sent[std::size_t(i)].mac), MacOf(i + 1));
    // The cameras' checked flags were not touched.
    EXPECT_FALSE(c.app.QueryObject(MacOf(1))->IsChecked());
}

TEST(TabBatch, NothingCheckedRunningJobAndNoAnswer)
{
    Controller c(2);
    Tab t(c);
    t.rows({1, 2});
    {
        // The question comes first, then "Please check the device!".
        BoxAnswerer answer;
        t.click("pushButton_batchReset");
        // Gives a box opened from the event loop time to appear before the list is compared, so
        // that an extra box would be noticed too.
        QTest::qWait(20);
        EXPECT_EQ(answer.texts(), QStringList({"Warning/Do you want to reset?",
                                               "ERROR/Please check the device!"}));
    }
    {
        // Built with false, it answers the question with no; the other tests use the default,
        // which lets the tool go on.
        BoxAnswerer no(false);
        t.check({1});
        t.click("pushButton_batchReset");
        QTest::qWait(20);
        EXPECT_EQ(no.texts(), QStringList({"Warning/Do you want to reset?"}));
        EXPECT_TRUE(c.sdk.sent().empty());
    }
    {
        // A second reboot while the first runs is refused; reset starts.
        c.sdk.broadcastMs = 200;
        BoxAnswerer answer;
        t.click("pushButton_batchReboot");
        t.click("pushButton_batchReboot");
        t.click("pushButton_batchReset");
        // The refusal stands third because the question is asked before the running job is looked
        // at: the second reboot is confirmed first and only then turned down.
        EXPECT_EQ(answer.texts(),
                  QStringList({"Warning/Do you want to reboot?", "Warning/Do you want to reboot?",
                               "Warning/Last task not completed!", "Warning/Do you want to reset?"}));
        EXPECT_TRUE(t.tab->batchJob(8)->isRunning() || !c.sdk.sent().empty());
    }
    // The tab's end stops and waits for its jobs.
    t.tab.reset();
    // Checked without any waiting: once reset() has returned, the jobs must have ended and given
    // up the shared UDP socket.
    EXPECT_FALSE(c.app.IsBusy());
    EXPECT_EQ(c.app.UdpSocketUsers(), 0);
}

TEST(TabBatch, ContextMenuResetOnlyForALoggedInCamera)
{
    Controller c(1);
    // The login result has to be set before the camera is added, since adding it starts the login.
    // Camera 1 was already logged in by the controller's constructor.
    c.sdk.loginResult["10.0.0.2"] = ZVK_DEV_RELOGIN;
    c.add(2);
    c.sdk.writeResult["10.0.0.1"] = ZVK_ERR_GENERAL;
    Tab t(c);
    t.rows({1, 2});
    t.tab->show();
    auto chooseFromMenu = [&](int camera, const QString& entry) { t.chooseFromMenu(camera, entry); };
    BoxAnswerer answer;
    chooseFromMenu(2, QStringLiteral("Reset"));
    // Time for a wrongly asked question to show up; the empty list below would prove little if it
    // were read at once.
    QTest::qWait(20);
    EXPECT_TRUE(answer.boxes.isEmpty());
    // (Its Status cell shows only its own login attempts.)
    EXPECT_FALSE(t.status(2).contains(QStringLiteral("reset"), Qt::CaseInsensitive));
    chooseFromMenu(1, QStringLiteral("Reset"));
    ASSERT_TRUE(t.singleCommandEnded(1));
    EXPECT_EQ(answer.texts(), QStringList({"Warning/Do you want to reset?"}));
    EXPECT_EQ(t.status(1), QStringLiteral("Failure to reset"));
    EXPECT_FALSE(t.status(2).contains(QStringLiteral("reset"), Qt::CaseInsensitive));
    // Changed only after the reset has ended, so the failure above belongs to the reset and the
    // success below to the reboot.
    c.sdk.writeResult["10.0.0.1"] = ZVK_OK;
    chooseFromMenu(1, QStringLiteral("Reboot"));
    ASSERT_TRUE(t.singleCommandEnded(1));
    EXPECT_EQ(t.status(1), QStringLiteral("Reboot Successful"));
}

TEST(TabBatch, ContextMenuCommandRunsOnTheCamerasLaneOneAtATime)
{
    Controller c(2);
    Tab t(c);
    t.rows({1, 2});
    t.tab->show();
    BoxAnswerer answer;
    // A slow camera: the command is counted where it runs.
    c.sdk.writeDelayMs = 50;
    int writesBefore = 0;
    {
        // The counter is also touched by the camera's lane on another thread, hence the lock. The
        // inner scope frees it before the menu command starts; holding it longer could block the
        // very write the test waits for.
        QMutexLocker l(&c.sdk.lock);
        writesBefore = c.sdk.writesByIp["10.0.0.1"];
    }
    t.chooseFromMenu(1, QStringLiteral("Reboot"));
    ASSERT_TRUE(t.singleCommandEnded(1));
    EXPECT_EQ(t.status(1), QStringLiteral("Reboot Successful"));
    // Each write takes 50 ms here, so one made on the GUI thread would be counted as slow.
    EXPECT_EQ(c.sdk.slowCallsOnGuiThread.load(), 0);
    {
        QMutexLocker l(&c.sdk.lock);
        EXPECT_EQ(c.sdk.writesByIp["10.0.0.1"], writesBefore + 1);
    }
    c.sdk.writeDelayMs = 0;

    // While camera 1's reset is under way, a second command of camera 1 is
    // refused; camera 2's runs. Results show as each command ends.
    answer.boxes.clear();
    // From here each write stays inside the fake library until releaseWrites(), which keeps camera
    // 1's command running for as long as the test needs.
    c.sdk.holdWrites = true;
    t.chooseFromMenu(1, QStringLiteral("Reset"));
    ASSERT_TRUE(WaitFor([&] { return c.sdk.writesHeld.load() == 1; }));
    EXPECT_TRUE(t.tab->singleCommandRunning(MacOf(1)));
    EXPECT_EQ(t.status(1), QStringLiteral("Reboot Successful")) << "no result before the end";
    t.chooseFromMenu(1, QStringLiteral("Reboot"));
    EXPECT_EQ(answer.texts(), QStringList({"Warning/Do you want to reset?",
                                           "Warning/Do you want to reboot?",
                                           "Warning/Last task not completed!"}));
    t.chooseFromMenu(2, QStringLiteral("Reboot"));
    // The count reaches 2 while camera 1's write is still held, so one camera's lane does not
    // block another's.
    ASSERT_TRUE(WaitFor([&] { return c.sdk.writesHeld.load() == 2; }));
    c.sdk.releaseWrites();
    ASSERT_TRUE(t.singleCommandEnded(1));
    ASSERT_TRUE(t.singleCommandEnded(2));
    EXPECT_EQ(t.status(1), QStringLiteral("Reset Successful,ready to reboot"));
    EXPECT_EQ(t.status(2), QStringLiteral("Reboot Successful"));
    {
        QMutexLocker l(&c.sdk.lock);
        // The first reboot and the reset make two writes; had the refused reboot been sent, there
        // would be three.
        EXPECT_EQ(c.sdk.writesByIp["10.0.0.1"], writesBefore + 2) << "the refused one was not sent";
    }
}

TEST(TabBatch, TabClosedWhileAContextMenuCommandRuns)
{
    Controller c(1);
    Tab t(c);
    t.rows({1});
    t.tab->show();
    BoxAnswerer answer;
    c.sdk.holdWrites = true;
    t.chooseFromMenu(1, QStringLiteral("Reset"));
    // Waits until the write is inside the library, so that the tab is closed in the middle of the
    // command and not before it.
    ASSERT_TRUE(WaitFor([&] { return c.sdk.writesHeld.load() == 1; }));
    // The tab goes without waiting for the camera; the command ends on its
    // lane and its result reaches nothing.
    t.tab.reset();
    // Released only after reset() has returned. A tab that waited for its command would hang on
    // the line above, since nothing else lets the write go.
    c.sdk.releaseWrites();
    ASSERT_TRUE(fennick::WaitCallsIdle(10000));
    QTest::qWait(20);
    EXPECT_EQ(c.sdk.writesHeld.load(), 0);
    EXPECT_EQ(answer.texts(), QStringList({"Warning/Do you want to reset?"}));
}

TEST(TabBatch, UpgradePackageChoiceDropAndStart)
{
    Controller c(2);
    c.sdk.loginResult["10.0.0.3"] = ZVK_DEV_RELOGIN;
    c.add(3);
    Tab t(c);
    t.rows({1, 2, 3});
    QTemporaryDir dir;
    // The QFile is closed when the lambda returns, so the bytes are on disk before the path is
    // used.
    auto write = [&](const char* name, QByteArray bytes) {
        QFile f(dir.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return dir.filePath(name);
    };
    // The smallest header the chooser takes: 48 bytes starting with "ABUF". good.dev has 48 + 100
    // = 148 bytes, short.dev stops one byte early at 47, and magic.dev has the full 48 but the
    // wrong start.
    QByteArray head(48, '\0');
    head.replace(0, 4, "ABUF");
    const QString good = write("good.dev", head + QByteArray(100, 'x'));
    const QString shortFile = write("short.dev", head.left(47));
    const QString magic = write("magic.dev", QByteArray(48, 'x'));
    QString chosen;
    // The chooser is global and captures chosen by reference, so the loop below can change its
    // answer for each case. It must be removed before chosen goes out of scope.
    firmware::SetFileChooser([&](QWidget*, const QString&, const QString&, const QString& filter) {
        EXPECT_EQ(filter, QStringLiteral("Update Files (*.dev);;All File (*.*)"));
        return chosen;
    });
    QLineEdit* path = t.widget<QLineEdit>("lineEdit_update_file");
    path->setText(QStringLiteral("/old"));
    BoxAnswerer answer;
    // The accepted file stands last: the three cases before it each have to leave "/old" in the
    // field, which works only while nothing has replaced it.
    const struct
    {
        QString file;
        QString box;
        QString shown;
    } cases[] = {
        {QString(), QString(), "/old"},   // cancelled
        {shortFile, "Vantrel/Failed to parse file!", "/old"},
        {magic, "Vantrel/Not upgrade package file!", "/old"},
        {good, QString(), good},
    };
    for (const auto& k : cases) {
        answer.boxes.clear();
        chosen = k.file;
        t.click("toolButton_firmwareUpgrade");
        QTest::qWait(20);
        EXPECT_EQ(answer.texts(), k.box.isEmpty() ? QStringList() : QStringList({k.box})) << k.file.toStdString();
        EXPECT_EQ(path->text(), k.shown);
    }
    EXPECT_EQ(AppConfig::UpgradeFilePath, good);
    firmware::SetFileChooser(nullptr);

    // Drag and drop: one ".dev" file, by name only.
    const struct
    {
        // None of these files needs to exist, since entering looks at the names alone. The first
        // entry shows that upper or lower case does not matter, the last that two packages are
        // refused even when both names fit.
        QList<QUrl> urls;
        bool accepted;
    } drags[] = {
        {{QUrl::fromLocalFile("/tmp/firmware.DEV")}, true},
        {{QUrl::fromLocalFile("/tmp/firmware.bin")}, false},
        {{QUrl::fromLocalFile("/tmp/a.dev"), QUrl::fromLocalFile("/tmp/b.dev")}, false},
    };
    for (const auto& d : drags) {
        QMimeData data;
        data.setUrls(d.urls);
        QDragEnterEvent enter(QPoint(1, 1), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        // Starts as refused, so an accepted event afterwards means that the tab itself accepted
        // it.
        enter.setAccepted(false);
        QCoreApplication::sendEvent(t.tab.get(), &enter);
        EXPECT_EQ(enter.isAccepted(), d.accepted) << d.urls.first().toString().toStdString();
    }
    QMimeData dropped;
    // The chooser refused this same file for its content. A drop takes it, as only the name is
    // looked at, and both the field and the saved path change.
    dropped.setUrls({QUrl::fromLocalFile(magic)});
    QDropEvent drop(QPointF(1, 1), Qt::CopyAction, &dropped, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(t.tab.get(), &drop);
    EXPECT_EQ(path->text(), magic);
    EXPECT_EQ(AppConfig::UpgradeFilePath, magic);

    // Upgrade: nothing checked, then only an offline camera, then two.
    answer.boxes.clear();
    // The field still names magic.dev, yet only the unchecked devices are reported, so the check
    // marks are looked at before the package.
    t.click("pushButton_firmwareUpgrade");
    QTest::qWait(20);
    EXPECT_EQ(answer.texts(), QStringList({"ERROR/Please check the device!"}));
    answer.boxes.clear();
    t.check({3});
    path->setText(good);
    t.click("pushButton_firmwareUpgrade");
    ASSERT_TRUE(t.tab->batchJob(1)->wait(5000));
    QTest::qWait(50);
    EXPECT_TRUE(answer.boxes.isEmpty());
    // The job did start and end, but no upload ran for the offline camera, and no box is shown for
    // it.
    EXPECT_EQ(c.sdk.uploadsPeak.load(), 0);
    // Camera 3 stays checked, so the upgrade below runs over two cameras that are logged in and
    // one that is not.
    t.check({1, 2});
    path->setText(dir.filePath("missing.dev"));
    t.click("pushButton_firmwareUpgrade");
    QTest::qWait(20);
    EXPECT_EQ(answer.texts(), QStringList({"Vantrel/File opening failed!"}));
    path->setText(good);
    t.click("pushButton_firmwareUpgrade");
    ASSERT_TRUE(t.tab->batchJob(1)->wait(5000));
    // The job has ended, but its last reports may still be queued for the GUI thread.
    ASSERT_TRUE(WaitFor([&] { return t.status(1) == QStringLiteral("Upgrade success")
                                      && t.status(2) == QStringLiteral("Upgrade success"); }))
        << t.status(1).toStdString();
    EXPECT_TRUE(c.app.QueryObject(MacOf(3))->IsChecked());
    EXPECT_TRUE(t.widget<QPushButton>("pushButton_talk")->isEnabled());
    // The upgrading state may end a little after the job's thread, so it is waited for and not
    // read once.
    EXPECT_TRUE(WaitFor([&] { return !c.app.IsUpgrading(); }));
}

TEST(TabBatch, IpConfigAndPasswordPopups)
{
    Controller c(3);
    c.sdk.loginResult["10.0.0.4"] = ZVK_DEV_RELOGIN;
    c.add(4);
    Tab t(c);
    t.rows({1, 2, 3, 4});
    BoxAnswerer answer;
    t.click("pushButton_ipConfig");
    t.click("pushButton_batchSetPassword");
    EXPECT_EQ(answer.texts(), QStringList({"ERROR/Please check the device!",
                                           "ERROR/Please check the device!"}));
    // Only an offline camera checked: no password pop-up.
    answer.boxes.clear();
    // Camera 4 stays checked from here on. It is refused on its own, but goes along in both
    // pop-ups' lists once cameras 1 and 2 are checked as well.
    t.check({4});
    t.click("pushButton_batchSetPassword");
    EXPECT_EQ(answer.texts(), QStringList({"ERROR/Please check the device!"}));
    EXPECT_EQ(t.tab->passwordPopup(), nullptr);

    t.check({1, 2});
    t.click("pushButton_ipConfig");
    FormParamIPConfig* ip = t.tab->ipConfigPopup();
    ASSERT_TRUE(ip);
    EXPECT_EQ(ip->Macs(), QStringList({MacOf(1), MacOf(2), MacOf(4)}));
    EXPECT_EQ(ip->window()->windowTitle(), QStringLiteral("IP Config"));
    EXPECT_EQ(ip->size(), QSize(450, 350));
    // A second click opens no second pop-up.
    t.click("pushButton_ipConfig");
    EXPECT_EQ(t.tab->ipConfigPopup(), ip);
    // Camera 3 (10.0.0.3) is a row outside the batch.
    ip->SetLocalAddresses({});
    ip->findChild<QLineEdit*>("lineEdit_startIP")->setText("10.0.0.2");
    ip->findChild<QPushButton*>("pushButton_ipConfig")->click();
    EXPECT_EQ(ip->TipLabel()->text(),
              QStringLiteral("The address 10.0.0.3 belongs to a device outside the batch!"));
    // Saved: hidden while the worker runs, closed and gone at its end.
    ip->findChild<QLineEdit*>("lineEdit_startIP")->setText("10.0.0.50");
    ip->findChild<QPushButton*>("pushButton_ipConfig")->click();
    EXPECT_FALSE(ip->window()->isVisible());
    ASSERT_TRUE(WaitFor([&] { return t.tab->ipConfigPopup() == nullptr; }));
    // Three cameras were listed but two were sent to: offline camera 4 gets no broadcast. The
    // refused attempt above sent nothing either.
    EXPECT_EQ(c.sdk.sent().size(), 2u);

    t.click("pushButton_batchSetPassword");
    FormParamPassword* pw = t.tab->passwordPopup();
    ASSERT_TRUE(pw);
    EXPECT_EQ(pw->Macs(), QStringList({MacOf(1), MacOf(2), MacOf(4)}));
    EXPECT_EQ(pw->window()->windowTitle(), QStringLiteral("User password settings"));
    pw->findChild<QPushButton*>("pushButton_cancel")->click();
    ASSERT_TRUE(WaitFor([&] { return t.tab->passwordPopup() == nullptr; }));
}

// The address pop-up's broadcasts when the tab's tools are stopped with a
// budget (the program's close hands in what is left of its own): the run is
// named among the running tools while it lasts, it stops between two
// cameras, and the pop-up goes within the budget while the camera being
// sent still holds its send; the send then ends on its own.
TEST(TabBatch, TheIpConfigBroadcastIsNamedAndTakesOnlyTheBudget)
{
    Controller c(2);
    Tab t(c);
    t.rows({1, 2});
    t.check({1, 2});
    t.click("pushButton_ipConfig");
    FormParamIPConfig* ip = t.tab->ipConfigPopup();
    ASSERT_TRUE(ip);
    ip->SetLocalAddresses({});
    ip->findChild<QLineEdit*>("lineEdit_startIP")->setText("10.0.0.50");
    // Starts with no permits, so a broadcast that reaches the hook blocks in acquire() until one
    // is released. The hook holds its own share of the semaphore.
    auto gate = std::make_shared<QSemaphore>();
    std::atomic<bool> held{false};
    c.sdk.beforeBroadcast = [gate, &held](const std::string&) {
        held = true;
        gate->acquire();
    };
    ip->findChild<QPushButton*>("pushButton_ipConfig")->click();
    ASSERT_TRUE(WaitFor([&] { return held.load(); })) << "the first camera's broadcast";
    EXPECT_EQ(t.tab->runningBatchJobs(), QStringList{QStringLiteral("Config IP")});

    EXPECT_TRUE(ReturnsWhileHeld([&] { t.tab->stopBatchJobs(200); }, *gate))
        << "the pop-up waited for the send past the budget";
    EXPECT_EQ(t.tab->ipConfigPopup(), nullptr);
    // The held send ends after the pop-up has gone, so the count of sends is final only once the
    // application is no longer busy.
    ASSERT_TRUE(WaitFor([&] { return !c.app.IsBusy(); })) << "the run's end";
    ASSERT_EQ(c.sdk.sent().size(), 1u) << "stopped between two cameras";
    // The hook refers to the local variable held, which is destroyed before the controller, so it
    // is taken out first.
    c.sdk.beforeBroadcast = nullptr;
}

TEST(TabBatch, PasswordResultStaysVisibleThroughTheNewLogin)
{
    // Camera 1 takes the change (0x81F98) and logs in again with the new
    // password; camera 2 answers 0, which is no success.
    Controller c(2);
    c.sdk.writeResult["10.0.0.1"] = ZVK_RESULT(FormParamPassword::kPasswordChanged);
    Tab t(c);
    t.rows({1, 2});
    t.check({1, 2});
    FormParamPassword* pw = t.typePassword("New#pass2");
    ASSERT_TRUE(pw);
    pw->findChild<QPushButton*>("pushButton_confirm")->click();
    // The latest password alone is not enough, as it is recorded for the attempt; the camera must
    // also be open again, which shows that the login succeeded.
    ASSERT_TRUE(WaitFor([&] {
        const std::vector<std::string> p = c.sdk.loginPasswords("10.0.0.1");
        return !p.empty() && p.back() == "New#pass2" && c.app.QueryObject(MacOf(1))->IsDeviceOpen();
    })) << "waiting for camera 1's login with the new password";
    // The login's reports have reached the tab.
    QTest::qWait(100);
    // The new login reports to the same Status cell, and its texts must not replace the result of
    // the change.
    EXPECT_EQ(t.status(1), QStringLiteral("Change of Permissions"));
    EXPECT_EQ(t.status(2), QStringLiteral("The device did not confirm the change"));
}

TEST(TabBatch, TabClosedWhileThePasswordPopupWrites)
{
    Controller c(2);
    // Both cameras would accept the change, so a single write at the end can only come from the
    // stop.
    for (const char* ip : {"10.0.0.1", "10.0.0.2"})
        c.sdk.writeResult[ip] = ZVK_RESULT(FormParamPassword::kPasswordChanged);
    Tab t(c);
    t.rows({1, 2});
    t.check({1, 2});
    FormParamPassword* pw = t.typePassword("New#pass2");
    ASSERT_TRUE(pw);
    c.sdk.holdWrites = true;
    pw->findChild<QPushButton*>("pushButton_confirm")->click();
    ASSERT_TRUE(WaitFor([&] { return c.sdk.writesHeld.load() == 1; }));
    EXPECT_TRUE(pw->IsRunning());
    // Camera 1's write goes on once the tab's end has asked the pop-up's
    // worker to stop; the tab's end waits for it.
    CPasswordThread* worker = pw->Worker();
    // reset() blocks this thread until the worker ends, so the write has to be released from
    // another one. Releasing it only after stopAsked() is true keeps the worker from going on to
    // camera 2 before it knows of the stop.
    std::thread release([&] {
        while (!worker->stopAsked())
            QThread::msleep(1);
        c.sdk.releaseWrites();
    });
    t.tab.reset();
    release.join();
    const std::vector<BatchSdk::UserWrite> writes = c.sdk.userWrites();
    ASSERT_EQ(writes.size(), 1u) << "camera 2 was not written after the stop";
    EXPECT_EQ(writes[0].ip, "10.0.0.1");
    EXPECT_FALSE(c.app.IsBusy());
}

TEST(TabBatch, TalkOpensOnePopupForTheCheckedCameras)
{
    // A source without sound, so that the test does not depend on a microphone. The factory is
    // global and is put back at the end.
    SetAudioSourceFactory([] { return MakeNullAudioSource(); });
    Controller c(2);
    Tab t(c);
    t.rows({1, 2});
    BoxAnswerer answer;
    t.click("pushButton_talk");
    EXPECT_EQ(answer.texts(), QStringList({"ERROR/Please check the device!"}));
    EXPECT_TRUE(t.tab->findChildren<FormParamTalk*>().isEmpty());
    t.check({2});
    t.click("pushButton_talk");
    t.click("pushButton_talk");
    const QList<FormParamTalk*> popups = t.tab->findChildren<FormParamTalk*>();
    ASSERT_EQ(popups.size(), 1) << "one pop-up at a time";
    // Talk works from the camera objects' checked flags, so the table's marks are copied to them,
    // whereas the broadcast reboot leaves those flags alone.
    EXPECT_TRUE(c.app.QueryObject(MacOf(2))->IsChecked()) << "the check boxes were copied";
    EXPECT_FALSE(c.app.QueryObject(MacOf(1))->IsChecked());
    EXPECT_EQ(popups.first()->size(), QSize(450, 350));
    // A QPointer turns null when its object is deleted, which lets the wait below see the deletion
    // without touching freed memory.
    QPointer<FormParamTalk> popup = popups.first();
    popup->window()->close();
    ASSERT_TRUE(WaitFor([&] { return popup.isNull(); })) << "closing the window deletes the pop-up";
    t.click("pushButton_talk");
    EXPECT_EQ(t.tab->findChildren<FormParamTalk*>().size(), 1) << "a new one after the first closed";
    SetAudioSourceFactory(nullptr);
}
