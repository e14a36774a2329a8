/*
 * Counts renamed files in the settings and posts the counts once a week under a random install id.
 * Counting, building the snapshot and lowering the counters after a post each take the same mutex,
 * which is free while the post is under way. The counters are therefore lowered by what was sent,
 * not set to zero, and renames counted in the meantime stay for the next snapshot. A post that is
 * not accepted leaves counters and time stamp as they were.
 */
#include "app/safety/support/usage_snapshot.h"

#include "app/core/log.h"
#include "app/core/settings_store.h"
#include "app/identify/metadata/metadata_transport.h"
#include "app/safety/support/random_uuid.h"

#include <QCoreApplication>
#include <QDebug>

#include <mutex>

namespace vlx::support {

namespace {

qint64 counter(const SettingsStore& settings, const char* key) {
    return settings.getInt(QLatin1String(key)).value_or(0);
}

// The lifetime counter is left out on purpose of the reset, which walks this list. The reset also
// cuts the shared 20-character prefix from each name, so a new entry must begin with
// "usage_stats_renames_" and end in its key in the snapshot.
const char* const kPeriodCounters[] = {"usage_stats_renames_tv", "usage_stats_renames_movie",
                                       "usage_stats_renames_other", "usage_stats_renames_unknown"};
constexpr qint64 kWeekSeconds = 604800;

// Files renamed at once by two runs must both be counted, and a file renamed
// while a snapshot is on its way counts in the next one.
std::mutex usageCounting;

// Reads or makes the id; the caller holds usageCounting, so a count or a
// snapshot never sees an id made over its own.
QString installIdHeld(SettingsStore& settings) {
    const auto stored = settings.getString(QStringLiteral("usage_stats_install_id"));
    // An empty id or a generation other than 1 counts as no id.
    if (stored && !stored->isEmpty() && settings.getInt(QStringLiteral("usage_stats_install_id_major_version")) == 1) {
        return *stored;
    }
    const QString made = randomUuidV4();
    // The lifetime count belongs to the id and goes back to 0 with it; the period counters are
    // kept.
    SettingsChanges changes;
    changes.setString(QStringLiteral("usage_stats_install_id"), made)
        .setInt(QStringLiteral("usage_stats_install_id_major_version"), 1)
        .setInt(QStringLiteral("usage_stats_renames_lifetime"), 0);
    settings.apply(changes);
    return made;
}

}  // namespace

// May write to the settings when it makes the id. The mutex is not recursive, so code that already
// holds it must call installIdHeld instead.
QString usageInstallId(SettingsStore& settings) {
    const std::lock_guard lock(usageCounting);
    return installIdHeld(settings);
}

void countRenameForUsage(SettingsStore& settings, const QString& kind) {
    const std::lock_guard lock(usageCounting);
    // The lifetime count starts with the install id, so the id is made before
    // the first rename is counted rather than by the first snapshot.
    installIdHeld(settings);
    // Only the three listed words make their own key; "music", say, is counted under
    // "usage_stats_renames_unknown".
    const QString known = kind == u"tv" || kind == u"movie" || kind == u"other" ? kind : QStringLiteral("unknown");
    const QString key = u"usage_stats_renames_" + known;
    SettingsChanges changes;
    changes.setInt(key, settings.getInt(key).value_or(0) + 1)
        .setInt(QStringLiteral("usage_stats_renames_lifetime"),
                counter(settings, "usage_stats_renames_lifetime") + 1);
    settings.apply(changes);
}

QString usageAppVersion() {
    return QCoreApplication::applicationVersion() + u"+0";
}

bool sendUsageSnapshot(const UsageUpload& upload, const Json& document) {
    QUrl address = upload.serviceAddress;
    // Path, query and fragment of the configured address are replaced, so only its scheme, host,
    // port and any user details carry over to the post.
    address.setPath(QStringLiteral("/webhook/vlx-usage-snapshot"));
    address.setQuery(QString());
    address.setFragment(QString());
    if (!address.isValid() || address.scheme() != u"https" || address.host().isEmpty() || !upload.http) return false;
    // The request is built anew for each attempt, so the second one asks for a token again after
    // the first was discarded. Only a 401 on the first attempt leads to a second; a failed
    // connection or another status ends the call.
    for (int attempt = 1; attempt <= 2; ++attempt) {
        HttpRequest request;
        request.method = QByteArrayLiteral("POST");
        request.url = address;
        request.body = QByteArray::fromStdString(document.dump());
        request.headers = {{"Content-Type", "application/json"}, {"User-Agent", "vlx-usage-snapshot/1.0"}};
        if (upload.tokens) {
            if (const auto token = upload.tokens->token(QStringLiteral("stats")))
                request.headers.append({"Authorization", "Bearer " + token->toUtf8()});
        }
        request.limits.connect = std::chrono::seconds(10);
        request.limits.receive = std::chrono::seconds(15);
        request.trust = upload.trust;
        const HttpResponse response = upload.http->send(request);
        if (!response.succeeded()) {
            qWarning().noquote() << u"TelemetryService: usage snapshot send failed: " + response.errorText;
            return false;
        }
        if (response.status == 401 && attempt == 1 && upload.tokens) {
            upload.tokens->discardCachedToken(QStringLiteral("stats"));
            continue;
        }
        return response.status == 200;
    }
    return false;
}

WeeklySnapshotOutcome weeklySnapshotCheck(SettingsStore& settings, bool allowed, bool onlineMode,
                                          const QString& namingPreset, const QString& appVersion, const QDateTime& now,
                                          const UsageUpload& upload) {
    if (!allowed || !onlineMode) return WeeklySnapshotOutcome::notAllowed;
    const auto last = settings.getString(QStringLiteral("usage_stats_last_snapshot_iso"));
    if (last) {
        const QDateTime sent = QDateTime::fromString(*last, Qt::ISODateWithMs);
        // Six days are 518400 seconds and not due; exactly 604800 are due. A missing or unreadable
        // stamp counts as no earlier snapshot, so one is posted.
        if (sent.isValid() && sent.secsTo(now) < kWeekSeconds) return WeeklySnapshotOutcome::notDue;
    }
    // buildUsageSnapshot takes and releases the mutex itself, so it must not be held here. Sending
    // without it keeps renames from waiting on the network.
    const Json snapshot = buildUsageSnapshot(settings, namingPreset, appVersion, now);
    if (!sendUsageSnapshot(upload, snapshot)) {
        qWarning().noquote() << u"TelemetryService: weekly snapshot check failed: the snapshot was not accepted by " +
                                    log::addressForLog(upload.serviceAddress);
        return WeeklySnapshotOutcome::notAccepted;
    }
    const std::lock_guard lock(usageCounting);
    SettingsChanges changes;
    const Json& sentCounts = snapshot["renames_in_period"];
    for (const char* key : kPeriodCounters) {
        // Cutting 20 characters turns "usage_stats_renames_tv" into "tv", the key in the snapshot.
        // If 5 were sent and 2 more were counted during the post, the counter reads 7 and 2
        // remain. The lower bound of 0 covers a counter that was lowered in between.
        const qint64 counted = sentCounts.value(QByteArray(key).mid(20).toStdString(), qint64(0));
        changes.setInt(QLatin1String(key), std::max<qint64>(0, counter(settings, key) - counted));
    }
    // The stamp goes into the same set of changes as the counters, and in the format that the
    // check above reads.
    changes.setString(QStringLiteral("usage_stats_last_snapshot_iso"), now.toString(Qt::ISODateWithMs));
    settings.apply(changes);
    return WeeklySnapshotOutcome::sent;
}

Json buildUsageSnapshot(SettingsStore& settings, const QString& namingPreset, const QString& appVersion,
                        const QDateTime& now) {
    // The id and the counts are read as one, between two counted renames.
    const std::lock_guard lock(usageCounting);
    // This comes before the counters are read, so a newly made id is sent with a lifetime count of
    // 0.
    const QString id = installIdHeld(settings);
    const qint64 tv = counter(settings, "usage_stats_renames_tv");
    const qint64 movie = counter(settings, "usage_stats_renames_movie");
    const qint64 other = counter(settings, "usage_stats_renames_other");
    const qint64 unknown = counter(settings, "usage_stats_renames_unknown");
    Json snapshot = Json::object();
    snapshot["schema"] = "vlx-usage-snapshot";
    snapshot["version"] = 1;
    snapshot["anon_install_id"] = id.toStdString();
    // The first ten characters of the ISO text are the day, in the time zone that `now` carries.
    snapshot["snapshot_date"] = now.toString(Qt::ISODate).left(10).toStdString();
    snapshot["snapshot_period_days"] = 7;
    snapshot["renames_in_period"] = Json{{"tv", tv}, {"movie", movie}, {"other", other}, {"unknown", unknown},
                                         {"total", tv + movie + other + unknown}};
    snapshot["renames_lifetime"] = counter(settings, "usage_stats_renames_lifetime");
    snapshot["naming_preset"] = namingPreset.toStdString();
    snapshot["ai_enabled"] = false;
    snapshot["app_version"] = appVersion.toStdString();
    snapshot["platform"] = "linux";
    return snapshot;
}

}  // namespace vlx::support
