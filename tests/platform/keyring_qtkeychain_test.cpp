#include "app/platform/keyring_qtkeychain.h"
#include "tests/platform/private_session_bus.h"
#include "tests/support/environment_override.h"

#include <QDBusConnection>

#include <gtest/gtest.h>

namespace {

using vlx::platform::KeyringStatus;

// Runs the real QtKeychain code against a private session bus that has no
// service files, so nothing of the machine's own keyring is reached.
TEST(QtKeychainKeyring, TellsNoServiceFromARefusingOrSilentOne) {
    // The Secret Service client keeps a shared session connection that ends the
    // whole process once its bus goes away, so this bus lives as long as the
    // process does; the cases that run after this one would be ended with it.
    static vlx::test::PrivateSessionBus& bus = *new vlx::test::PrivateSessionBus;
    ASSERT_FALSE(bus.address().isEmpty()) << "dbus-daemon did not start";
    // QtKeychain picks its backend by desktop; without one it uses the Secret Service.
    const vlx::test::EnvironmentOverride desktop("XDG_CURRENT_DESKTOP", {});
    const vlx::test::EnvironmentOverride session("DESKTOP_SESSION", {});
    const vlx::test::EnvironmentOverride kde("KDE_FULL_SESSION", {});
    const vlx::test::EnvironmentOverride address("DBUS_SESSION_BUS_ADDRESS", bus.address());

    vlx::platform::QtKeychainKeyring keyring(QStringLiteral("VelmoraTest"), std::chrono::milliseconds(500));
    EXPECT_EQ(keyring.readKey(QStringLiteral("vlx_master_key")).status, KeyringStatus::Unavailable);
    EXPECT_EQ(keyring.writeKey(QStringLiteral("vlx_master_key"), QByteArray(32, 'k')).status,
              KeyringStatus::Unavailable);

    // A service under the keyring's name that answers every call with an error.
    QDBusConnection owner = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("keyring"));
    ASSERT_TRUE(owner.registerService(QStringLiteral("org.freedesktop.secrets")));
    EXPECT_EQ(keyring.readKey(QStringLiteral("vlx_master_key")).status, KeyringStatus::Locked);

    // The same service when it stops answering: the call ends at the time limit.
    vlx::test::SilentKeyringService silent;
    ASSERT_TRUE(owner.registerVirtualObject(QStringLiteral("/"), &silent, QDBusConnection::SubPath));
    EXPECT_EQ(keyring.readKey(QStringLiteral("vlx_master_key")).status, KeyringStatus::TimedOut);

    owner.unregisterObject(QStringLiteral("/"));
    QDBusConnection::disconnectFromBus(QStringLiteral("keyring"));
}

}  // namespace
