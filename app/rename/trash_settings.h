#pragma once

namespace vlx {

class SettingsStore;

// "trash_enabled": deleted files go to the per-root trash; on when absent.
bool isTrashEnabled(const SettingsStore& settings);
bool setTrashEnabled(SettingsStore& settings, bool enabled);
// "trash_retention_days", kept between 7 and 90 days.
bool setTrashRetentionDays(SettingsStore& settings, int days);
// "trash_retention_days" as stored (30 when absent), not clamped.
int trashRetentionDays(const SettingsStore& settings);

}  // namespace vlx
