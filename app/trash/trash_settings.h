#pragma once

namespace vlx {

class SettingsStore;

// "trash_enabled": deleted files go to the per-root trash; on when absent.
bool isTrashEnabled(const SettingsStore& settings);
bool setTrashEnabled(SettingsStore& settings, bool enabled);
// The fewest and the most days the trash keeps a file.
inline constexpr int kTrashRetentionMinDays = 7;
inline constexpr int kTrashRetentionMaxDays = 90;

// "trash_retention_days", kept between those limits.
bool setTrashRetentionDays(SettingsStore& settings, int days);
// "trash_retention_days" as stored (30 when absent), not clamped.
int trashRetentionDays(const SettingsStore& settings);

}  // namespace vlx
