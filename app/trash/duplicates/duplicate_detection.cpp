/*
 * Turns library rows into the duplicate groups shown to the user. findDuplicateGroups reads
 * present episodes and films as candidates, has them grouped, looks up version tags for the
 * grouped paths, then drops groups that look intentional. Tags must be filled in before the
 * filtering, because the first filter counts them. The acknowledged keys live in the settings as a
 * JSON array, while the count of folded paths sits in a process-wide atomic. Database failures are
 * passed up as errors; unreadable acknowledgements merely count as none.
 */
#include "app/trash/duplicates/duplicate_detection.h"

#include "app/core/settings_store.h"
#include "app/core/untrusted_json.h"
#include "app/db/library_database.h"
#include "app/db/result_row.h"
#include "app/db/row_writes.h"
#include "app/trash/cleanup_paths.h"
#include "app/trash/duplicates/duplicate_grouping.h"

#include <nlohmann/json.hpp>

#include <QDebug>

#include <algorithm>
#include <atomic>

namespace vlx {

namespace {

// Loading and storing share this key, and clearDuplicateAcks removes the setting by the same
// constant, so the three must keep agreeing on it.
const QString kAcksKey = QString::fromLatin1(kDuplicateGroupAcksKey);

// Atomic because the detection blocks and belongs on a worker, while lastFoldedPathCount may be
// called from another thread. It holds the latest grouping's count, not a running sum.
std::atomic<int> foldedPathCount{0};

// The columns both tables share, in the order `readShared` reads them.
constexpr const char* kSharedColumns =
    "id, file_path, file_name, file_size, resolution, file_hash, quality_verdict, quality_score, video_codec, "
    "bitrate_kbps, file_identity, link_count, tracks_json, integrity_status, match_status";

// Reads a nullable column as an optional. Text and floating-point values have their own branches;
// every other type is read as a 64-bit integer and then narrowed to T, so T must be an integer
// type that can hold the stored values.
template <class T>
std::optional<T> optionalColumn(const ResultRow& row, int column) {
    if constexpr (std::is_same_v<T, QString>) {
        std::optional<QString> value;
        readColumn(row, column, value);
        return value;
    } else if constexpr (std::is_same_v<T, double>) {
        std::optional<double> value;
        readColumn(row, column, value);
        return value;
    } else {
        std::optional<qint64> value;
        readColumn(row, column, value);
        // A NULL must stay absent instead of turning into 0: a season 0 is a real value for the
        // match key, a missing season gives an episode no key.
        if (!value) return std::nullopt;
        return static_cast<T>(*value);
    }
}

// Reads the shared columns; yields the match status (column 14).
QString readShared(const ResultRow& row, DuplicateGroupMember& m) {
    // The numbers are positions in kSharedColumns, from id at 0 to match_status at 14. Inserting
    // or reordering a column there means renumbering here, and also the table-specific columns
    // that follow from 15 on.
    m.id = row.integer(0);
    m.path = row.text(1);
    m.fileName = row.text(2);
    m.size = optionalColumn<qint64>(row, 3);
    m.resolution = optionalColumn<QString>(row, 4);
    m.contentHash = optionalColumn<QString>(row, 5);
    m.qualityVerdict = optionalColumn<QString>(row, 6);
    m.qualityScore = optionalColumn<double>(row, 7);
    m.videoCodec = optionalColumn<QString>(row, 8);
    m.bitrateKbps = optionalColumn<qint64>(row, 9);
    m.fileIdentity = optionalColumn<QString>(row, 10);
    m.linkCount = optionalColumn<qint64>(row, 11);
    m.tracksJson = optionalColumn<QString>(row, 12);
    m.integrityStatus = optionalColumn<QString>(row, 13);
    // The status is returned and not stored, since a member has no field for it; the callers only
    // need it to compute the match key.
    return row.text(14);
}

// Tells whether a group holds at least two distinct, non-empty version tags. Copies tagged "A",
// "A" and untagged give one tag and stay a duplicate; "A" and "B" give two and count as
// intentional. Groups of identical contents never qualify, because differing tags don't make equal
// files different versions.
bool carriesSeveralVersions(const DuplicateGroup& group) {
    if (group.type == DuplicateGroupType::contentDuplicate) return false;
    QSet<QString> tags;
    for (const DuplicateGroupMember& m : group.members)
        if (m.versionTag && !m.versionTag->isEmpty()) tags.insert(*m.versionTag);
    return tags.size() >= 2;
}

}  // namespace

DbResult<std::vector<DuplicateGroupMember>> loadDuplicateCandidates(DbSession& session) {
    std::vector<DuplicateGroupMember> members;
    // The columns added here continue the shared numbering: show_name is 15, season 16, episode
    // 17, and the two ids 18 and 19.
    const QByteArray episodes = QByteArray("SELECT ") + kSharedColumns +
                                ", show_name, season, episode, series_tmdb_id, series_tvdb_id "
                                "FROM library_episodes WHERE is_missing = 0 ORDER BY file_path";
    auto readEpisodes = session.query(episodes, {}, [&](const ResultRow& row) {
        DuplicateGroupMember m;
        m.kind = QStringLiteral("episode");
        const QString status = readShared(row, m);
        m.show = optionalColumn<QString>(row, 15);
        m.season = optionalColumn<int>(row, 16);
        m.episode = optionalColumn<int>(row, 17);
        // The TMDB id goes in before the TVDB id. Both have the same type, so swapping them would
        // compile and yield wrong keys.
        m.matchKey = duplicateMatchKey(status, m.kind, optionalColumn<qint64>(row, 18), optionalColumn<qint64>(row, 19),
                                       m.season, m.episode);
        members.push_back(std::move(m));
        return true;
    });
    if (!readEpisodes) return tl::make_unexpected(readEpisodes.error());
    // Films add four columns, not five, so their ids sit at 17 and 18, one position earlier than
    // for episodes.
    const QByteArray films =
        QByteArray("SELECT ") + kSharedColumns +
        ", title, year, tmdb_id, tvdb_id FROM library_movies WHERE is_missing = 0 ORDER BY file_path";
    auto readFilms = session.query(films, {}, [&](const ResultRow& row) {
        DuplicateGroupMember m;
        m.kind = QStringLiteral("movie");
        const QString status = readShared(row, m);
        m.title = optionalColumn<QString>(row, 15);
        m.year = optionalColumn<QString>(row, 16);
        m.matchKey = duplicateMatchKey(status, m.kind, optionalColumn<qint64>(row, 17), optionalColumn<qint64>(row, 18),
                                       std::nullopt, std::nullopt);
        members.push_back(std::move(m));
        return true;
    });
    // A failure here also discards the episodes already read: callers get both tables or an error,
    // never half a library.
    if (!readFilms) return tl::make_unexpected(readFilms.error());
    // Files in the trash or kept as preserved originals are no copies to clean up.
    std::erase_if(members, [](const DuplicateGroupMember& m) { return appFolderPattern().match(m.path).hasMatch(); });
    return members;
}

DbResult<QHash<QString, QString>> versionTagsByPath(DbSession& session, const QStringList& paths) {
    QHash<QString, QString> tags;
    const std::vector<QString> list(paths.begin(), paths.end());
    // Each path is one bound parameter, so the list is split into chunks to keep a single
    // statement within the parameter limit. The results of all chunks gather in the same hash.
    auto done = forEachChunk<QString>(list, chunkSizeFor(1), [&](const std::vector<QString>& chunk) -> DbResult<void> {
        SqlParams params(chunk.begin(), chunk.end());
        return session.query(
            "SELECT original_path, version_tag FROM media_items WHERE version_tag IS NOT NULL "
            "AND original_path IN (" +
                placeholders(static_cast<int>(chunk.size())) + ")",
            params, [&](const ResultRow& row) {
                // Should several rows share an original path, the row read last decides the tag.
                tags.insert(row.text(0), row.text(1));
                return true;
            });
    });
    if (!done) return tl::make_unexpected(done.error());
    return tags;
}

QSet<QString> loadDuplicateAcks(const SettingsStore& settings) {
    const std::optional<QString> stored = settings.getString(kAcksKey);
    if (!stored || stored->isEmpty()) return {};
    const auto list = parseUntrustedJson(stored->toUtf8());
    if (list.is_discarded() || !list.is_array()) return {};
    QSet<QString> keys;
    for (const auto& item : list) {
        // One entry that is not a text rejects the whole list, not just that entry. The effect is
        // that reviewed groups show up again, rather than some being hidden on the strength of a
        // damaged setting.
        if (!item.is_string()) return {};
        keys.insert(QString::fromStdString(item.get<std::string>()));
    }
    return keys;
}

bool storeDuplicateAcks(SettingsStore& settings, const QSet<QString>& keys) {
    // A QSet has no stable iteration order; sorting makes the same set produce the same stored
    // text every time.
    QStringList sorted(keys.begin(), keys.end());
    std::sort(sorted.begin(), sorted.end());
    nlohmann::json list = nlohmann::json::array();
    for (const QString& key : sorted) list.push_back(key.toStdString());
    return settings.setString(kAcksKey, QString::fromStdString(list.dump()));
}

DbResult<std::vector<DuplicateGroup>> findDuplicateGroups(LibraryDatabase& database, const SettingsStore& settings) {
    auto candidates = database.run([](DbSession& session) { return loadDuplicateCandidates(session); });
    if (!candidates) return tl::make_unexpected(candidates.error());
    DuplicateGrouping grouping = groupDuplicateCandidates(std::move(*candidates));
    // Stored before the tag lookup, so the count is updated even when that lookup fails and no
    // groups are returned.
    foldedPathCount.store(grouping.foldedPathCount);

    // Only paths that ended up in a group need a tag, which keeps the query far smaller than one
    // over all candidates. Without groups the second database run is skipped.
    QStringList paths;
    for (const DuplicateGroup& group : grouping.groups)
        for (const DuplicateGroupMember& m : group.members) paths.append(m.path);
    if (!paths.isEmpty()) {
        auto tags = database.run([&paths](DbSession& session) { return versionTagsByPath(session, paths); });
        if (!tags) return tl::make_unexpected(tags.error());
        for (DuplicateGroup& group : grouping.groups) {
            for (DuplicateGroupMember& m : group.members) {
                const auto tag = tags->constFind(m.path);
                // A path without a tag gets an empty optional, which carriesSeveralVersions leaves
                // out of its count.
                m.versionTag = tag == tags->constEnd() ? std::nullopt : std::optional(*tag);
            }
        }
    }

    const QSet<QString> acknowledged = loadDuplicateAcks(settings);
    std::vector<DuplicateGroup> kept;
    int byVersionTag = 0;
    for (DuplicateGroup& group : grouping.groups) {
        // The version check comes first, so a group that meets both conditions is counted once,
        // under version tags. An acknowledgement alone hides nothing: the group must still be a
        // resolution variant, so it reappears once its copies no longer show two resolutions.
        if (carriesSeveralVersions(group)) {
            qInfo().noquote() << "DuplicateDetectionService: skipping intentional multi-version group" << group.key;
            ++byVersionTag;
        } else if (acknowledged.contains(group.key) && isResolutionVariant(group)) {
            qInfo().noquote() << "DuplicateDetectionService: skipping reviewed resolution variant group" << group.key;
        } else {
            kept.push_back(std::move(group));
        }
    }
    // Moving groups out leaves their slots in the vector, so its size is still the number found.
    // With 10 found, 7 kept and 2 dropped for version tags, the log reports 10 - 7 - 2 = 1
    // suppressed by review.
    const auto found = static_cast<int>(grouping.groups.size());
    const auto keptCount = static_cast<int>(kept.size());
    qInfo().noquote() << QStringLiteral(
                             "DuplicateDetectionService: found %1 duplicate groups (%2 suppressed by review, %3 "
                             "suppressed by versionTag)")
                             .arg(keptCount)
                             .arg(found - keptCount - byVersionTag)
                             .arg(byVersionTag);
    return kept;
}

int lastFoldedPathCount() {
    return foldedPathCount.load();
}

}  // namespace vlx
