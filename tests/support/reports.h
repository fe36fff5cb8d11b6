// Entries recorded from a signal delivered on any thread (a direct
// connection from the controller's workers).
//
// The entries are held by the recording callable itself, not by the
// recorder: a disconnect does not wait for a call already under way on
// another thread, so a report delivered while the recorder is destroyed
// would otherwise append to a vector that is gone. The connections are made
// with the sender as their context (a context object of the recorder's,
// destroyed here while a call on another thread is inside Qt's delivery
// with it as receiver, crashes Qt) and are cut when the recorder goes.
#pragma once

#include <QMetaObject>
#include <QMutex>
#include <QMutexLocker>
#include <QObject>

#include <memory>
#include <utility>
#include <vector>

namespace testsupport {

template <typename Entry>
class Reports
{
public:
    Reports() = default;
    Reports(const Reports&) = delete;
    Reports& operator=(const Reports&) = delete;
    ~Reports()
    {
        for (const QMetaObject::Connection& c : m_connections)
            QObject::disconnect(c);
    }
    // Keeps a connection to cut when the recorder goes.
    void keep(QMetaObject::Connection c) { m_connections.push_back(std::move(c)); }
    // The callable to call from the slot: it appends under the lock and
    // keeps the entries alive for as long as it lives itself.
    auto adder() const
    {
        return [shared = m_shared](Entry e) {
            QMutexLocker l(&shared->lock);
            shared->entries.push_back(std::move(e));
        };
    }
    std::vector<Entry> all() const
    {
        QMutexLocker l(&m_shared->lock);
        return m_shared->entries;
    }
    std::vector<Entry> take()
    {
        QMutexLocker l(&m_shared->lock);
        std::vector<Entry> out;
        out.swap(m_shared->entries);
        return out;
    }

private:
    struct Shared
    {
        QMutex lock;
        std::vector<Entry> entries;
    };
    std::shared_ptr<Shared> m_shared = std::make_shared<Shared>();
    std::vector<QMetaObject::Connection> m_connections;
};

}  // namespace testsupport
