/*
 * Keeps the last duplicate scan in memory and mirrors it to one database row as a JSON document.
 * `storeScanResult`, `forgetFolder` and `update` change the memory copy only; `persist` writes it
 * out and `restore` reads it back when memory holds no scan. `mutex_` guards the scan and is
 * released before the database is used, while `persistMutex_` puts saves in sequence.
 * Recommendations are keyed by the position of their group, so whatever drops or reorders groups
 * must renumber them too.
 */
#include "app/trash/duplicates/duplicate_scan_cache.h"

#include "app/catalog/scan/file_kinds.h"
#include "app/core/json.h"
#include "app/db/library_database.h"
#include "app/db/tables/duplicate_scan_home_move_snapshots.h"

#include <nlohmann/json.hpp>

#include <QDebug>

namespace vlx {

namespace {

void markSeen(QHash<QString, QDateTime>& seen, const std::vector<DuplicateGroup>& groups, const QDateTime& when) {
    for (const DuplicateGroup& group : groups)
        for (const DuplicateGroupMember& m : group.members) seen.insert(m.path, when);
}

}  // namespace

// A scan without groups would be written as an empty list and read back as a finished scan that
// found nothing; `persist` returns before that can happen. Positions become string keys, since
// JSON objects have no others.
QString duplicateScanDocument(const LastDuplicateScan& scan) {
    Json groups = Json::array();
    for (const DuplicateGroup& group : scan.groups.value_or(std::vector<DuplicateGroup>{}))
        groups.push_back(duplicateGroupToJson(group));
    Json recommendations = Json::object();
    for (const auto& [position, recommendation] : scan.recommendations)
        recommendations[std::to_string(position)] = duplicateRecommendationToJson(recommendation);
    Json seen = Json::object();
    for (auto it = scan.seen.cbegin(); it != scan.seen.cend(); ++it)
        seen[it.key().toStdString()] = it->toMSecsSinceEpoch();
    const Json document{{"schema", "vlx-duplicate-scan"},
                        {"version", 3},
                        {"groups", std::move(groups)},
                        {"recommendations", std::move(recommendations)},
                        {"seen", std::move(seen)}};
    return QString::fromStdString(document.dump());
}

// There are three outcomes: an error for a broken document, an empty optional for one
// `isUsableDuplicateScanPayload` turns down, and a scan. The usability check comes before the
// shape of "groups" is judged, so a document it rejects is ignored and not reported as broken.
Result<std::optional<LastDuplicateScan>> readDuplicateScanDocument(const QString& payload,
                                                                                  const QDateTime& scannedAt) {
    const Json document = Json::parse(payload.toStdString(), nullptr, false);
    if (document.is_discarded() || !document.is_object())
        return tl::unexpected(QStringLiteral("the snapshot is not a JSON object"));
    if (!isUsableDuplicateScanPayload(payload)) return std::nullopt;
    if (!document.contains("groups") || !document["groups"].is_array())
        return tl::unexpected(QStringLiteral("\"groups\" must be a list"));

    LastDuplicateScan scan;
    scan.scanTime = scannedAt;
    std::vector<DuplicateGroup> groups;
    for (const Json& value : document["groups"]) {
        auto group = duplicateGroupFromJson(value);
        if (!group) return tl::unexpected(group.error());
        groups.push_back(std::move(*group));
    }
    if (document.contains("recommendations")) {
        const Json& recommendations = document["recommendations"];
        if (!recommendations.is_object())
            return tl::unexpected(QStringLiteral("\"recommendations\" must be an object"));
        for (const auto& [key, value] : recommendations.items()) {
            bool isNumber = false;
            const int position = QString::fromStdString(key).toInt(&isNumber);
            // A key that is no number is skipped, but a numbered recommendation that cannot be
            // read fails the whole document.
            if (!isNumber) continue;
            auto recommendation = duplicateRecommendationFromJson(value);
            if (!recommendation) return tl::unexpected(recommendation.error());
            scan.recommendations.insert_or_assign(position, std::move(*recommendation));
        }
    }
    // The defaults go in first because `insert` replaces: a path with its own entry in "seen" ends
    // up with that time, and a member without one keeps the row's scan time. In the other order
    // the defaults would overwrite the stored times.
    markSeen(scan.seen, groups, scannedAt);
    if (document.contains("seen") && document["seen"].is_object()) {
        for (const auto& [path, value] : document["seen"].items())
            if (value.is_number())
                scan.seen.insert(QString::fromStdString(path),
                                 QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(value.get<double>())));
    }
    scan.groups = std::move(groups);
    return scan;
}

DuplicateScanCache& DuplicateScanCache::instance() {
    static DuplicateScanCache cache;
    return cache;
}

