#include "app/platform/keyring_qtkeychain.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>

namespace {

using vlx::platform::KeyringStatus;

// Takes every call to the keyring service and never answers it.
class SilentKeyringService final : public QDBusVirtualObject {
public:
    bool handleMessage(const QDBusMessage& message, const QDBusConnection&) override {
        message.setDelayedReply(true);
        return true;
    }
    QString introspect(const QString&) const override { return {}; }
};

// Runs the real QtKeychain code against a private session bus that has no
// service files, so nothing of the machine's own keyring is reached.
TEST(QtKeychainKeyring, TellsNoServiceFromARefusingOrSilentOne) {
    QTemporaryDir dir;
    const QString config = dir.filePath(QStringLiteral("bus.conf"));
    QFile file(config);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QStringLiteral("<busconfig><type>session</type><listen>unix:dir=%1</listen><auth>EXTERNAL</auth>"
                              "<policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/>"
                              "<allow eavesdrop=\"true\"/><allow own=\"*\"/>"
                              "</policy></busconfig>")
                   .arg(dir.path())
                   .toUtf8());
    file.close();
    QProcess bus;
    // The bus ends with the test, also when the test is killed.
    bus.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
    bus.start(QStringLiteral("dbus-daemon"), {QStringLiteral("--config-file=") + config, QStringLiteral("--nofork"),
                                              QStringLiteral("--print-address=1")});
    while (!bus.canReadLine()) ASSERT_TRUE(bus.waitForReadyRead(10000)) << "dbus-daemon did not start";
    // QtKeychain picks its backend by desktop; without one it uses the Secret Service.
    for (const char* name : {"XDG_CURRENT_DESKTOP", "DESKTOP_SESSION", "KDE_FULL_SESSION"}) qunsetenv(name);
    qputenv("DBUS_SESSION_BUS_ADDRESS", bus.readLine().trimmed());

    vlx::platform::QtKeychainKeyring keyring(QStringLiteral("VelmoraTest"), std::chrono::milliseconds(500));
    EXPECT_EQ(keyring.readKey(QStringLiteral("vlx_master_key")).status, KeyringStatus::Unavailable);
    EXPECT_EQ(keyring.writeKey(QStringLiteral("vlx_master_key"), QByteArray(32, 'k')).status,
              KeyringStatus::Unavailable);

    // A service under the keyring's name that answers every call with an error.
    QDBusConnection owner = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("keyring"));
    ASSERT_TRUE(owner.registerService(QStringLiteral("org.freedesktop.secrets")));
    EXPECT_EQ(keyring.readKey(QStringLiteral("vlx_master_key")).status, KeyringStatus::Locked);

    // The same service when it stops answering: the call ends at the time limit.
    SilentKeyringService silent;
    ASSERT_TRUE(owner.registerVirtualObject(QStringLiteral("/"), &silent, QDBusConnection::SubPath));
    EXPECT_EQ(keyring.readKey(QStringLiteral("vlx_master_key")).status, KeyringStatus::TimedOut);

    owner.unregisterObject(QStringLiteral("/"));
    QDBusConnection::disconnectFromBus(QStringLiteral("keyring"));
    bus.kill();
    bus.waitForFinished(5000);
}

}  // namespace
