// The failed-device pop-up: one row per camera that failed, numbered from 1,
// with its address and the text of its stored result code.
#include "search_support.h"

#include "fennick/errortext.h"
#include "search/formpopconfigure.h"

#include <QHeaderView>
#include <QTableView>

TEST(FailedDevicePopup, RowsOfTheFailedCameras)
{
    SearchFixture f;
    f.discover(1, "127.0.0.1");
    f.discover(2, "127.0.0.2");
    _ZVK_EVENT_DEVICE_INFO_EX noAddress = SearchRecord(3, "");
    f.discover(noAddress);
    const struct
    {
        int camera;
        quint32 code;
    } codes[] = {{1, 0x81F04}, {2, 0x80008F04u}, {3, 0x81F03}};
    for (const auto& c : codes)
        f.app.QueryObject(MacOf(c.camera))->SetConfigStatusInfo(int(c.code));

    FormPopConfigure popup;
    EXPECT_EQ(popup.Model()->columnCount(), 3);
    EXPECT_EQ(popup.Model()->rowCount(), 0);
    EXPECT_EQ(popup.Model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Index"));
    EXPECT_EQ(popup.Model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("IP"));
    EXPECT_EQ(popup.Model()->headerData(2, Qt::Horizontal).toString(), QStringLiteral("Status"));
    EXPECT_EQ(popup.TableView()->columnWidth(0), 100);
    EXPECT_EQ(popup.TableView()->columnWidth(1), 140);
    EXPECT_FALSE(popup.TableView()->verticalHeader()->isVisible() && popup.isVisible());
    EXPECT_EQ(popup.TableView()->selectionMode(), QAbstractItemView::SingleSelection);

    // A null entry is skipped and takes no number.
    popup.UpdateInfo({f.app.QueryObject(MacOf(1)), nullptr, f.app.QueryObject(MacOf(2))});
    ASSERT_EQ(popup.Model()->rowCount(), 2);
    const auto cell = [&popup](int r, int c) { return popup.Model()->index(r, c).data().toString(); };
    EXPECT_EQ(cell(0, 0), QStringLiteral("1"));
    EXPECT_EQ(cell(0, 1), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(cell(0, 2), QStringLiteral("URL path error"));
    EXPECT_EQ(cell(1, 0), QStringLiteral("2"));
    EXPECT_EQ(cell(1, 1), QStringLiteral("127.0.0.2"));
    EXPECT_EQ(cell(1, 2), QStringLiteral("The device did not answer in time"));
    // A second list numbers on; an empty address shows an empty cell.
    popup.UpdateInfo({f.app.QueryObject(MacOf(3))});
    popup.UpdateDeviceList(nullptr);
    ASSERT_EQ(popup.Model()->rowCount(), 3);
    EXPECT_EQ(cell(2, 0), QStringLiteral("3"));
    EXPECT_EQ(cell(2, 1), QString());
    EXPECT_EQ(cell(2, 2), GetZvkErrorInfo(0, 0x81F03));
}

// A camera a save over several cameras left unwritten because its own record
// could not be read first: the row says so, with why that read failed.
TEST(FailedDevicePopup, ReadBeforeTheWriteSaysWhyItFailed)
{
    SearchFixture f;
    f.discover(1, "127.0.0.1");
    const auto camera = f.app.QueryObject(MacOf(1));
    camera->SetConfigStatusInfo(int(kZvkNotReadBeforeWrite));
    camera->SetReadBeforeWriteCode(int(0xFFFFFFFEu));
    FormPopConfigure popup;
    popup.UpdateInfo({camera});
    ASSERT_EQ(popup.Model()->rowCount(), 1);
    EXPECT_EQ(popup.Model()->index(0, 2).data().toString(),
              QStringLiteral("Not written: its settings could not be read (The device did not answer in time)"));
}