bool DuplicateScanCache::restore(LibraryDatabase& database) {
    {
        std::lock_guard lock(mutex_);
        if (scan_.groups) return true;
    }
    // The read runs without `mutex_`, so callers of `current` do not wait for the database. That
    // gap is why the scan is checked again before it is assigned.
    auto row = database.run([](DbSession& session) { return firstDuplicateScanSnapshot(session); });
    if (!row) {
        qWarning().noquote() << QStringLiteral("DuplicateScanCache.restore: %1").arg(row.error().message);
        return false;
    }
    if (!*row) return false;
    auto read = readDuplicateScanDocument((*row)->payloadJson, (*row)->scannedAt);
    if (!read) {
        qWarning().noquote() << QStringLiteral("DuplicateScanCache.restore: %1").arg(read.error());
        return false;
    }
    if (!*read) return false;
    std::lock_guard lock(mutex_);
    // A scan that finished while the row was read is newer than the row.
    if (!scan_.groups) scan_ = std::move(**read);
    return true;
}

void DuplicateScanCache::persist(LibraryDatabase& database) {
    // One save at a time, from snapshot to write: two saves that overlapped
    // could otherwise write the older state last.
    std::lock_guard saving(persistMutex_);
    QString payload;
    qint64 groupCount = 0;
    QDateTime scannedAt;
    {
        // Only the snapshot is taken under `mutex_`; the slower write happens after its release.
        // `persistMutex_` is taken first and `mutex_` inside it, an order to keep so that the two
        // cannot deadlock.
        std::lock_guard lock(mutex_);
        if (!scan_.groups) return;
        payload = duplicateScanDocument(scan_);
        groupCount = static_cast<qint64>(scan_.groups->size());
        scannedAt = scan_.scanTime.value_or(QDateTime::currentDateTime());
    }
    auto written = database.run(
        [&](DbSession& session) { return replaceDuplicateScanSnapshot(session, payload, groupCount, scannedAt); });
    if (!written) qWarning().noquote() << QStringLiteral("DuplicateScanCache.persist: %1").arg(written.error().message);
}

void DuplicateScanCache::storeScanResult(std::vector<DuplicateGroup> groups,
                                         std::map<int, DuplicateRecommendation> recommendations, const QDateTime& now) {
    std::lock_guard lock(mutex_);
    const QDateTime oldest = now.addDays(-kDuplicateSeenDays);
    // The comparison is strict: an entry exactly 7 days old is erased, one of 6 days stays.
    // `runDuplicateScan` uses the same limit when it decides which paths are known.
    for (auto it = scan_.seen.begin(); it != scan_.seen.end();)
        it = *it > oldest ? std::next(it) : scan_.seen.erase(it);
    // This must come before the move below, which empties `groups`.
    markSeen(scan_.seen, groups, now);
    scan_.groups = std::move(groups);
    scan_.recommendations = std::move(recommendations);
    scan_.scanTime = now;
}

// The removed paths stay in `seen`, so a folder that is added back within the window does not make
// its old copies look new. Nothing is saved here; that takes a call to `persist`.
void DuplicateScanCache::forgetFolder(const QString& folder) {
    const QString root = canonicalLibraryPath(folder);
    std::lock_guard lock(mutex_);
    if (!scan_.groups) return;
    std::vector<DuplicateGroup> kept;
    std::map<int, DuplicateRecommendation> recommendations;
    for (std::size_t position = 0; position < scan_.groups->size(); ++position) {
        DuplicateGroup& group = (*scan_.groups)[position];
        const std::size_t before = group.members.size();
        std::erase_if(group.members, [&](const DuplicateGroupMember& m) {
            return isInsideFolder(canonicalLibraryPath(m.path), root);
        });
        if (group.members.size() < 2) continue;
        const auto recommendation = scan_.recommendations.find(static_cast<int>(position));
        // The new position is the size of `kept` before the push. If group 0 of three falls below
        // two copies, an intact group 1 moves to position 0 with its recommendation; if group 2
        // shrinks from three copies to two, it becomes position 1 without one, as its
        // recommendation may name a copy that is gone.
        if (group.members.size() == before && recommendation != scan_.recommendations.end())
            recommendations.emplace(static_cast<int>(kept.size()), std::move(recommendation->second));
        kept.push_back(std::move(group));
    }
    scan_.groups = std::move(kept);
    scan_.recommendations = std::move(recommendations);
}

void DuplicateScanCache::update(const std::function<void(LastDuplicateScan&)>& change) {
    std::lock_guard lock(mutex_);
    // The callback runs with `mutex_` held, and the mutex is not recursive, so `change` must not
    // call back into the cache.
    change(scan_);
}

// Returns a full copy, so the caller can go through it without a lock while other threads replace
// the scan.
LastDuplicateScan DuplicateScanCache::current() const {
    std::lock_guard lock(mutex_);
    return scan_;
}

}  // namespace vlx
