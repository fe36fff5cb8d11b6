// The floor of bench_startup: a program that links QtWidgets only and shows
// one window with a title line and a table (a QTreeView with the search
// table's 13 column headers and, as the program's at start, no rows yet),
// maximised as the program's window is: it takes the screen's work area
// before it is shown, so both paint the same size with or without a window
// manager. It holds nothing of the benchmark: bench_startup starts it with
// the same preloaded report as the program (startup_report_preload.cpp),
// which reports the same end points on descriptor 3, every widget of its
// window painted being its end.
//
// With --idle-grid N WxH SECONDS it is the floor of bench_live_view's idle
// windows instead: a frameless window of WxH with N plain tiles in a square
// grid, shown; after 2 s it prints its RSS, then its CPU over SECONDS
// ("idle_floor rss_kib=R cpu_pct=C") and ends.
#include <QApplication>
#include <QElapsedTimer>
#include <QFrame>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QScreen>
#include <QStandardItemModel>
#include <QTreeView>
#include <QVBoxLayout>
#include <QTimer>
#include <QWidget>

#include <sys/resource.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

long RssKiB()
{
    std::FILE* f = std::fopen("/proc/self/status", "r");
    if (!f)
        return -1;
    char line[256];
    long value = -1;
    while (std::fgets(line, sizeof line, f))
        if (std::strncmp(line, "VmRSS:", 6) == 0)
            value = std::atol(line + 6);
    std::fclose(f);
    return value;
}

double CpuS()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

int IdleGrid(QApplication& app, int tiles, int width, int height, int seconds)
{
    QWidget window;
    window.setWindowFlag(Qt::FramelessWindowHint);
    auto* grid = new QGridLayout(&window);
    const int side = int(std::ceil(std::sqrt(double(tiles))));
    for (int i = 0; i < tiles; ++i) {
        auto* tile = new QFrame(&window);
        tile->setFrameShape(QFrame::Box);
        tile->setAutoFillBackground(true);
        grid->addWidget(tile, i / side, i % side);
    }
    window.resize(width, height);
    window.show();
    QTimer::singleShot(2000, &app, [&] {
        const long rss = RssKiB();
        const double cpu0 = CpuS();
        QElapsedTimer wall;
        wall.start();
        QTimer::singleShot(seconds * 1000, &app, [&app, rss, cpu0, wall] {
            std::printf("idle_floor rss_kib=%ld cpu_pct=%.3f\n", rss,
                        100.0 * (CpuS() - cpu0) / (double(wall.nsecsElapsed()) / 1e9));
            std::fflush(stdout);
            app.quit();
        });
    });
    return app.exec();
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc >= 5 && std::strcmp(argv[1], "--idle-grid") == 0) {
        int width = 0, height = 0;
        if (std::sscanf(argv[3], "%dx%d", &width, &height) != 2)
            return 2;
        return IdleGrid(app, std::atoi(argv[2]), width, height, std::max(1, std::atoi(argv[4])));
    }
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* title = new QLabel(QStringLiteral("Bare Qt 1.0"), &window);
    layout->addWidget(title);
    auto* table = new QTreeView(&window);
    auto* model = new QStandardItemModel(0, 13, table);
    model->setHorizontalHeaderLabels({QStringLiteral("Index"), QStringLiteral("IP"), QStringLiteral("HTTP port"),
                                      QStringLiteral("Model"), QStringLiteral("Software version"),
                                      QStringLiteral("Status"), QStringLiteral("MAC"), QStringLiteral("SN"),
                                      QStringLiteral("Device name"), QStringLiteral("Running time"),
                                      QStringLiteral("Machine type"), QStringLiteral("PTZ type"),
                                      QStringLiteral("AF version")});
    table->setRootIsDecorated(false);
    table->setUniformRowHeights(true);
    table->setModel(model);
    layout->addWidget(table);
    // Frameless as the program's window (which draws its own title bar):
    // no frame margins, so both take the same area.
    window.setWindowFlag(Qt::FramelessWindowHint);
    window.resize(1200, 750);
    if (QScreen* screen = QGuiApplication::primaryScreen())
        window.setGeometry(screen->availableGeometry());
    window.showMaximized();
    return app.exec();
}
