// The floor of bench_startup: a program that links QtWidgets only and shows
// one window with a title line and a table (a QTreeView with the search
// table's 13 column headers and, as the program's at start, no rows yet),
// maximised as the program's window is: it takes the screen's work area
// before it is shown, so both paint the same size with or without a window
// manager. It holds nothing of the benchmark: bench_startup starts it with
// the same preloaded report as the program (startup_report_preload.cpp),
// which reports the same end points on descriptor 3, every widget of its
// window painted being its end.
#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QScreen>
#include <QStandardItemModel>
#include <QTreeView>
#include <QVBoxLayout>
#include <QWidget>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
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
