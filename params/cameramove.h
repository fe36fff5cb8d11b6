// A camera that answers at another address or HTTP port after a save (the
// ports page's HTTP port, the IP address page's static address): its camera
// object is made again for the new place, so that the search row, the
// device tree and every form follow it. There is one object per MAC at any
// time; the old one logs out and goes on the disposal thread.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QString>

class FennickApp;
class QTimer;

namespace cameramove {

// Where the camera answers from now on: an empty ip or a port of 0 keeps
// the camera's own.
struct Place
{
    QString ip;
    int httpPort = 0;
};

// The camera's place as its object knows it now (its discovery record); an
// empty ip when there is no object for mac.
Place Current(FennickApp& app, const QString& mac);

// Makes the camera object of mac again for place: the discovery record with
// the new address or port, the camera's own user name, password and login
// port (moved with the HTTP port) and its checked flag. The camera stays in
// focus when it was (the user may have chosen another camera since the
// save); the configuration tab's remembered positions, kept by MAC, stay
// with it. Registry work only: nothing here
// talks to the camera (the new object logs in on its own thread). False
// when mac has no object.
bool Move(FennickApp& app, const QString& mac, const Place& place);

class MoveWatch;

// Follows a camera that a save moved, whether or not the page that saved it
// is still shown: Move(app, mac, to), then a watch of its own (a child of
// app, deleted once it has ended) looks for the camera at its new place;
// when the camera never answered the write (answered false: it most likely
// never took it) and has not logged in there within timeoutMs, it is looked
// for at back again. Returns the watch, for a page still shown to follow it
// (Back, Lost); null when mac has no object.
MoveWatch* Follow(FennickApp& app, const QString& mac, const Place& to, bool answered,
                  const Place& back, int timeoutMs);

// Watches, on the GUI thread and without waiting, whether the camera made
// again has logged in: a look in the registry every 250 ms until it is open
// (Back) or the time is up (Lost). Nothing here talks to the camera.
class MoveWatch : public QObject
{
    Q_OBJECT
public:
    static constexpr int kDefaultTimeoutMs = 30000;

    explicit MoveWatch(FennickApp& app, QObject* parent = nullptr);

    void Start(const QString& mac, int timeoutMs = kDefaultTimeoutMs);
    // Ends the watch without a signal.
    void Stop();
    bool IsRunning() const;

signals:
    void Back();
    void Lost();

private:
    void Look();

    FennickApp& m_app;
    QTimer* m_timer;
    QElapsedTimer m_since;
    QString m_mac;
    int m_timeoutMs = kDefaultTimeoutMs;
};

}  // namespace cameramove
