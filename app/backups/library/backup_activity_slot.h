#pragma once

// The one slot that a backup, a scheduled backup, an export and a restore
// share for the life of the process: whichever holds it keeps the others
// out, and a second start fails at once with BackupBusy rather than waiting.
// Safe from any thread.

#include <QString>

#include "app/base/result.h"

#include <optional>

namespace vlx {

enum class BackupActivity : quint8 { Backup, ScheduledBackup, Export, Restore };

// A start refused because `holder` has the slot.
struct BackupBusy {
    BackupActivity holder;
};

// The sentence a refused start shows for the activity that holds the slot.
[[nodiscard]] QString busyMessage(BackupActivity holder);

// The slot, held while this lives.
class BackupActivityClaim {
public:
    BackupActivityClaim(BackupActivityClaim&& other) noexcept : held_(other.held_) { other.held_ = false; }
    BackupActivityClaim& operator=(BackupActivityClaim&&) = delete;
    BackupActivityClaim(const BackupActivityClaim&) = delete;
    BackupActivityClaim& operator=(const BackupActivityClaim&) = delete;
    ~BackupActivityClaim();

private:
    friend Result<BackupActivityClaim, BackupBusy> claimBackupActivity(BackupActivity activity);
    BackupActivityClaim() = default;
    bool held_ = true;
};

// Takes the slot for `activity`, or says who has it.
[[nodiscard]] Result<BackupActivityClaim, BackupBusy> claimBackupActivity(BackupActivity activity);

}  // namespace vlx
