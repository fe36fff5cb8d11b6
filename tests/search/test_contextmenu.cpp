// The device table's context menu: its entries, the web page it opens (only
// for a plain IPv4 address and port) and what the copy entries put on the
// clipboard, always for the row under the mouse.
#include "search_support.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QTimer>
#include <QTreeView>

namespace {

// One entry of an open menu, copied out so that the tests can compare it after the menu has
// closed.
struct MenuEntry
{
    QString text;  // "-" for a separator, "+<title>" for a submenu
    bool enabled;
};

// Opens the context menu on a row (the tab must be shown); while it is open
// lists its entries and triggers the one named (or none), then closes it.
std::vector<MenuEntry> OpenMenu(FormTabSearch* tab, int row, const QString& trigger = QString(),
                                QStringList* copyEntries = nullptr)
{
    std::vector<MenuEntry> entries;
    QTreeView* view = tab->deviceTable();
    const QPoint pos = view->visualRect(tab->model()->index(row, FormTabSearch::ColSn)).center();
    bool seen = false;
    // The timer has to be queued before the slot is invoked below: the slot stays in the menu's
    // own event loop until the menu closes, and only from that loop can this lambda read and close
    // it. Queued afterwards, it would leave the call waiting.
    QTimer::singleShot(0, [&]() {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu)
            return;
        seen = true;
        QAction* chosen = nullptr;
        for (QAction* a : menu->actions()) {
            if (a->isSeparator())
                entries.push_back({QStringLiteral("-"), a->isEnabled()});
            else if (a->menu()) {
                // Only the submenu's title goes into the entries; its own actions are reported
                // through copyEntries, but they can be triggered by text like the others.
                entries.push_back({QStringLiteral("+") + a->text(), a->isEnabled()});
                for (QAction* sub : a->menu()->actions()) {
                    if (copyEntries)
                        copyEntries->append(sub->text());
                    if (sub->text() == trigger)
                        chosen = sub;
                }
            } else {
                entries.push_back({a->text(), a->isEnabled()});
                if (a->text() == trigger)
                    chosen = a;
            }
        }
        // Closing the menu lets the slot return. The entry is triggered by hand rather than by a
        // mouse click, so its position on the screen does not matter.
        menu->close();
        if (chosen)
            chosen->trigger();
    });
    // The slot is invoked by name and directly, with a position in the viewport's coordinates as
    // visualRect gives it.
    QMetaObject::invokeMethod(tab, "contextMenu", Qt::DirectConnection, Q_ARG(QPoint, pos));
    EXPECT_TRUE(seen) << "no menu for row " << row;
    return entries;
}

// Joins the entries into one string, so a single comparison covers texts, order and enabled state:
// an enabled Web, a separator and a disabled Reset give "Web|-|Reset(off)".
QString EntryTexts(const std::vector<MenuEntry>& entries)
{
    QStringList texts;
    for (const MenuEntry& e : entries)
        texts << e.text + (e.enabled ? QString() : QStringLiteral("(off)"));
    return texts.join(QLatin1Char('|'));
}

// Records the addresses instead of opening a browser. The opener captures this object; the
// destructor of SearchFixture takes it out again.
struct MenuFixture : SearchFixture
{
    QStringList opened;

    MenuFixture()
    {
        search::SetUrlOpener([this](const QUrl& url) {
            opened << url.toString();
            return true;
        });
        // Menu positions come from the centre of the SN cell, so that column has to be in view: at
        // the default widths it spans 1090 to 1250, within the 1400 set here.
        tab->resize(1400, 600);
        tab->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(tab.get()));
    }
};

}  // namespace

