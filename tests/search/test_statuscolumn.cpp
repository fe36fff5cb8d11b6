// The Status column: the text of every step and state, the reports that
// change nothing, and the running-time report of step 6.
#include "search/searchseams.h"
#include "search_support.h"

#include "fennick/errortext.h"

#include <QTreeView>

#include <functional>

namespace {

const char* const kBefore = "before";

// The hexadecimal text of a 32-bit value in memory (little-endian) order.
QString Le32(quint32 v)
{
    QString hex;
    for (int i = 0; i < 4; ++i)
        hex += QStringLiteral("%1").arg((v >> (8 * i)) & 0xFF, 2, 16, QLatin1Char('0')).toUpper();
    return hex;
}

}  // namespace

TEST(SearchStatus, TextOfEveryStepAndState)
{
    const QString unchanged = QString::fromLatin1(kBefore);
    const struct
    {
        int step;
        int state;
        QString hex;
        QString text;
    } cases[] = {
        {1, 0, "", "Upgrade success"},
        {1, 1, Le32(37), "Send data: 37%"},
        {1, 1, "", "Send data: 0%"},
        {1, 2, Le32(100), "Program installation: 100%"},
        {1, 2, "05", "Program installation: 5%"},  // fewer than four bytes
        {1, 3, "", "Sending failure"},
        {1, 4, "", "Preparing to send..."},
        {1, 101, "", "Upgrade failure " + GetZvkErrorInfo(0, 101)},
        {1, 102, "", "Upgrade failure " + GetZvkErrorInfo(0, 102)},
        {1, -1, "", "Upgrade failure " + GetZvkErrorInfo(0, 0xFFFFFFFFu)},
        {1, 0x81FC9, "", "Upgrade failure Out of capacity"},
        {2, 0, "", unchanged},
        {3, 0, "", "IP being modified..."},
        {3, 1, "", "Modify IP successfully"},
        {3, -1, "", "Failed to modify IP"},
        {3, 2, "", unchanged},
        {3, 7, "", unchanged},
        {4, 0, "", "Turn on talk"},
        {4, 1, "", "Turn off talk"},
        {4, -3, "", "Talk exception"},
        {4, 2, "", unchanged},
        {5, 0, "", "Configuration success"},
        {5, 0x81F03, "", "Authentication failure"},
        {5, int(0x80008F04u), "", "The device did not answer in time"},
        {5, int(0x8000A001u), "", "The device did not confirm the change"},
        {7, 0, "", "Login failed!"},
        {7, 1, "", "Login successful!"},
        {7, 2, "", "The password is not secure, please change the password in time!"},
        {7, 3, "", "Logging in..."},
        {7, 4, "", unchanged},
        {8, 0, "", "Reset failed!"},
        {8, 1, "", "Reset successful,ready to reboot"},
        {8, 2, "", unchanged},
        {9, 0, "", "Reboot failed!"},
        {9, 1, "", "Rebooting..."},
        {9, -1, "", unchanged},
        {10, 0, "", "Open all subnet failed!"},
        {10, 1, "", "Open all subnet!"},
        {11, 0, "", "Close all subnet failed!"},
        {11, 1, "", "Close all subnet!"},
        {11, 5, "", unchanged},
        {0, 1, "", unchanged},
        {12, 1, "", unchanged},
        {-1, 1, "", unchanged},
    };
    SearchFixture f;
    f.discover(1);
    const QString mac = MacOf(1);
    for (const auto& c : cases) {
        f.tab->releaseHeldResult(mac);
        f.tab->setStatusText(mac, unchanged);
        f.tab->OnFactoryResult(mac, c.step, c.state, c.hex);
        EXPECT_EQ(f.cell(mac, FormTabSearch::ColStatus), c.text)
            << "step " << c.step << " state " << c.state << " bytes " << c.hex.toStdString();
        // Only the Status cell: the running time stays.
        EXPECT_EQ(f.cell(mac, FormTabSearch::ColRunningTime), QStringLiteral("1Hour 1Min 1Sec"));
    }
}

TEST(SearchStatus, ReportsForOtherRowsOrNoRowChangeNothing)
{
    SearchFixture f;
    f.discover(1);
    f.discover(2);
    f.tab->OnFactoryResult(MacOf(2), 9, 1, QString());
    EXPECT_EQ(f.cell(MacOf(1), FormTabSearch::ColStatus), QString());
    EXPECT_EQ(f.cell(MacOf(2), FormTabSearch::ColStatus), QStringLiteral("Rebooting..."));
    f.tab->OnFactoryResult(QStringLiteral("00:1A:00:00:77:77"), 9, 1, QString());
    EXPECT_EQ(f.tab->rowCount(), 2);
    // The last report wins; later discovery replies leave it.
    f.tab->OnFactoryResult(MacOf(2), 9, 0, QString());
    f.discover(SearchRecord(2, "127.0.0.5"));
    EXPECT_EQ(f.cell(MacOf(2), FormTabSearch::ColStatus), QStringLiteral("Reboot failed!"));
}

