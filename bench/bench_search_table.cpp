// The search tab's device table with 1000 cameras: how long the GUI thread
// stalls when the user sorts by IP and when "ALL" checks every row, each
// against a reference measured in the same run.
//
// Every case times the operation and the repaint that follows it (the
// events it posts, served at once), on the offscreen platform with the tab
// shown. The controller runs on the scripted device library: nothing
// reaches the network.
//
//   SortByIp:   ours    the tab's table (numeric collation of the IP cells);
//               ref     the same 1000 addresses in plain QStandardItems
//                       (Qt's own text order) in a tree view of the same size.
//   CheckAll:   ours    a click on "ALL" (one pass, the count set once);
//               ref     the same marks set one row at a time, each change
//                       reported and the checked rows counted again, as a
//                       table that counts on every change does.
//   UpdateRows: ours    1000 discovery replies of known cameras that change
//                       one cell each (the running time);
//               ref     the same texts written into the cells directly.
//
//   PaintTable/<0|1>: ours  a whole repaint of the table's visible rows in
//                       the default skin with its delegate (1: a new one,
//                       no width known yet);
//               ref     the same repaint with Qt's QStyledItemDelegate.
//
// Counters: ours_ms and ref_ms (mean per iteration), max_ms (the longest
// single stall of ours) and ratio_vs_<reference>. Target: no stall over
// 100 ms.
#include "fennick/fake_sdk.h"

#include "fennick/appconfig.h"
#include "fennick/credentialstore.h"
#include "fennick/fennickapp.h"
#include "search/formtabsearch.h"
#include "search/searchtabledelegate.h"
#include "ui/quiconfig.h"
#include "ui/quihelper.h"
#include "fennick/mactext.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QStyledItemDelegate>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTreeView>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

namespace {

constexpr int kRows = 1000;

_ZVK_EVENT_DEVICE_INFO_EX Record(int n)
{
    _ZVK_EVENT_DEVICE_INFO_EX r;
    std::memset(&r, 0, sizeof r);
    const uint8_t mac[6] = {0x00, 0x1A, 0x00, 0x00, uint8_t(n >> 8), uint8_t(n)};
    std::memcpy(r.MacAddress, mac, 6);
    // Addresses spread so that text order and numeric order differ.
    std::snprintf(r.DeviceIp, sizeof r.DeviceIp, "10.%d.%d.%d", (n * 7) % 3, (n * 13) % 250, (n * 37) % 254 + 1);
    std::snprintf(r.SoftwareVer, sizeof r.SoftwareVer, "V1.0.3.26-build:20250513154401");
    std::snprintf(r.MachineType, sizeof r.MachineType, "IPC-A400-4MP");
    std::snprintf(r.SN, sizeof r.SN, "SNE%09d", n);
    std::snprintf(r.DeviceName, sizeof r.DeviceName, "Camera %03d", n);
    r.HttpPort = 80;
    r.RunningTime = 86400u * 3 + unsigned(n);
    return r;
}

double ms(const QElapsedTimer& t) { return double(t.nsecsElapsed()) / 1e6; }

// The program's table with kRows cameras, shown offscreen at the window's
// usual size.
struct Table
{
    FakeSdk sdk;
    MemoryCredentialStore store;
    QTemporaryDir documents;
    FennickApp app;
    std::unique_ptr<FormTabSearch> tab;

    Table()
    {
        AppConfig::SetCredentialStore(&store);
        app.Init(FennickApp::kEnglish, documents.path());
        AppConfig::ConfigFile = documents.filePath(QStringLiteral("config.ini"));
        tab = std::make_unique<FormTabSearch>(nullptr, &app);
        tab->resize(1900, 1000);
        tab->show();
        for (int n = 1; n <= kRows; ++n) {
            const _ZVK_EVENT_DEVICE_INFO_EX r = Record(n);
            app.OnSearchEvent(&r, 0);
            tab->OnSearchResult(toStdMacString(r.MacAddress));
        }
        QCoreApplication::processEvents();
    }
    ~Table()
    {
        tab.reset();
        app.UnInit();
        AppConfig::SetCredentialStore(nullptr);
    }
};

// The reference table: the same addresses in plain items, in a view set up
// as the tab's is.
struct PlainTable
{
    QStandardItemModel model{0, 13};
    QTreeView view;

