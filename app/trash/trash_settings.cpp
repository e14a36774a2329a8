/*
 * Reads and writes the trash switch and the retention days through the caller's settings store,
 * keeping no copy between calls.
 */
#include "app/trash/trash_settings.h"

#include "app/core/settings_store.h"

#include <algorithm>

namespace vlx {

bool isTrashEnabled(const SettingsStore& settings) {
    return settings.getBool(QStringLiteral("trash_enabled")).value_or(true);
}

bool setTrashEnabled(SettingsStore& settings, bool enabled) {
    return settings.setBool(QStringLiteral("trash_enabled"), enabled);
}

bool setTrashRetentionDays(SettingsStore& settings, int days) {
    // Limits apply on writing alone: 3 is stored as 7 and 200 as 90, while trashRetentionDays
    // passes on whatever the store holds.
    return settings.setInt(QStringLiteral("trash_retention_days"),
                           std::clamp(days, kTrashRetentionMinDays, kTrashRetentionMaxDays));
}

int trashRetentionDays(const SettingsStore& settings) {
    return static_cast<int>(settings.getInt(QStringLiteral("trash_retention_days")).value_or(30));
}

}  // namespace vlx
