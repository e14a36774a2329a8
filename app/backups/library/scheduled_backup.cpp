#include "app/backups/library/scheduled_backup.h"

#include "app/backups/library/backup_activity_slot.h"
#include "app/backups/library/backup_drive_check.h"
#include "app/backups/library/backup_pruning.h"
#include "app/backups/library/backup_signature.h"
#include "app/core/clock.h"
#include "app/core/maintenance_jobs.h"
#include "app/core/settings_store.h"
#include "app/trash/reachability.h"

#include <nlohmann/json.hpp>

#include <QDebug>

#include <stdexcept>

namespace vlx {

namespace {

using namespace std::chrono_literals;

std::optional<QDateTime> readStamp(const SettingsStore& settings, const char* key) {
    const auto text = settings.getString(QLatin1String(key));
    if (!text) return std::nullopt;
    const QDateTime parsed = QDateTime::fromString(*text, Qt::ISODateWithMs);
    if (!parsed.isValid()) return std::nullopt;
    return parsed;
}

QString stampText(const QDateTime& time) {
    return time.toString(Qt::ISODateWithMs);
}

constexpr std::size_t kRecordedScheduledBackupsLimit = 64;

void storeScheduledBackupRecord(SettingsStore& settings, std::vector<RecordedBackup> record) {
    if (record.size() > kRecordedScheduledBackupsLimit)
        record.erase(record.begin(), record.end() - static_cast<std::ptrdiff_t>(kRecordedScheduledBackupsLimit));
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const RecordedBackup& backup : record)
        list.push_back({{"folder", backup.folder.toStdString()}, {"at", stampText(backup.madeAt).toStdString()}});
    settings.setString(QLatin1String(kBackupScheduleMadeKey), QString::fromStdString(list.dump()));
}

QString retryWords(std::chrono::hours delay) {
    if (delay == 1h) return QStringLiteral("an hour");
    return QStringLiteral("%1 hours").arg(delay.count());
}

// Within the retry delay after the last failure, the tick leaves the backup alone.
bool backingOff(const SettingsStore& settings, const QDateTime& now) {
    const qint64 failures = settings.getInt(QLatin1String(kBackupScheduleFailuresKey)).value_or(0);
    const auto lastFailure = readStamp(settings, kBackupScheduleLastFailureKey);
    if (failures <= 0 || !lastFailure || *lastFailure > now) return false;
    const auto delay = backupRetryDelay(static_cast<int>(std::min<qint64>(failures, 1000)));
    return lastFailure->msecsTo(now) < std::chrono::duration_cast<std::chrono::milliseconds>(delay).count();
}

}  // namespace

BackupDue backupDueState(bool enabled, const QString& folder, qint64 intervalHours,
                         const std::optional<QDateTime>& lastRun, const QDateTime& now) {
    if (!enabled) return BackupDue::Off;
    if (folder.isEmpty()) return BackupDue::NoFolder;
    if (!lastRun || *lastRun > now) return BackupDue::Due;
    const qint64 intervalMs = intervalHours * 3600 * 1000;
    return lastRun->msecsTo(now) < intervalMs ? BackupDue::NotYet : BackupDue::Due;
}

bool readBackupScheduleEnabled(const SettingsStore& settings) {
    return settings.getBool(QLatin1String(kBackupScheduleEnabledKey)).value_or(false);
}

qint64 readBackupIntervalHours(const SettingsStore& settings) {
    const qint64 hours = settings.getInt(QLatin1String(kBackupScheduleIntervalKey)).value_or(0);
    return hours < 1 ? kDefaultBackupIntervalHours : hours;
}

std::optional<QDateTime> readBackupLastRun(const SettingsStore& settings) {
    return readStamp(settings, kBackupScheduleLastRunKey);
}

QString readBackupFolder(const SettingsStore& settings) {
    return settings.getString(QLatin1String(kBackupFolderKey)).value_or(QString()).trimmed();
}

std::vector<RecordedBackup> readScheduledBackupRecord(const SettingsStore& settings) {
    const auto text = settings.getString(QLatin1String(kBackupScheduleMadeKey));
    if (!text) return {};
    const auto list = nlohmann::ordered_json::parse(text->toStdString(), nullptr, false);
    if (!list.is_array()) return {};
    std::vector<RecordedBackup> record;
    for (const auto& entry : list) {
        if (!entry.is_object()) continue;
        const auto folder = entry.find("folder");
        const auto at = entry.find("at");
        if (folder == entry.end() || !folder->is_string() || at == entry.end() || !at->is_string()) continue;
        const QDateTime madeAt =
            QDateTime::fromString(QString::fromStdString(at->get<std::string>()), Qt::ISODateWithMs);
        if (!madeAt.isValid()) continue;
        record.push_back({QString::fromStdString(folder->get<std::string>()), madeAt});
    }
    return record;
}

bool hasBackupScheduleSetting(const SettingsStore& settings) {
    return settings.contains(QLatin1String(kBackupScheduleEnabledKey));
}

void saveBackupSchedule(SettingsStore& settings, std::optional<qint64> intervalHours) {
    SettingsChanges changes;
    if (intervalHours) {
        changes.setInt(QLatin1String(kBackupScheduleIntervalKey), *intervalHours);
        changes.setBool(QLatin1String(kBackupScheduleEnabledKey), true);
    } else {
        changes.setBool(QLatin1String(kBackupScheduleEnabledKey), false);
    }
    settings.apply(changes);
}

