/*
 * Lets widgets be dragged by the mouse through one event filter on the application object.
 * Instance() creates the filter on first use, start() installs it, and eventFilter() then carries
 * the drag from press to release in pressed and offset.
 */
#include "appinit.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QMutex>
#include <QMutexLocker>
#include <QWidget>

#include <atomic>
#include <memory>

namespace {

std::atomic<AppInit*> g_instance{nullptr};
QBasicMutex g_instanceMutex; // constant-initialised, usable at any time

// Deletes the instance at program exit and clears the pointer.
struct InstanceHolder
{
    std::unique_ptr<AppInit> owner;
    // A destructor's body runs before its members are destroyed, so the pointer is already null
    // when owner deletes the instance.
    ~InstanceHolder() { g_instance.store(nullptr); }
};
InstanceHolder g_holder;

} // namespace

AppInit::AppInit(QObject* parent)
    : QObject(parent)
{
}

AppInit* AppInit::Instance()
{
    AppInit* self = g_instance.load(std::memory_order_acquire);
    if (!self) {
        QMutexLocker lock(&g_instanceMutex);
        // Looked at again under the lock, since another thread may have created the instance
        // meanwhile. The release store pairs with the acquire load above.
        self = g_instance.load(std::memory_order_relaxed);
        if (!self) {
            g_holder.owner.reset(new AppInit());
            self = g_holder.owner.get();
            g_instance.store(self, std::memory_order_release);
        }
    }
    return self;
}

void AppInit::start()
{
    // Without an application object nothing is installed, so call this after creating it.
    if (QCoreApplication* app = QCoreApplication::instance())
        app->installEventFilter(this);
}

bool AppInit::eventFilter(QObject* watched, QEvent* event)
{
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || !widget->property("canMove").toBool())
        return QObject::eventFilter(watched, event);

    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton) {
            pressed = true;
            // A widget at (100, 100) pressed at (130, 120) gives offset (30, 20); moving the
            // cursor to (200, 150) puts it at (170, 130).
            offset = mouse->screenPos().toPoint() - widget->pos();
        }
        break;
    }
    case QEvent::MouseButtonRelease:
        pressed = false;
        break;
    case QEvent::MouseMove:
        if (pressed) {
            auto* mouse = static_cast<QMouseEvent*>(event);
            widget->move(mouse->screenPos().toPoint() - offset);
            return true;
        }
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}
