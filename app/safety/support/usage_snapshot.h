#pragma once

#include "app/core/json.h"
#include "app/core/net/http_client.h"

#include <QDateTime>
#include <QString>
#include <QUrl>

namespace vlx {
class BearerTokenSource;
class SettingsStore;
}  // namespace vlx

namespace vlx::support {

// The install id of the weekly usage snapshot: stored under
// "usage_stats_install_id" for generation 1; made anew (a random version-4
// UUID, the lifetime counter starting again) when missing or of another
// generation.
QString usageInstallId(SettingsStore& settings);

// The version the snapshot names: the running version and its build number
// (0 in this build), the same in the preview as in what is posted.
QString usageAppVersion();

// The weekly usage snapshot as it would be posted: the period's rename counts
// by kind, the lifetime count, the naming preset, the version and the
// platform, under the install id. No file name, path or title is in it.
Json buildUsageSnapshot(SettingsStore& settings, const QString& namingPreset, const QString& appVersion,
                        const QDateTime& now);

// Counts one renamed file for the period ("tv", "movie", "other"; anything
// else is "unknown") and for the lifetime. Callers check the opt-in first.
void countRenameForUsage(SettingsStore& settings, const QString& kind);

// Where the snapshot is posted: "/webhook/vlx-usage-snapshot" on the hosted
// service's host, over https only.
struct UsageUpload {
    QUrl serviceAddress;
    const HttpClient* http = nullptr;
    BearerTokenSource* tokens = nullptr;  // the "stats" credential; none: sent without one
    TlsTrust trust;
};

// True only when the server answered 200. A rejected credential (401) is
// discarded and the post made once more.
bool sendUsageSnapshot(const UsageUpload& upload, const Json& document);

enum class WeeklySnapshotOutcome { notAllowed, notDue, sent, notAccepted };

// Once per start: when the user allowed it, online mode is on and a week has
// passed since the last accepted snapshot, posts one; an accepted one resets
// the period's counters and records when it was sent. Blocking (a worker).
WeeklySnapshotOutcome weeklySnapshotCheck(SettingsStore& settings, bool allowed, bool onlineMode,
                                          const QString& namingPreset, const QString& appVersion, const QDateTime& now,
                                          const UsageUpload& upload);

}  // namespace vlx::support
