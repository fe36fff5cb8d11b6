// The start-up's read of the login password from the credential store, off
// the GUI thread and after the first window has painted.
//
// The system store is a module loaded on first use (QtKeychain, Qt D-Bus,
// libdbus, libgcrypt and more under it) that answers over D-Bus, from a
// keyring that may first have to be unlocked: tens of milliseconds on a
// desktop, up to the store's time-out where none answers. The program's
// start reads the settings file alone (AppConfig::ReadConfigFile); its first
// window shows; then ReadPasswordInBackground() makes the store ready on a
// thread of its own (CredentialStore::Prepare: the module and its libraries
// loaded) and, back on the GUI thread, starts the read without waiting for
// it (CredentialStore::ReadLater: QtKeychain keeps to the thread that runs
// the event loop). The answer, or the store's time-out, is taken on the GUI
// thread (AppConfig::TakeStoredPassword), then what waited for the password
// runs (WhenPasswordKnown): the search tab's password field and the first
// discovery, whose logins need it.
//
// Nothing waits for the thread or the read (a process that ends meanwhile
// simply ends them). GUI thread only.
#pragma once

#include <QObject>

#include <functional>

namespace fennick {

// Starts the read when the password is pending and no read runs; else
// nothing.
void ReadPasswordInBackground();

// Runs then on the GUI thread once the password is known: at once when it is
// not pending, else when the store's answer has been taken. Dropped when
// context is destroyed before.
void WhenPasswordKnown(QObject* context, std::function<void()> then);

}  // namespace fennick
