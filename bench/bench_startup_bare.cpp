// The floor of bench_startup: a program that links QtWidgets only, shows one
// QWidget window of the program's size (1200 x 750) and, at the first paint
// event of that window, writes one byte to descriptor 3 and ends at once.
// It is started by bench_startup, not by hand.
#include <QApplication>
#include <QEvent>
#include <QWidget>

#include <unistd.h>

namespace {

class FirstPaint : public QObject
{
public:
    bool eventFilter(QObject* object, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && object->isWidgetType()
            && static_cast<QWidget*>(object)->isWindow()) {
            const char shown = 's';
            (void)!write(3, &shown, 1);
            _exit(0);
        }
        return false;
    }
};

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    FirstPaint report;
    app.installEventFilter(&report);
    QWidget window;
    window.resize(1200, 750);
    window.show();
    return app.exec();
}
