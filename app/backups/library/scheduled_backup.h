#pragma once

// Automatic backups: the maintenance job "scheduled_backups" looks every 15
// minutes whether a backup is due, makes it with the trigger "scheduled" in
// the chosen backup folder, records the outcome in the settings for the
// storage page, backs off after failures and prunes old scheduled backups.

#include "app/backups/library/backup_creation.h"
#include "app/backups/library/backup_pruning.h"
#include "app/core/maintenance_scheduler.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include "app/base/result.h"

#include <functional>
#include <optional>
#include <vector>

namespace vlx {

class MaintenanceJobRegistry;

inline constexpr char kBackupFolderKey[] = "cvn_backup_folder";
inline constexpr char kBackupScheduleEnabledKey[] = "backup_schedule_enabled";
inline constexpr char kBackupScheduleIntervalKey[] = "backup_schedule_interval_hours";
inline constexpr char kBackupScheduleLastRunKey[] = "backup_schedule_last_run";
inline constexpr char kBackupScheduleFailuresKey[] = "backup_schedule_failures";
inline constexpr char kBackupScheduleLastFailureKey[] = "backup_schedule_last_failure";
inline constexpr char kBackupScheduleLastProblemKey[] = "backup_schedule_last_problem";
inline constexpr char kBackupScheduleMadeKey[] = "backup_schedule_made";
inline constexpr char kScheduledBackupJobId[] = "scheduled_backups";
inline constexpr qint64 kDefaultBackupIntervalHours = 168;

enum class BackupDue : quint8 { Off, NoFolder, NotYet, Due };

// Off when the switch is off, NoFolder without a folder, Due without a last
// run or with one in the future (the clock was set back), NotYet while less
// than the interval has passed since it, else Due.
[[nodiscard]] BackupDue backupDueState(bool enabled, const QString& folder, qint64 intervalHours,
                                       const std::optional<QDateTime>& lastRun, const QDateTime& now);

// The settings with their defaults: off, 168 hours (for absent or below 1),
// no last run (also for a text that is not a date), the folder trimmed.
[[nodiscard]] bool readBackupScheduleEnabled(const SettingsStore& settings);
[[nodiscard]] qint64 readBackupIntervalHours(const SettingsStore& settings);
[[nodiscard]] std::optional<QDateTime> readBackupLastRun(const SettingsStore& settings);
[[nodiscard]] QString readBackupFolder(const SettingsStore& settings);
// The scheduled backups the program made and has not pruned, oldest first, as
// each run noted them ([{"folder", "at"}], the newest 64): the order pruning
// trusts. An entry that cannot be read is passed over.
[[nodiscard]] std::vector<RecordedBackup> readScheduledBackupRecord(const SettingsStore& settings);
// Whether the switch was ever stored.
[[nodiscard]] bool hasBackupScheduleSetting(const SettingsStore& settings);

// With an interval: stores it and turns the schedule on; without one: turns
// it off and keeps the stored interval.
void saveBackupSchedule(SettingsStore& settings, std::optional<qint64> intervalHours);

// Stores {"at", "message", "detail" when given} as the last problem.
void recordScheduleProblem(SettingsStore& settings, const QString& message, const QDateTime& now,
                           const std::optional<QString>& detail = std::nullopt);

// The text a failed run leaves in the job's history.
struct ScheduledBackupProblem {
    QString text;
};

// What one run works with; the operations are replaceable so that a run can
// be tried against a backup that fails or a folder that is away.
struct ScheduledBackupRunner {
    SettingsStore& settings;
    const Clock& clock;
    std::function<Result<QString>(const QString& folder)> makeBackup;
    std::function<QStringList(const QString& folder, const QString& newBackup)> prune;
    std::function<Result<void>(const QString& folder)> checkFolder;
};

// The runner of the program: createBackup with the trigger "scheduled",
// pruneScheduledBackups by the record of scheduled backups, and the drive
// check.
[[nodiscard]] ScheduledBackupRunner scheduledBackupRunner(const BackupServices& services);

// One look: true when a backup was made (and noted in the record before the
// prune, which then drops the folders it removed), false when none was due or it was
// skipped (another backup, export or restore holds the slot; within the
// retry delay after a failure). Fails when the folder can't be reached
// (the failure counter stays) or the backup failed (it goes up by one).
// Blocking: runs on the scheduler's worker.
[[nodiscard]] Result<bool, ScheduledBackupProblem> runScheduledBackupTick(const ScheduledBackupRunner& runner);

// The work of one run: a tick with the program's runner; `services` gives
// what it needs when it runs. A failed run throws with its problem's text,
// which the scheduler keeps in the job's history.
[[nodiscard]] MaintenanceJob::Body scheduledBackupJobBody(std::function<BackupServices()> services);

// The job "scheduled_backups", every 15 minutes once first-run setup is done.
void offerBackupMaintenanceJobs(MaintenanceJobRegistry& registry, MaintenanceJob::Body scheduledBackups);

}  // namespace vlx
