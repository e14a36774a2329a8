#include "app/backups/library/backup_activity_slot.h"

#include <mutex>

namespace vlx {

namespace {

std::mutex& slotMutex() {
    static std::mutex mutex;
    return mutex;
}

std::optional<BackupActivity>& slot() {
    static std::optional<BackupActivity> holder;
    return holder;
}

}  // namespace

QString busyMessage(BackupActivity holder) {
    switch (holder) {
        case BackupActivity::Backup:
        case BackupActivity::ScheduledBackup:
            return QStringLiteral("A backup is being made right now. Try again when it has finished.");
        case BackupActivity::Export:
            return QStringLiteral("The library is being exported right now. Try again when it has finished.");
        case BackupActivity::Restore:
            return QStringLiteral("A restore is running right now. Try again when it has finished.");
    }
    return QStringLiteral("A backup is being made right now. Try again when it has finished.");
}

BackupActivityClaim::~BackupActivityClaim() {
    if (!held_) return;
    const std::lock_guard lock(slotMutex());
    slot().reset();
}

Result<BackupActivityClaim, BackupBusy> claimBackupActivity(BackupActivity activity) {
    const std::lock_guard lock(slotMutex());
    if (slot()) return tl::make_unexpected(BackupBusy{*slot()});
    slot() = activity;
    return BackupActivityClaim();
}

}  // namespace vlx
