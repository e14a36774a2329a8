#pragma once

#include "app/core/json.h"

#include <QDateTime>
#include <QString>

namespace vlx {
class SettingsStore;
}

namespace vlx::support {

// The install id of the weekly usage snapshot: stored under
// "usage_stats_install_id" for generation 1; made anew (a random version-4
// UUID, the lifetime counter starting again) when missing or of another
// generation.
QString usageInstallId(SettingsStore& settings);

// The weekly usage snapshot as it would be posted: the period's rename counts
// by kind, the lifetime count, the naming preset, the version and the
// platform, under the install id. No file name, path or title is in it.
Json buildUsageSnapshot(SettingsStore& settings, const QString& namingPreset, const QString& appVersion,
                        const QDateTime& now);

}  // namespace vlx::support
