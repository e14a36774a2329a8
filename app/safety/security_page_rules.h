#pragma once

#include "app/core/secure_storage.h"

#include <nlohmann/json.hpp>

#include <QFuture>
#include <QString>

#include <optional>
#include <utility>
#include <vector>

#include "app/base/result.h"

namespace vlx {

class AuditLog;
class SettingsStore;

// The lock rules and hub schedules that the Security page saves together.
// Each member holds the value a missing setting reads as.
struct SecurityPageSettings {
    int sessionMinutes = 15;                          // "pin_session_timeout_minutes", 0..60
    bool lockOnMinimize = true;                       // "lock_on_minimize"
    int minimizeDelaySeconds = 0;                     // "lock_on_minimize_delay_seconds"
    bool requireForDelete = false;                    // "require_pin_for_delete" (secure store)
    bool requireForAdmin = true;                      // "require_pin_for_admin" (secure store)
    bool autoPurge = false;                           // "cvn_auto_purge_enabled"
    int purgeDays = 30;                               // "cvn_auto_purge_days"
    bool autoSnapshot = true;                         // "cvn_auto_snapshot_enabled"
    QString scanSchedule = QStringLiteral("manual");  // "cvn_integrity_scan_schedule"

    bool operator==(const SecurityPageSettings&) const = default;
};

// The session window as the lock reads it: any stored number held to 0..60.
int clampSessionMinutes(qint64 minutes);

// Reads the page's values; a failing secure store reaches the caller.
// Blocks on the secure store: call it off the UI thread.
Result<SecurityPageSettings, SecureStoreError> readSecurityPageSettings(const SettingsStore& settings,
                                                                              VlxSecureStorage& secrets);

// Writes every value of the page, whatever changed. Without a PIN or password
// (`credentialSet` false) deletions are stored as "false" and the admin rule is
// removed, so that a credential set later starts from the defaults. Blocks on
// the secure store: call it off the UI thread.
Result<void, SecureStoreError> saveSecurityPageSettings(SettingsStore& settings, VlxSecureStorage& secrets,
                                                              const SecurityPageSettings& values, bool credentialSet);

// The five rows whose change asks for the PIN or password when it weakens the lock.
enum class ProtectionSetting { SessionTimeout, LockOnMinimize, MinimizeDelay, RequireForDelete, RequireForAdmin };

QString protectionSettingKey(ProtectionSetting setting);
// Why the prompt asks, shown in it.
QString weakeningReason(ProtectionSetting setting);
// Whether going from `before` to `after` lowers the protection of the setting:
// a longer window or wait, or a switch turned off.
bool weakensProtection(ProtectionSetting setting, const SecurityPageSettings& before,
                       const SecurityPageSettings& after);
// The setting's value in `values` as the audit log records it.
nlohmann::ordered_json protectionAuditValue(ProtectionSetting setting, const SecurityPageSettings& values);

// Records a change of a protection setting as "pin_change" with the setting's
// key and new value. Never fails to the caller: without a database nothing is
// recorded, and a failure is only logged.
QFuture<void> auditSecuritySetting(AuditLog* audit, const QString& key, const nlohmann::ordered_json& value);

// The unlock methods a user can fall back on. Biometric unlock counts only
// while it is usable (switched on and available): a switch left on by a
// restored settings file on a computer without it is no way in.
int unlockMethodCount(bool pinSet, bool passwordSet, bool biometricUsable);
// The line about them; it suggests biometric unlock only where this computer
// has it (`biometricAvailable`).
QString unlockMethodsText(int count, bool biometricAvailable);

// The line under "Lock when minimized".
QString minimizeLockLine(bool lockOnMinimize, int delaySeconds);

// The drop-down choices of the page, as (value, label) pairs in list order.
std::vector<std::pair<int, QString>> sessionTimeoutChoices();
std::vector<std::pair<int, QString>> minimizeDelayChoices();
std::vector<std::pair<int, QString>> purgeIntervalChoices();
std::vector<std::pair<QString, QString>> scanScheduleChoices();

// The "After wrong attempts" cards: the first-lockout choices and their labels.
std::vector<int> lockoutBaseChoices();
QString lockoutChoiceLabel(int seconds);
// "Lockouts now start at " and the label without " (default)".
QString lockoutChangedText(int seconds);
// The line under the erase switch.
QString eraseLine(std::optional<int> limit);
// The notice after the erase limit was changed.
QString eraseChangedText(std::optional<int> limit);

}  // namespace vlx