TEST(SearchStatus, AFailedLoginNamesItsCauseInTheTooltip)
{
    SearchFixture f;
    f.discover(1);
    const QString mac = MacOf(1);
    const auto tip = [&] {
        const int row = f.tab->rowOfMac(mac);
        return row < 0 ? QStringLiteral("<no cell>")
                       : f.tab->model()->index(row, FormTabSearch::ColStatus).data(Qt::ToolTipRole).toString();
    };
    // The text stays the login's own; the tooltip says why.
    f.tab->OnFactoryResult(mac, 7, 0, Le32(0x80008F04u));
    EXPECT_EQ(f.cell(mac, FormTabSearch::ColStatus), QStringLiteral("Login failed!"));
    EXPECT_EQ(tip(), GetZvkErrorInfo(0, 0x80008F04u));
    // A lost connection names no cause; success clears the last one.
    f.tab->OnFactoryResult(mac, 7, 0, QString());
    EXPECT_EQ(tip(), QString());
    f.tab->OnFactoryResult(mac, 7, 0, Le32(0x81F03));
    EXPECT_EQ(tip(), GetZvkErrorInfo(0, 0x81F03));
    f.tab->OnFactoryResult(mac, 7, 1, QString());
    EXPECT_EQ(f.cell(mac, FormTabSearch::ColStatus), QStringLiteral("Login successful!"));
    EXPECT_EQ(tip(), QString());
}

// A camera whose address lies outside every subnet of this computer's
// interfaces (found by broadcast, not reachable by unicast): the failed
// login's tooltip says why and names "Config IP"; in a local subnet it does
// not.
TEST(SearchStatus, AFailedLoginOutsideTheLocalSubnetsNamesConfigIp)
{
    search::SetNetInterfaceSource([] {
        QVector<search::NetInterface> list;
        list.append({"lo", "", true, true, true, {"127.0.0.1"}, {8}});
        list.append({"eth0", "52:54:00:00:00:01", true, true, false, {"198.18.0.1"}, {16}});
        list.append({"down0", "52:54:00:00:00:02", false, false, false, {"198.20.0.1"}, {16}});
        return list;
    });
    SearchFixture f;
    const struct
    {
        int n;
        const char* ip;
        bool hint;
    } cases[] = {
        {1, "198.18.1.1", false}, {2, "198.19.0.1", true}, {3, "127.0.0.9", false}, {4, "198.20.0.5", true},
    };
    for (const auto& c : cases) {
        f.discover(c.n, c.ip);
        const QString mac = MacOf(c.n);
        f.tab->OnFactoryResult(mac, 7, 0, Le32(0x80008F04u));
        const QString tip =
            f.tab->model()->index(f.tab->rowOfMac(mac), FormTabSearch::ColStatus).data(Qt::ToolTipRole).toString();
        EXPECT_EQ(f.cell(mac, FormTabSearch::ColStatus), QStringLiteral("Login failed!")) << c.ip;
        EXPECT_TRUE(tip.startsWith(GetZvkErrorInfo(0, 0x80008F04u))) << c.ip;
        EXPECT_EQ(tip.contains(QStringLiteral("\"Config IP\"")), c.hint) << tip.toStdString();
        EXPECT_EQ(tip.contains(QString::fromLatin1(c.ip)), c.hint) << tip.toStdString();
        // A lost connection names no cause, but the way out still.
        f.tab->OnFactoryResult(mac, 7, 0, QString());
        const QString lost =
            f.tab->model()->index(f.tab->rowOfMac(mac), FormTabSearch::ColStatus).data(Qt::ToolTipRole).toString();
        EXPECT_EQ(lost.contains(QStringLiteral("\"Config IP\"")), c.hint) << c.ip;
        // Logged in, nothing to explain.
        f.tab->OnFactoryResult(mac, 7, 1, QString());
        EXPECT_EQ(f.tab->model()->index(f.tab->rowOfMac(mac), FormTabSearch::ColStatus).data(Qt::ToolTipRole),
                  QVariant());
    }
}

