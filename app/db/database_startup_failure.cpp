#include "app/db/database_startup_failure.h"

namespace vlx {

QString failureText(const DatabaseStartupFailure& failure) {
    if (const auto* key = std::get_if<DbKeyUnavailable>(&failure)) return key->text();
    if (const auto* preflight = std::get_if<DbPreflightFailure>(&failure)) return preflight->text();
    return std::get<QString>(failure);
}

FailureWording wordingFor(const DatabaseStartupFailure& failure) {
    const QString unlocked = QStringLiteral("Your database couldn't be unlocked");
    const QString opened = QStringLiteral("Your database couldn't be opened");
    if (std::holds_alternative<DbKeyUnavailable>(failure)) {
        return {unlocked,
                QStringLiteral("The key that unlocks your database could not be read from this computer's secure "
                               "credential storage. Your data is still on disk and has not been changed."),
                true};
    }
    if (const auto* preflight = std::get_if<DbPreflightFailure>(&failure)) {
        if (preflight->kind == DbPreflightFailure::kMigrationFailed) {
            return {unlocked,
                    QStringLiteral("Your database was created before encryption was enabled, and converting it to "
                                   "encrypted storage did not complete. The original file was left untouched."),
                    true};
        }
        if (preflight->kind == DbPreflightFailure::kOpenFailed) {
            return {unlocked,
                    QStringLiteral("The stored encryption key does not unlock the database file. Your data has not "
                                   "been changed, but it cannot be read until the right key is available."),
                    true};
        }
        if (preflight->kind == DbPreflightFailure::kNewerSchema) {
            return {opened,
                    QStringLiteral("Your database was written by a newer version of VLX, which this version cannot "
                                   "read safely. Nothing has been changed. Install the newer version again to open "
                                   "it."),
                    false};
        }
    }
    return {opened,
            QStringLiteral("VLX could not open its database file on this computer. Nothing has been changed. The "
                           "details below say what stopped it."),
            false};
}

}  // namespace vlx
