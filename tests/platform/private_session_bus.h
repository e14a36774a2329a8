#pragma once

#include <QByteArray>
#include <QDBusVirtualObject>
#include <QProcess>
#include <QTemporaryDir>

namespace vlx::test {

// A private D-Bus session bus (dbus-daemon) without service files, so nothing
// of the machine's own keyring is reached. It ends with the object, and with
// the test process when that is killed.
class PrivateSessionBus {
public:
    PrivateSessionBus();
    ~PrivateSessionBus();
    PrivateSessionBus(const PrivateSessionBus&) = delete;
    PrivateSessionBus& operator=(const PrivateSessionBus&) = delete;

    // The bus's address; empty when dbus-daemon did not start.
    QByteArray address() const { return address_; }

private:
    QTemporaryDir dir_;
    QProcess daemon_;
    QByteArray address_;
};

// Takes every call to the keyring service and never answers it.
class SilentKeyringService final : public QDBusVirtualObject {
public:
    bool handleMessage(const QDBusMessage& message, const QDBusConnection&) override;
    QString introspect(const QString&) const override { return {}; }
};

}  // namespace vlx::test