TEST(SearchSeams, InLocalSubnet)
{
    QVector<search::NetInterface> list;
    list.append({"eth0", "52:54:00:00:00:01", true, true, false, {"10.1.2.3", "192.168.5.9"}, {8, 24}});
    const struct
    {
        const char* address;
        bool inside;
    } cases[] = {
        {"10.200.0.1", true}, {"11.0.0.1", false}, {"192.168.5.200", true}, {"192.168.6.1", false},
        {"not an address", true}, {"", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(search::InLocalSubnet(QString::fromLatin1(c.address), list), c.inside) << c.address;
    // Nothing known: nothing to say.
    EXPECT_TRUE(search::InLocalSubnet(QStringLiteral("11.0.0.1"), {}));
    list[0].ipv4Prefix.clear();
    EXPECT_TRUE(search::InLocalSubnet(QStringLiteral("11.0.0.1"), list));
    list[0].ipv4Prefix = {8, 24};
    list[0].up = false;
    EXPECT_TRUE(search::InLocalSubnet(QStringLiteral("11.0.0.1"), list));
}

TEST(SearchStatus, ConfigurationResultStaysUntilTheNextUserAction)
{
    SearchFixture f;
    f.discover(1);
    f.discover(2);
    const QString mac = MacOf(1);
    const QString changed = GetZvkErrorInfo(0, 0x81F98);
    // A password change makes the camera log in again: the login's reports
    // leave the change's result in the cell.
    f.tab->OnFactoryResult(mac, 5, 0x81F98, QString());
    for (int state : {3, 0, 1, 2})
        f.tab->OnFactoryResult(mac, 7, state, QString());
    EXPECT_EQ(f.cell(mac, FormTabSearch::ColStatus), changed);
    // Another camera's cell is not held.
    f.tab->OnFactoryResult(MacOf(2), 7, 3, QString());
    EXPECT_EQ(f.cell(MacOf(2), FormTabSearch::ColStatus), QStringLiteral("Logging in..."));

    // Each user action on the camera releases it: a click on its row, its
    // check box, another tool's report (which holds its own result: a
    // reboot's "Rebooting..." stays through the camera's logins).
    const struct
    {
        const char* action;
        std::function<void()> act;
        const char* after;
    } actions[] = {
        {"row click",
         [&] {
             auto* view = f.tab->findChild<QTreeView*>(QStringLiteral("treeView"));
             ASSERT_TRUE(view);
             emit view->clicked(f.tab->model()->index(f.tab->rowOfMac(mac), 3));
         },
         "Login failed!"},
        {"check box",
         [&] {
             f.setCheckState(mac, f.checkState(mac) == Qt::Checked ? Qt::Unchecked : Qt::Checked);
         },
         "Login failed!"},
        {"reboot report", [&] { f.tab->OnFactoryResult(mac, 9, 1, QString()); }, "Rebooting..."},
    };
    for (const auto& a : actions) {
        f.tab->OnFactoryResult(mac, 5, 0x81F98, QString());
        f.tab->OnFactoryResult(mac, 7, 1, QString());
        EXPECT_EQ(f.cell(mac, FormTabSearch::ColStatus), changed) << a.action;
        a.act();
        f.tab->OnFactoryResult(mac, 7, 0, QString());
        EXPECT_EQ(f.cell(mac, FormTabSearch::ColStatus), QString::fromLatin1(a.after)) << a.action;
    }
}

TEST(SearchStatus, RunningTimeReport)
{
    // Bytes: [2] days, [4] hours, [5] minutes, low 6 bits of the word at [6..7]
    // seconds.
    const struct
    {
        const char* hex;
        const char* text;
    } cases[] = {
        {"0000000000020500", "2Min 5Sec"},
        {"0000000001020500", "1Hour 2Min 5Sec"},
        {"0000030001020500", "3Day 1Hour 2Min 5Sec"},
        {"0000000000000700", "7Sec"},
        {"00000000000007C0", "7Sec"},  // bits above the low six are not seconds
        {"000000000000FFFF", "63Sec"},
        {"0000000000000000", ""},
        {"FFFFFF00FFFF3B00FF", "255Day 255Hour 255Min 59Sec"},
    };
    SearchFixture f;
    f.discover(1);
    const QString mac = MacOf(1);
    f.tab->setStatusText(mac, QString::fromLatin1(kBefore));
    for (const auto& c : cases) {
        f.tab->OnFactoryResult(mac, 6, 0, QString::fromLatin1(c.hex));
        EXPECT_EQ(f.cell(mac, FormTabSearch::ColRunningTime), QString::fromLatin1(c.text)) << c.hex;
        EXPECT_EQ(f.cell(mac, FormTabSearch::ColStatus), QString::fromLatin1(kBefore));
    }
    // Fewer than eight bytes: no defined text, nothing changes.
    f.tab->OnFactoryResult(mac, 6, 0, QStringLiteral("00000000010205"));
    f.tab->OnFactoryResult(mac, 6, 3, QString());
    EXPECT_EQ(f.cell(mac, FormTabSearch::ColRunningTime), QStringLiteral("255Day 255Hour 255Min 59Sec"));
}

TEST(SearchTable, CameraTextIsShownNeutralised)
{
    // A name with a right-to-left override and a model with a control
    // character: shown by the one rule for camera text.
    SearchFixture f;
    _ZVK_EVENT_DEVICE_INFO_EX r = SearchRecord(1);
    std::snprintf(r.DeviceName, sizeof r.DeviceName, "%s", "\xE2\x80\xAEgnp.exe");
    std::snprintf(r.MachineType, sizeof r.MachineType, "%s", "IPC\x07" "A");
    f.discover(r);
    EXPECT_EQ(f.cell(MacOf(1), FormTabSearch::ColDeviceName), QStringLiteral("\\u202Egnp.exe"));
    EXPECT_EQ(f.cell(MacOf(1), FormTabSearch::ColModel), QStringLiteral("IPC\\u0007A"));
}
