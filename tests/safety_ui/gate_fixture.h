#pragma once

#include "app/core/secure_storage.h"
#include "app/core/settings_store.h"
#include "app/safety/lock/delete_authorization.h"
#include "app/safety/lock/pin_service.h"
#include "app/safety/lock/unlock_session.h"
#include "app/safety/ui/protected_action_gate.h"
#include "tests/safety_ui/gate_dialog_answerer.h"
#include "tests/support/fixtures.h"

#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>

namespace vlx::test {

// The app lock over real parts: a secure store in a temporary folder (plain
// text inside, and a keyring that a test can lock), real settings, a
// hand-moved wall clock for lockouts and boot clock for the unlock session,
// and a shown window whose notices stay until the test has read them.
class GateTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    void setPin(const QString& pin);
    void putSecret(const QString& key, const QString& value);
    std::optional<QString> secret(const QString& key) const;
    // The titles and texts of the notices shown so far, "title: text".
    QStringList notices() const;

    QTemporaryDir dir;
    ManualClock clock;
    std::shared_ptr<std::atomic<bool>> keyringLocked = std::make_shared<std::atomic<bool>>(false);
    std::shared_ptr<std::atomic<qint64>> bootMs = std::make_shared<std::atomic<qint64>>(5 * 3600 * 1000);
    std::unique_ptr<VlxSecureStorage> store;
    std::unique_ptr<SettingsStore> settings;
    std::unique_ptr<PinService> pins;
    std::unique_ptr<UnlockSession> session;
    std::shared_ptr<ActionAuthorization> rules;
    std::unique_ptr<ProtectedActionGate> gate;
    std::unique_ptr<QWidget> window;
    std::unique_ptr<GateDialogAnswerer> answerer;
};

}  // namespace vlx::test
