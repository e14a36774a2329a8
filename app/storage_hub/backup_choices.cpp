#include "app/storage_hub/backup_choices.h"

namespace vlx {

QString backupIntervalLabel(BackupInterval hours) {
    if (!hours) return QStringLiteral("Manual only");
    switch (*hours) {
        case 24:
            return QStringLiteral("Daily (24 hours)");
        case 48:
            return QStringLiteral("Every 2 days");
        case 168:
            return QStringLiteral("Weekly (7 days)");
        case 336:
            return QStringLiteral("Every 2 weeks");
        case 720:
            return QStringLiteral("Monthly (30 days)");
        default:
            return QStringLiteral("Every %1 hours").arg(*hours);
    }
}

QString backupScheduleSavedText(BackupInterval hours) {
    if (!hours) return QStringLiteral("Automatic backups are off.");
    return u"Automatic backups: " + backupIntervalLabel(hours).toLower() + u'.';
}

std::vector<BackupInterval> settingsPageBackupIntervals() {
    return {std::nullopt, 24, 48, 168, 336, 720};
}

}  // namespace vlx
