// The floor of bench_startup: a program that links QtWidgets only and shows
// one window with a title line and a table (a QTreeView with the search
// table's 13 column headers and, as the program's at start, no rows yet),
// maximised as the program's window is: it takes the screen's work area
// before it is shown, so both paint the same size with or without a window
// manager. It reports the same end points as the program's children
// (startup_paint.h) on descriptor 3, every widget of its window painted
// being its end. It is started by bench_startup ("--child bare DOCUMENTS
// [PICTURE]"), not by hand.
#include "startup_paint.h"

#include <QApplication>
#include <QScreen>
#include <QHeaderView>
#include <QLabel>
#include <QStandardItemModel>
#include <QTreeView>
#include <QVBoxLayout>
#include <QWidget>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    bench::StartupPaint report;
    app.installEventFilter(&report);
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
    report.watchWindow(&window, argc > 4 ? std::string(argv[4]) : std::string());
    // Frameless as the program's window (which draws its own title bar):
    // no frame margins, so both take the same area.
    window.setWindowFlag(Qt::FramelessWindowHint);
    window.resize(1200, 750);
    if (QScreen* screen = QGuiApplication::primaryScreen())
        window.setGeometry(screen->availableGeometry());
    window.showMaximized();
    return app.exec();
}