TEST(SearchMenu, EntriesOutsideAndInsideStaffMode)
{
    MenuFixture f;
    f.discover(1);
    QStringList copies;
    EXPECT_EQ(EntryTexts(OpenMenu(f.tab.get(), 0, QString(), &copies)).toStdString(),
              "Web|-|Reboot|Reset|-|Information|-|+Copy|-");
    EXPECT_EQ(copies, (QStringList{"Copy OriginMAC", "Copy MAC", "Copy Serial", "Copy Version", "Copy All"}));
    // The setting is static and outlives the tab, so it is put back below. The second menu on the
    // same tab must already show the added entry.
    AppConfig::Administrator = true;
    EXPECT_EQ(EntryTexts(OpenMenu(f.tab.get(), 0)).toStdString(),
              "Web|-|Reboot|Reset|-|Information|Customization|-|+Copy|-");
    AppConfig::Administrator = false;
}

TEST(SearchMenu, NoMenuBesideTheRows)
{
    MenuFixture f;
    f.discover(1);
    bool shown = false;
    // Closes a menu that appears against expectation, since the call below would otherwise not
    // return.
    QTimer::singleShot(0, [&]() {
        if (QWidget* popup = QApplication::activePopupWidget()) {
            shown = true;
            popup->close();
        }
    });
    QTreeView* view = f.tab->deviceTable();
    const QPoint below(10, view->viewport()->height() - 5);
    QMetaObject::invokeMethod(f.tab.get(), "contextMenu", Qt::DirectConnection, Q_ARG(QPoint, below));
    // With no menu there is no inner event loop, so the timer fires only here. Without this step
    // the check would pass without having looked, and the lambda would outlive the locals it
    // refers to.
    QCoreApplication::processEvents();
    EXPECT_FALSE(shown);
}

TEST(SearchMenu, WebOpensTheRowUnderTheMouse)
{
    MenuFixture f;
    f.discover(1);
    _ZVK_EVENT_DEVICE_INFO_EX r = SearchRecord(2, "127.0.0.2");
    r.HttpPort = 8080;
    f.discover(r);
    // Other rows checked and selected do not matter.
    f.model()->setData(f.model()->index(0, 0), Qt::Checked, Qt::CheckStateRole);
    // Row 0 is both checked and current while the menu opens on row 1, so a menu that used either
    // would open port 80 of 127.0.0.1.
    f.tab->deviceTable()->setCurrentIndex(f.model()->index(0, 1));
    OpenMenu(f.tab.get(), 1, QStringLiteral("Web"));
    EXPECT_EQ(f.opened, QStringList{"http://127.0.0.2:8080"});
    OpenMenu(f.tab.get(), 0, QStringLiteral("Web"));
    EXPECT_EQ(f.opened.last(), QStringLiteral("http://127.0.0.1:80"));
}

TEST(SearchMenu, WebOpensNothingForAnAddressThatIsNotPlainIpv4)
{
    MenuFixture f;
    // What an unauthenticated reply may put into the address field.
    const char* const addresses[] = {"evil.example", "127.0.0.1/x", "127.0.0.01", "127.0.0", "1.2.3.4@h",
                                     "", "256.1.1.1"};
    // Each reply needs its own number, hence its own MAC; a repeated MAC would update one row
    // instead of adding another.
    int n = 0;
    for (const char* ip : addresses)
        f.discover(++n, ip);
    // Camera 8 has a valid address, so only its port can be the reason for refusal.
    _ZVK_EVENT_DEVICE_INFO_EX zeroPort = SearchRecord(++n);
    zeroPort.HttpPort = 0;
    f.discover(zeroPort);
    for (int row = 0; row < f.tab->rowCount(); ++row)
        OpenMenu(f.tab.get(), row, QStringLiteral("Web"));
    EXPECT_TRUE(f.opened.isEmpty()) << f.opened.join(' ').toStdString();
}

