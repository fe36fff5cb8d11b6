// AppInit: an application-wide event filter that lets the user drag any
// widget whose dynamic property "canMove" is true (frameless forms set it).
// Nothing starts it by itself: call start() on the singleton.
#pragma once

#include <QObject>
#include <QPoint>

class QEvent;

class AppInit : public QObject
{
    Q_OBJECT

public:
    // The process-wide instance, created without a parent on first use.
    static AppInit* Instance();

public slots:
    // Installs the instance as event filter on the application object.
    void start();

protected:
    // A left-button press on a movable widget starts a drag (remembering the
    // press position relative to the widget), a release of any button ends
    // it, and a mouse move during a drag moves the widget with the cursor and
    // is consumed. Everything else is passed on.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit AppInit(QObject* parent = nullptr);

    // The drag state is shared by all widgets.
    bool pressed = false;
    QPoint offset;
};
