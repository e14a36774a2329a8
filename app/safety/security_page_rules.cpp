/*
 * Reads, checks, describes and stores the lock rules and schedules of one settings page. Most
 * values live in the plain settings store, while the two rules that ask for a PIN or password live
 * as text in the secure store, whose errors go back to the caller. A change can be compared with
 * weakensProtection on the old and new values, explained with weakeningReason, saved, and then
 * recorded through auditSecuritySetting with its key and value. The remaining functions hold no
 * state and turn numbers into the labels and sentences shown to the user.
 */
#include "app/safety/security_page_rules.h"

#include "app/catalog/maintenance/automatic_purges.h"
#include "app/core/settings_store.h"
#include "app/db/audit_log.h"
#include "app/safety/lock/delete_authorization.h"

#include <QDebug>

#include <algorithm>
#include <limits>

namespace vlx {
namespace {

const QString kSessionKey = QStringLiteral("pin_session_timeout_minutes");
const QString kLockOnMinimizeKey = QStringLiteral("lock_on_minimize");
const QString kMinimizeDelayKey = QStringLiteral("lock_on_minimize_delay_seconds");
// This key and the next name entries of the secure store; the other keys of this block name plain
// settings. Using one with the wrong store would find no value and silently give the default.
const QString kRequireDeleteKey = QString::fromUtf16(kRequirePinForDeleteKey);
const QString kRequireAdminKey = QString::fromUtf16(kRequirePinForAdminKey);
const QString kAutoSnapshotKey = QStringLiteral("cvn_auto_snapshot_enabled");
const QString kScanScheduleKey = QStringLiteral("cvn_integrity_scan_schedule");

// The read below compares secure store entries with exactly this "true", so a change of spelling
// or case here would make saved switches read as off.
QString switchText(bool on) {
    return on ? QStringLiteral("true") : QStringLiteral("false");
}

// The whole-number setting, or its default when absent or out of the int range.
int intSetting(const SettingsStore& settings, const QString& key, int fallback) {
    const std::optional<qint64> stored = settings.getInt(key);
    // The test runs on the 64-bit value before the cast. A stored delay of 3000000000 therefore
    // gives the fallback instead of a wrapped number.
    if (!stored || *stored < std::numeric_limits<int>::min() || *stored > std::numeric_limits<int>::max()) {
        return fallback;
    }
    return static_cast<int>(*stored);
}

}  // namespace

// Unlike intSetting, this pulls a value outside the range to the nearest end instead of using the
// default. The clamp works on 64 bits before the cast, so 5000000000 becomes 60 and -5 becomes 0.
int clampSessionMinutes(qint64 minutes) {
    return static_cast<int>(std::clamp<qint64>(minutes, 0, 60));
}

// Both secure store reads must succeed before anything is returned. An error in either ends the
// function, so a caller never gets a half-filled result.
Result<SecurityPageSettings, SecureStoreError> readSecurityPageSettings(const SettingsStore& settings,
                                                                              VlxSecureStorage& secrets) {
    // The member initializers serve as the fallbacks: each value_or below passes the field's own
    // current value, so a default is changed in the struct and not here.
    SecurityPageSettings values;
    values.sessionMinutes = clampSessionMinutes(settings.getInt(kSessionKey).value_or(values.sessionMinutes));
    values.lockOnMinimize = settings.getBool(kLockOnMinimizeKey).value_or(values.lockOnMinimize);
    values.minimizeDelaySeconds = intSetting(settings, kMinimizeDelayKey, values.minimizeDelaySeconds);
    const auto forDelete = secrets.readSecret(kRequireDeleteKey);
    if (!forDelete) return tl::make_unexpected(forDelete.error());
    // A missing entry counts as off here, and so does any text other than "true".
    values.requireForDelete = forDelete->value_or(QString()) == QLatin1String("true");
    const auto forAdmin = secrets.readSecret(kRequireAdminKey);
    if (!forAdmin) return tl::make_unexpected(forAdmin.error());
    // The admin rule defaults the other way: a missing entry means on. Once an entry exists, only
    // "true" keeps the rule on. The first star unwraps the result and the second the optional
    // inside it, which is why has_value is tested first.
    values.requireForAdmin = !forAdmin->has_value() || **forAdmin == QLatin1String("true");
    values.autoPurge = settings.getBool(QString::fromLatin1(kAutoPurgeEnabledKey)).value_or(values.autoPurge);
    values.purgeDays = intSetting(settings, QString::fromLatin1(kAutoPurgeDaysKey), values.purgeDays);
    values.autoSnapshot = settings.getBool(kAutoSnapshotKey).value_or(values.autoSnapshot);
    values.scanSchedule = settings.getString(kScanScheduleKey).value_or(values.scanSchedule);
    return values;
}

// Takes two steps: one batch for the plain settings, then one call for each secure store entry.
// The returned error concerns the secure store only.
Result<void, SecureStoreError> saveSecurityPageSettings(SettingsStore& settings, VlxSecureStorage& secrets,
                                                              const SecurityPageSettings& values, bool credentialSet) {
    // The session length is clamped again on the way in, so a value of 90 is stored as 60 and
    // reads back the same.
    SettingsChanges changes;
    changes.setBool(kLockOnMinimizeKey, values.lockOnMinimize)
        .setInt(kMinimizeDelayKey, values.minimizeDelaySeconds)
        .setBool(QString::fromLatin1(kAutoPurgeEnabledKey), values.autoPurge)
        .setInt(QString::fromLatin1(kAutoPurgeDaysKey), values.purgeDays)
        .setBool(kAutoSnapshotKey, values.autoSnapshot)
        .setString(kScanScheduleKey, values.scanSchedule)
        .setInt(kSessionKey, clampSessionMinutes(values.sessionMinutes));
    // This happens before the secure store is touched. If a write below fails, the values applied
    // here stay applied.
    settings.apply(changes);
    // With no credential the stored text is "false" even when requireForDelete is true. A failure
    // returns at once and leaves the admin entry as it was.
    if (auto written = secrets.writeSecret(kRequireDeleteKey, switchText(credentialSet && values.requireForDelete));
        !written) {
        return written;
    }
    // Deleting differs from writing "false": the next read finds no entry and takes the admin rule
    // as on, whereas "false" would keep it off after a credential is set.
    if (!credentialSet) return secrets.deleteSecret(kRequireAdminKey);
    return secrets.writeSecret(kRequireAdminKey, switchText(values.requireForAdmin));
}

// Gives the name only, not the store it belongs to: the last two keys are secure store entries,
// the first three plain settings.
QString protectionSettingKey(ProtectionSetting setting) {
    switch (setting) {
        case ProtectionSetting::SessionTimeout:
            return kSessionKey;
        case ProtectionSetting::LockOnMinimize:
            return kLockOnMinimizeKey;
        case ProtectionSetting::MinimizeDelay:
            return kMinimizeDelayKey;
        case ProtectionSetting::RequireForDelete:
            return kRequireDeleteKey;
        case ProtectionSetting::RequireForAdmin:
            return kRequireAdminKey;
    }
    // Reached only by a value outside the enumerators. Leaving out a default case lets compilers
    // warn here when a new enumerator is not handled.
    return {};
}

QString weakeningReason(ProtectionSetting setting) {
    switch (setting) {
        case ProtectionSetting::SessionTimeout:
            return QStringLiteral("A longer window means protected actions ask for your PIN or password less often.");
        case ProtectionSetting::LockOnMinimize:
            return QStringLiteral(
                "Turning this off means VLX opens without your PIN or password after it has been "
                "minimized.");
        case ProtectionSetting::MinimizeDelay:
            return QStringLiteral("A longer wait means VLX stays unlocked for longer after it is minimized.");
        case ProtectionSetting::RequireForDelete:
            return QStringLiteral(
                "Turning this off lets anyone at this computer remove library entries without your "
                "PIN or password.");
        case ProtectionSetting::RequireForAdmin:
            return QStringLiteral(
                "Turning this off lets anyone at this computer wipe the audit log, reset VLX or "
                "change its backups and servers without your PIN or password.");
    }
    return {};
}

// Each case looks at its own field alone, so raising the delay from 0 to 30 counts as weaker even
// while lockOnMinimize is off. The comparisons are strict: 15 to 30 minutes weakens, while 30 to
// 15 or an unchanged value does not.
bool weakensProtection(ProtectionSetting setting, const SecurityPageSettings& before,
                       const SecurityPageSettings& after) {
    switch (setting) {
        case ProtectionSetting::SessionTimeout:
            return after.sessionMinutes > before.sessionMinutes;
        case ProtectionSetting::LockOnMinimize:
            return before.lockOnMinimize && !after.lockOnMinimize;
        case ProtectionSetting::MinimizeDelay:
            return after.minimizeDelaySeconds > before.minimizeDelaySeconds;
        case ProtectionSetting::RequireForDelete:
            return before.requireForDelete && !after.requireForDelete;
        case ProtectionSetting::RequireForAdmin:
            return before.requireForAdmin && !after.requireForAdmin;
    }
    // A setting without a case counts as weakened, so a forgotten enumerator errs on the side of
    // asking.
    return true;
}

// Numbers and switches convert to JSON numbers and booleans, so a switch is recorded as true and
// not as the text "true" that the secure store holds.
nlohmann::ordered_json protectionAuditValue(ProtectionSetting setting, const SecurityPageSettings& values) {
    switch (setting) {
        case ProtectionSetting::SessionTimeout:
            return values.sessionMinutes;
        case ProtectionSetting::LockOnMinimize:
            return values.lockOnMinimize;
        case ProtectionSetting::MinimizeDelay:
            return values.minimizeDelaySeconds;
        case ProtectionSetting::RequireForDelete:
            return values.requireForDelete;
        case ProtectionSetting::RequireForAdmin:
            return values.requireForAdmin;
    }
    return nullptr;
}

QFuture<void> auditSecuritySetting(AuditLog* audit, const QString& key, const nlohmann::ordered_json& value) {
    // The finished future lets callers chain or wait in the same way whether or not there is a
    // log.
    if (audit == nullptr) return QtFuture::makeReadyFuture();
    nlohmann::ordered_json details;
    details["setting"] = key.toStdString();
    details["value"] = value;
    // The key is captured by value because the continuations can run after this function has
    // returned and its reference argument is gone.
    const auto logFailure = [key](const QString& error) {
        qWarning().noquote() << QStringLiteral("security_settings: audit of %1 failed: %2").arg(key, error);
    };
    // Failures can arrive in three ways: an error inside the result, an exception carried by the
    // future, and an exception thrown by the call itself before there is a future. The last one
    // needs this try block.
    try {
        return audit->recordAudit(QStringLiteral("pin_change"), std::nullopt, details)
            .then([logFailure](const DbResult<qint64>& stored) {
                // A database error arrives as a value and not as an exception, so onFailed would
                // not see it.
                if (!stored) logFailure(stored.error().message);
            })
            .onFailed([logFailure](const std::exception& error) { logFailure(QString::fromUtf8(error.what())); });
    } catch (const std::exception& error) {
        logFailure(QString::fromUtf8(error.what()));
        return QtFuture::makeReadyFuture();
    }
}

// The result runs from 0 to 3, as each bool converts to 0 or 1: a PIN and usable biometrics
// without a password give 2.
int unlockMethodCount(bool pinSet, bool passwordSet, bool biometricUsable) {
    return int(pinSet) + int(passwordSet) + int(biometricUsable);
}

QString unlockMethodsText(int count, bool biometricAvailable) {
    // Only the ways in this computer has are offered.
    const QString methods =
        biometricAvailable ? QStringLiteral("PIN, password, or biometric") : QStringLiteral("PIN or password");
    // Counts 0 and 1 name the methods to add; other counts fall through to the last sentence,
    // which shows only the number.
    if (count == 0) {
        return QStringLiteral("No unlock methods configured. Enable a %1 to protect the app.").arg(methods);
    }
    if (count == 1) {
        return QStringLiteral("Only 1 unlock method configured. Add a second method (%1) so you have a recovery path.")
            .arg(methods);
    }
    return QStringLiteral("You have %1 unlock methods configured — good! You can always recover if one stops working.")
        .arg(count);
}

QString minimizeLockLine(bool lockOnMinimize, int delaySeconds) {
    if (!lockOnMinimize) return QStringLiteral("Minimizing never brings the lock screen back.");
    // A negative delay is worded like zero.
    if (delaySeconds <= 0) {
        return QStringLiteral(
            "The PIN lock screen comes back every time you restore the window, however briefly it "
            "was minimized.");
    }
    // Below 60 the seconds are shown; from 60 on, whole minutes with the remainder dropped. The
    // plural starts at 120, where the division first gives 2: 30 reads "30 seconds", 60 "1
    // minute", 150 "2 minutes" and 300 "5 minutes".
    const QString duration = delaySeconds < 60 ? QStringLiteral("%1 seconds").arg(delaySeconds)
                                               : QStringLiteral("%1 minute%2")
                                                     .arg(delaySeconds / 60)
                                                     .arg(delaySeconds >= 120 ? QStringLiteral("s") : QString());
    return QStringLiteral(
               "The PIN lock screen comes back when you restore the window after it has been minimized "
               "for %1 or more.")
        .arg(duration);
}

// Values are minutes and must stay within 0 to 60, since saving clamps them: a choice of 120 would
// come back as 60. The "(default)" label has to follow the initial value of sessionMinutes.
std::vector<std::pair<int, QString>> sessionTimeoutChoices() {
    return {{0, QStringLiteral("Every time (no session)")},
            {5, QStringLiteral("5 minutes")},
            {15, QStringLiteral("15 minutes (default)")},
            {30, QStringLiteral("30 minutes")},
            {60, QStringLiteral("1 hour")}};
}

// Values are seconds here, not minutes as in the session list.
std::vector<std::pair<int, QString>> minimizeDelayChoices() {
    return {{0, QStringLiteral("Immediately")},
            {30, QStringLiteral("30 seconds")},
            {60, QStringLiteral("1 minute")},
            {300, QStringLiteral("5 minutes")},
            {900, QStringLiteral("15 minutes")}};
}

// The label marked as default matches the initial value of purgeDays, 30; change both together.
std::vector<std::pair<int, QString>> purgeIntervalChoices() {
    return {{7, QStringLiteral("Every 7 days")},
            {14, QStringLiteral("Every 14 days")},
            {30, QStringLiteral("Every 30 days (default)")},
            {60, QStringLiteral("Every 60 days")},
            {90, QStringLiteral("Every 90 days")}};
}

// The first text of each pair is the value to store and the second the label, so labels can be
// reworded freely but the first texts must keep matching stored settings.
std::vector<std::pair<QString, QString>> scanScheduleChoices() {
    // An unset schedule reads as manual here and in the hub's scheduler, so
    // no other choice is called the default.
    return {{QStringLiteral("manual"), QStringLiteral("Manual only")},
            {QStringLiteral("weekly"), QStringLiteral("Weekly")},
            {QStringLiteral("monthly"), QStringLiteral("Monthly")}};
}

std::vector<int> lockoutBaseChoices() {
    return {30, 60, 300, 900, 3600};
}

// The default case suits whole minutes from two upwards: 300 gives "5 minutes" and 900 "15
// minutes". A new choice that is not a multiple of 60 would lose its remainder and needs its own
// case.
QString lockoutChoiceLabel(int seconds) {
    switch (seconds) {
        case 30:
            return QStringLiteral("30 seconds (default)");
        case 60:
            return QStringLiteral("1 minute");
        case 3600:
            return QStringLiteral("1 hour");
        default:
            return QStringLiteral("%1 minutes").arg(seconds / 60);
    }
}

QString lockoutChangedText(int seconds) {
    // Only the label for 30 carries the "(default)" suffix, so it alone is replaced. If another
    // choice becomes the default, this test must move with the label.
    return QStringLiteral("Lockouts now start at ") +
           (seconds == 30 ? QStringLiteral("30 seconds") : lockoutChoiceLabel(seconds));
}

// An empty limit means the erase is off; a present one is printed as given, without a range check.
QString eraseLine(std::optional<int> limit) {
    if (!limit) {
        return QStringLiteral(
            "Off. When on, VLX erases its own data on this computer after a number of wrong "
            "attempts in a row, as a phone can. Your media files are never touched.");
    }
    return QStringLiteral(
               "After %1 wrong attempts in a row VLX erases its data on this computer. Your media files "
               "stay where they are.")
        .arg(*limit);
}

QString eraseChangedText(std::optional<int> limit) {
    if (!limit) return QStringLiteral("The erase is off");
    return QStringLiteral("VLX erases its data after %1 wrong attempts in a row").arg(*limit);
}

}  // namespace vlx