void recordScheduleProblem(SettingsStore& settings, const QString& message, const QDateTime& now,
                           const std::optional<QString>& detail) {
    nlohmann::ordered_json problem{{"at", stampText(now).toStdString()}, {"message", message.toStdString()}};
    if (detail) problem["detail"] = detail->toStdString();
    settings.setString(QLatin1String(kBackupScheduleLastProblemKey), QString::fromStdString(problem.dump()));
}

ScheduledBackupRunner scheduledBackupRunner(const BackupServices& services) {
    return ScheduledBackupRunner{
        services.settings,
        services.clock,
        [services](const QString& folder) { return createBackup(services, folder, BackupTrigger::Scheduled); },
        [&settings = services.settings, &keys = services.keys](const QString& folder, const QString& made) {
            return pruneScheduledBackups(folder, made, readScheduledBackupRecord(settings),
                                         readBackupSignatureKey(keys));
        },
        [&settings = services.settings](const QString& folder) { return checkBackupFolderReachable(settings, folder); },
    };
}

Result<bool, ScheduledBackupProblem> runScheduledBackupTick(const ScheduledBackupRunner& runner) {
    SettingsStore& settings = runner.settings;
    const QString folder = readBackupFolder(settings);
    const QDateTime now = runner.clock.now();
    const BackupDue due = backupDueState(readBackupScheduleEnabled(settings), folder, readBackupIntervalHours(settings),
                                         readBackupLastRun(settings), now);
    if (due == BackupDue::Off || due == BackupDue::NotYet) return false;
    if (due == BackupDue::NoFolder) {
        recordScheduleProblem(
            settings, QStringLiteral("Automatic backups are on, but no backup folder is chosen. Choose one above."),
            now);
        return false;
    }
    auto claim = claimBackupActivity(BackupActivity::ScheduledBackup);
    if (!claim) return false;
    if (backingOff(settings, now)) return false;
    if (auto reachable = runner.checkFolder(folder); !reachable) {
        const QString message = QStringLiteral(
                                    "The backup folder %1 can't be reached. Reconnect the drive or choose "
                                    "another folder. VLX tries again every 15 minutes.")
                                    .arg(folder);
        recordScheduleProblem(settings, message, now);
        return tl::make_unexpected(ScheduledBackupProblem{message});
    }
    auto made = runner.makeBackup(folder);
    if (!made) {
        const qint64 failures = settings.getInt(QLatin1String(kBackupScheduleFailuresKey)).value_or(0);
        const auto delay = backupRetryDelay(static_cast<int>(std::min<qint64>(failures + 1, 1000)));
        const QString message = QStringLiteral(
                                    "The automatic backup to %1 could not be made. Check that the folder can "
                                    "be written to and has free space. VLX tries again in %2.")
                                    .arg(folder, retryWords(delay));
        recordScheduleProblem(settings, message, now, made.error());
        SettingsChanges changes;
        changes.setInt(QLatin1String(kBackupScheduleFailuresKey), failures + 1);
        changes.setString(QLatin1String(kBackupScheduleLastFailureKey), stampText(now));
        settings.apply(changes);
        return tl::make_unexpected(
            ScheduledBackupProblem{message + QStringLiteral(" (") + made.error() + QLatin1Char(')')});
    }
    SettingsChanges changes;
    changes.setString(QLatin1String(kBackupScheduleLastRunKey), stampText(now));
    changes.remove(QLatin1String(kBackupScheduleLastProblemKey));
    changes.remove(QLatin1String(kBackupScheduleFailuresKey));
    changes.remove(QLatin1String(kBackupScheduleLastFailureKey));
    settings.apply(changes);
    std::vector<RecordedBackup> record = readScheduledBackupRecord(settings);
    record.push_back({backupFolderKey(*made), now});
    storeScheduledBackupRecord(settings, record);
    const QStringList pruned = runner.prune(folder, *made);
    if (!pruned.isEmpty()) {
        qInfo().noquote()
            << QStringLiteral("ScheduledBackupRunner: pruned %1 old backups in %2").arg(pruned.size()).arg(folder);
        QStringList gone;
        for (const QString& path : pruned) gone << backupFolderKey(path);
        std::erase_if(record, [&](const RecordedBackup& backup) { return gone.contains(backup.folder); });
        storeScheduledBackupRecord(settings, std::move(record));
    }
    return true;
}

MaintenanceJob::Body scheduledBackupJobBody(std::function<BackupServices()> services) {
    return [services = std::move(services)](std::stop_token) -> std::optional<qint64> {
        const auto ran = runScheduledBackupTick(scheduledBackupRunner(services()));
        if (!ran) throw std::runtime_error(ran.error().text.toStdString());
        return *ran ? 1 : 0;
    };
}

void offerBackupMaintenanceJobs(MaintenanceJobRegistry& registry, MaintenanceJob::Body scheduledBackups) {
    registry.offer({QLatin1String(kScheduledBackupJobId), QStringLiteral("Scheduled backups"), 15min, false, false,
                    registry.afterSetup(std::move(scheduledBackups))});
}

}  // namespace vlx