    PlainTable()
    {
        for (int n = 1; n <= kRows; ++n) {
            const _ZVK_EVENT_DEVICE_INFO_EX r = Record(n);
            QList<QStandardItem*> cells;
            for (int c = 0; c < 13; ++c)
                cells << new QStandardItem(c == 1 ? QString::fromLatin1(r.DeviceIp) : QString::number(n));
            cells[0]->setCheckable(true);
            model.appendRow(cells);
        }
        view.setModel(&model);
        view.setUniformRowHeights(true);
        view.setRootIsDecorated(false);
        view.setSortingEnabled(true);
        view.resize(1900, 900);
        view.show();
        QCoreApplication::processEvents();
    }
};

void Report(benchmark::State& state, double ours, double ref, double worst, const char* refName)
{
    const double n = double(state.iterations());
    state.counters["ours_ms"] = ours / n;
    state.counters["ref_ms"] = ref / n;
    state.counters["max_ms"] = worst;
    state.counters[std::string("ratio_vs_") + refName] = ours / ref;
}

void BM_SortByIp(benchmark::State& state)
{
    Table table;
    PlainTable plain;
    QTreeView* view = table.tab->deviceTable();
    double ours = 0, ref = 0, worst = 0;
    bool ascending = true;
    for (auto _ : state) {
        const Qt::SortOrder order = ascending ? Qt::AscendingOrder : Qt::DescendingOrder;
        ascending = !ascending;
        QElapsedTimer t;
        t.start();
        view->sortByColumn(FormTabSearch::ColIp, order);
        QCoreApplication::processEvents();
        const double o = ms(t);
        t.restart();
        plain.view.sortByColumn(1, order);
        QCoreApplication::processEvents();
        const double r = ms(t);
        ours += o;
        ref += r;
        worst = std::max(worst, o);
        state.SetIterationTime(o / 1000.0);
    }
    Report(state, ours, ref, worst, "plain_items");
}

void BM_CheckAll(benchmark::State& state)
{
    Table table;
    PlainTable plain;
    // The reference counts every checked row on each change.
    int counted = 0;
    QObject::connect(&plain.model, &QStandardItemModel::itemChanged, [&](QStandardItem*) {
        int n = 0;
        for (int row = 0; row < plain.model.rowCount(); ++row)
            n += plain.model.item(row, 0)->checkState() == Qt::Checked ? 1 : 0;
        counted = n;
    });
    auto* all = table.tab->findChild<QCheckBox*>(QStringLiteral("checkBox_deviceAll"));
    double ours = 0, ref = 0, worst = 0;
    bool on = true;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        all->click();
        QCoreApplication::processEvents();
        const double o = ms(t);
        t.restart();
        for (int row = 0; row < kRows; ++row)
            plain.model.item(row, 0)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
        QCoreApplication::processEvents();
        const double r = ms(t);
        on = !on;
        ours += o;
        ref += r;
        worst = std::max(worst, o);
        state.SetIterationTime(o / 1000.0);
    }
    if (table.tab->selectedCount() != (on ? 0 : kRows) || counted != (on ? 0 : kRows))
        state.SkipWithError("the counts do not match the marks");
    Report(state, ours, ref, worst, "per_row_recount");
}

void BM_UpdateRows(benchmark::State& state)
{
    Table table;
    PlainTable plain;
    QVector<QSharedPointer<DeviceObject>> objects;
    QStringList macs;
    for (int n = 1; n <= kRows; ++n) {
        const _ZVK_EVENT_DEVICE_INFO_EX r = Record(n);
        macs << toStdMacString(r.MacAddress);
        objects << table.app.QueryObject(macs.last());
    }
    quint64 tick = 0;
    double ours = 0, ref = 0, worst = 0;
    for (auto _ : state) {
        ++tick;
        // The cameras' records move on by one second (outside the timing).
        for (int n = 1; n <= kRows; ++n) {
            _ZVK_EVENT_DEVICE_INFO_EX r = Record(n);
            r.RunningTime += tick;
            objects[n - 1]->SetSearchInfo(&r, 0);
        }
        QElapsedTimer t;
        t.start();
        for (const QString& mac : macs)
            table.tab->OnSearchResult(mac);
        QCoreApplication::processEvents();
        const double o = ms(t);
        t.restart();
        for (int row = 0; row < kRows; ++row)
            plain.model.item(row, 9)->setText(FormTabSearch::GetSearchResultRunningTime(86400u * 3 + tick + row));
        QCoreApplication::processEvents();
        const double r = ms(t);
        ours += o;
        ref += r;
        worst = std::max(worst, o);
        state.SetIterationTime(o / 1000.0);
    }
    Report(state, ours, ref, worst, "direct_cells");
}

// A whole paint of the table's visible rows in the program's default skin
// (the window's first paint draws them so): the table's delegate against
// Qt's own item painting (QStyledItemDelegate) on the same view, one after
// the other. Arg 0: the delegate as the program keeps it (the widths its
// column fit and earlier paints measured are kept); arg 1: a new delegate
// for every paint, so no width is known yet.
void BM_PaintTable(benchmark::State& state)
{
    QUIConfig::ReadUIConfig(0);
    Table table;
    QTreeView* view = table.tab->deviceTable();
    QAbstractItemDelegate* own = view->itemDelegate();
    QStyledItemDelegate qt;
    const bool cold = state.range(0) != 0;
    double ours = 0, ref = 0, worst = 0;
    for (auto _ : state) {
        std::unique_ptr<SearchTableDelegate> fresh;
        if (cold) {
            fresh = std::make_unique<SearchTableDelegate>();
            view->setItemDelegate(fresh.get());
        } else {
            view->setItemDelegate(own);
        }
        QElapsedTimer t;
        t.start();
        view->viewport()->repaint();
        const double o = ms(t);
        view->setItemDelegate(&qt);
        t.restart();
        view->viewport()->repaint();
        const double r = ms(t);
        view->setItemDelegate(own);
        ours += o;
        ref += r;
        worst = std::max(worst, o);
        state.SetIterationTime(o / 1000.0);
    }
    Report(state, ours, ref, worst, "qt_item_painting");
}

BENCHMARK(BM_SortByIp)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_CheckAll)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_UpdateRows)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_PaintTable)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(40);

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    VantrelInitResources();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