TEST(SearchMenu, WebPageUrlTable)
{
    const struct
    {
        const char* ip;
        const char* port;
        const char* url;  // empty: refused
    } cases[] = {
        {"192.168.1.10", "80", "http://192.168.1.10:80"},
        {"10.0.0.1", "65535", "http://10.0.0.1:65535"},
        {"10.0.0.1", "1", "http://10.0.0.1:1"},
        {"0.0.0.0", "80", "http://0.0.0.0:80"},
        {"10.0.0.1", "0", ""},
        {"10.0.0.1", "65536", ""},
        {"10.0.0.1", "080", ""},
        {"10.0.0.1", "+80", ""},
        {"10.0.0.1", " 80", ""},
        {"10.0.0.1", "80x", ""},
        {"10.0.0.1", "", ""},
        {"010.0.0.1", "80", ""},
        {"10.0.0.1 ", "80", ""},
        {"10.0.0", "80", ""},
        {"10.0.0.1.2", "80", ""},
        {"10.0.0.256", "80", ""},
        {"host", "80", ""},
        {"10.0.0.1:81", "80", ""},
        {"", "80", ""},
    };
    for (const auto& c : cases) {
        const QUrl url = FormTabSearch::WebPageUrl(QString::fromLatin1(c.ip), QString::fromLatin1(c.port));
        // A refused pair gives an empty URL, whose text equals the empty string in the table.
        EXPECT_EQ(url.toString(), QString::fromLatin1(c.url)) << c.ip << " " << c.port;
    }
}

TEST(SearchMenu, CopyEntries)
{
    MenuFixture f;
    _ZVK_EVENT_DEVICE_INFO_EX r = SearchRecord(1, "192.168.1.10");
    r.ExternalType = 0x10000;
    f.discover(r);
    _ZVK_EVENT_DEVICE_INFO_EX bare = SearchRecord(2, "192.168.1.11");
    // With no serial, AF version or external type bits, this row has three empty cells.
    bare.SN[0] = 0;
    bare.AFVer[0] = 0;
    f.discover(bare);
    QClipboard* clipboard = QGuiApplication::clipboard();
    const auto copy = [&](int row, const char* entry) {
        // The old text shows whether the entry wrote at all: copying an empty serial must replace
        // it with nothing.
        clipboard->setText(QStringLiteral("stale"));
        OpenMenu(f.tab.get(), row, QString::fromLatin1(entry));
        return clipboard->text();
    };
    EXPECT_EQ(copy(0, "Copy MAC"), QStringLiteral("00:1A:00:00:00:01"));
    EXPECT_EQ(copy(0, "Copy Serial"), QStringLiteral("SN00001"));
    EXPECT_EQ(copy(0, "Copy Version"), QStringLiteral("V1.0.3.26-build:20250513154401"));
    EXPECT_EQ(copy(0, "Copy OriginMAC"), f.app.QueryObject(MacOf(1))->GetOriginMac());
    // The running time of 3661 seconds is 3600 + 60 + 1, and bit 0x10000 gives the PTZ type.
    EXPECT_EQ(copy(0, "Copy All").toStdString(),
              "IP:192.168.1.10    HTTP Port:80    Mode:IPC-1    "
              "Software Version:V1.0.3.26-build:20250513154401    Mac:00:1A:00:00:00:01    SN:SN00001    "
              "Device name:Camera 1    Running time:1Hour 1Min 1Sec    Machine type:Dome    "
              "PTZ type:QT71M-WR5    AF version:AF2.1    ");
    // Empty cells: empty serial, and the labels still end the line.
    EXPECT_EQ(copy(1, "Copy Serial"), QString());
    const QString all = copy(1, "Copy All");
    EXPECT_TRUE(all.endsWith(QStringLiteral("PTZ type:    AF version:    "))) << all.toStdString();
    EXPECT_FALSE(all.contains(QLatin1Char('\n')));
    // A camera no longer registered: its row's MAC.
    f.app.RemoveAllObj();
    // The fixture does not pass the controller's removal on to the tab, so the row is still there
    // to supply its MAC.
    EXPECT_EQ(copy(1, "Copy OriginMAC"), QStringLiteral("00:1A:00:00:00:02"));
}
