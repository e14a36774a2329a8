#pragma once

#include "app/core/secure_storage.h"
#include "app/core/settings_store.h"
#include "app/safety/lock/pin_service.h"
#include "tests/support/fixtures.h"

#include <QTemporaryDir>

#include <atomic>
#include <memory>

namespace vlx::test {

// A real secure store in a temporary folder (its content kept as plain text,
// so a test can look at what was written), real settings, a hand-moved clock
// and an erase action that only counts its runs. `keyringLocked` makes the
// store's master key unavailable, as a locked desktop keyring does.
struct LockFixture {
    QTemporaryDir dir;
    ManualClock clock;
    std::shared_ptr<std::atomic<bool>> keyringLocked = std::make_shared<std::atomic<bool>>(false);
    std::unique_ptr<VlxSecureStorage> store;
    std::unique_ptr<SettingsStore> settings;
    std::atomic<int> erases{0};
    std::unique_ptr<PinService> pins;

    LockFixture();

    // The entry as the store holds it now; nothing when absent.
    std::optional<QString> secret(const QString& key) const;
    void putSecret(const QString& key, const QString& value) const;
    // A wrong entry made through a counted prompt check.
    CheckOutcome enterWrong() { return pins->verifyPinOrPassword(QStringLiteral("0000")).outcome; }
};

}  // namespace vlx::test
