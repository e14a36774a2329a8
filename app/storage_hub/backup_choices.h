#pragma once

#include "app/core/app_paths.h"

#include <QString>

#include <optional>
#include <utility>
#include <vector>

namespace vlx {

// How often automatic backups run, in whole hours; none is manual backups only.
using BackupInterval = std::optional<int>;

// "Manual only" for none, the names of the offered intervals ("Daily (24
// hours)", "Every 2 days", "Weekly (7 days)", "Every 2 weeks", "Monthly (30
// days)"), and "Every <n> hours" for any other number.
QString backupIntervalLabel(BackupInterval hours);

// What saving the backup settings says of the schedule: "Automatic backups
// are off." for none, else "Automatic backups: " + the label in lower case.
QString backupScheduleSavedText(BackupInterval hours);

// The frequencies the Corvanta settings page offers, "Manual only" first.
std::vector<BackupInterval> settingsPageBackupIntervals();

}  // namespace vlx
