/*
 * Merges shows by rewriting the episode rows of the source shows to the kept show's name and,
 * where the kept show has a matched series, to that series as a user's choice. `mergeShows` sorts
 * the ids into kept and source, then reads, writes and records inside one transaction. The rows as
 * read before the write are carried through to the end, because the dropped names and the undo
 * record are worked out from them. Each step hands its error up at once, so no later step runs
 * after a failed one. The text functions at the end phrase the outcome for the user.
 */
#include "app/browse/tvshows/show_merge.h"

#include "app/browse/tvshows/show_facts.h"
#include "app/catalog/names/match_status.h"
#include "app/catalog/names/show_folders.h"
#include "app/catalog/scan/scan_rows.h"
#include "app/core/count_text.h"
#include "app/core/json_values.h"
#include "app/db/db_session.h"
#include "app/db/queries/rows_with_ids.h"
#include "app/db/row_writes.h"
#include "app/db/tables/identify_attempts_title_overrides.h"
#include "app/db/tables/track_record_audit_log.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <optional>
#include <set>

namespace vlx {

namespace {

using OrderedJson = nlohmann::ordered_json;

const QString kUserSource = QStringLiteral("user");
// The confidence written to merged rows and also the one `needsChange` expects, so rows already
// merged are recognised as done.
constexpr qint64 kUserConfidence = 100;

// The two ids are compared as a pair: (10, none) and (10, 5) are different identities and are
// counted apart.
struct SeriesIdentity {
    std::optional<qint64> tvdbId;
    std::optional<qint64> tmdbId;
    bool operator==(const SeriesIdentity&) const = default;
};

// The most frequent series pair among the kept show's matched episodes that
// carry one; a tie goes to the pair met first.
std::optional<SeriesIdentity> keptIdentityOf(const std::vector<LibraryEpisode>& keptRows) {
    std::vector<std::pair<SeriesIdentity, int>> counts;
    for (const LibraryEpisode& row : keptRows) {
        // One id of the two is enough to take part. Rows with neither are left out, so an empty
        // pair can never win and wipe the ids of the source rows.
        if (row.matchStatus != kMatchedStatus || (!row.seriesTvdbId && !row.seriesTmdbId)) continue;
        const SeriesIdentity pair{row.seriesTvdbId, row.seriesTmdbId};
        auto it = std::find_if(counts.begin(), counts.end(), [&](const auto& entry) { return entry.first == pair; });
        if (it == counts.end())
            counts.emplace_back(pair, 1);
        else
            ++it->second;
    }
    if (counts.empty()) return std::nullopt;
    // `max_element` returns the first of equal maxima, and pairs are stored in the order met; this
    // gives the tie rule. Counts 2, 3, 3 pick the second pair.
    return std::max_element(counts.begin(), counts.end(),
                            [](const auto& a, const auto& b) { return a.second < b.second; })
        ->first;
}

// Decides whether a row differs from what `writeKeptValues` would store. The two must cover the
// same columns: a column written but not compared here could leave a row unmerged, and one
// compared but not written would make the row look changed on each merge.
bool needsChange(const LibraryEpisode& row, const QString& keptName, const std::optional<SeriesIdentity>& identity) {
    if (row.showName != keptName) return true;
    // Without an identity only the name is written, so a row that already has it is done whatever
    // its match fields say.
    if (!identity) return false;
    return row.seriesTvdbId != identity->tvdbId || row.seriesTmdbId != identity->tmdbId ||
           row.matchStatus != kMatchedStatus || row.matchNotes.has_value() || row.matchConfidence != kUserConfidence ||
           row.matchSource != kUserSource;
}

OrderedJson wroteObject(const QString& keptName, const std::optional<SeriesIdentity>& identity) {
    OrderedJson wrote = OrderedJson::object();
    wrote["show_name"] = keptName.toStdString();
    // Without an identity the record lists only the name, since the match columns are then left as
    // they were.
    if (identity) {
        wrote["series_tvdb_id"] = jsonOrNull(identity->tvdbId);
        wrote["series_tmdb_id"] = jsonOrNull(identity->tmdbId);
        wrote["match_status"] = kMatchedStatus.toStdString();
        wrote["match_source"] = kUserSource.toStdString();
        wrote["match_confidence"] = kUserConfidence;
    }
    return wrote;
}

// The show merge record: what the merge wrote, per distinct set of earlier
// values the rows that held it (in the order the rows were read), and the
// chosen names it dropped, so that an undo can bring them back.
QString showMergeRecord(const QString& keptName, const OrderedJson& wrote, const std::vector<LibraryEpisode>& rows,
                        const std::vector<TitleOverrideRow>& droppedNames) {
    std::vector<std::pair<std::string, OrderedJson>> groups;
    for (const LibraryEpisode& row : rows) {
        OrderedJson before = OrderedJson::object();
        before["show_name"] = jsonOrNull(row.showName);
        before["series_tvdb_id"] = jsonOrNull(row.seriesTvdbId);
        before["series_tmdb_id"] = jsonOrNull(row.seriesTmdbId);
        before["match_status"] = row.matchStatus.toStdString();
        before["match_source"] = jsonOrNull(row.matchSource);
        before["match_confidence"] = jsonOrNull(row.matchConfidence);
        before["match_notes"] = jsonOrNull(row.matchNotes);
        // The dumped text serves as the equality key. The ordered JSON type keeps keys in
        // insertion order, so equal values give equal text. It must be taken before `before` is
        // moved into the group.
        std::string text = before.dump();
        auto it = std::find_if(groups.begin(), groups.end(), [&](const auto& group) { return group.first == text; });
        if (it == groups.end()) {
            OrderedJson group = OrderedJson::object();
            group["before"] = std::move(before);
            group["ids"] = OrderedJson::array();
            groups.emplace_back(std::move(text), std::move(group));
            // The append may have moved the storage and the old iterator was the end, so it is
            // pointed at the new last group.
            it = groups.end() - 1;
        }
        // Reached for new and known groups alike. If rows 4 and 9 held the same values and row 7
        // others, the groups get the ids [4, 9] and [7].
        it->second["ids"].push_back(row.id);
    }
    OrderedJson record = OrderedJson::object();
    record["schemaVersion"] = 2;
    record["into"] = keptName.toStdString();
    record["wrote"] = wrote;
    record["groups"] = OrderedJson::array();
    for (auto& group : groups) record["groups"].push_back(std::move(group.second));
    // The key is present only when names were dropped, so a reader of the record has to allow for
    // its absence.
    if (!droppedNames.empty()) {
        record["droppedNames"] = OrderedJson::array();
        for (const TitleOverrideRow& name : droppedNames) {
            OrderedJson dropped = OrderedJson::object();
            dropped["kind"] = name.kind.toStdString();
            dropped["tvdbId"] = jsonOrNull(name.tvdbId);
            dropped["tmdbId"] = jsonOrNull(name.tmdbId);
            dropped["name"] = name.name.toStdString();
            dropped["origin"] = name.origin.toStdString();
            dropped["serviceName"] = jsonOrNull(name.serviceName);
            record["droppedNames"].push_back(std::move(dropped));
        }
    }
    return QString::fromStdString(record.dump());
}

DbResult<int> writeKeptValues(DbSession& session, const std::vector<qint64>& ids, const QString& keptName,
                              const std::optional<SeriesIdentity>& identity) {
    // A missing id becomes an empty value instead of being left out, so the pair is replaced as a
    // whole and a row does not keep one id of its old series.
    const auto valueOf = [](const std::optional<qint64>& id) { return id ? SqlValue(*id) : SqlValue(); };
    const QByteArray set = identity ? QByteArrayLiteral(
                                          "show_name = ?, series_tvdb_id = ?, series_tmdb_id = ?, match_status = ?, "
                                          "match_notes = NULL, match_confidence = ?, match_source = ?")
                                    : QByteArrayLiteral("show_name = ?");
    SqlParams fixed{keptName};
    if (identity) {
        // The order has to follow the placeholders in `set`: name, TheTVDB id, TMDB id, status,
        // confidence, source. `match_notes` is set to NULL in the text and takes no parameter.
        fixed.insert(fixed.end(), {valueOf(identity->tvdbId), valueOf(identity->tmdbId), kMatchedStatus,
                                   SqlValue(kUserConfidence), kUserSource});
    }
    int changed = 0;
    // The ids may be spread over several conditions, each run as its own UPDATE. The condition's
    // parameters go after the fixed ones because WHERE follows SET, and the changed rows are
    // summed over the statements.
    for (const SqlCondition& condition : episodesWithIdsCondition(ids)) {
        SqlParams params = fixed;
        params.insert(params.end(), condition.params.begin(), condition.params.end());
        auto written = session.write("UPDATE library_episodes SET " + set + " WHERE " + condition.sql, params,
                                     {{QStringLiteral("library_episodes"), TableChangeKind::Update}});
        if (!written) return tl::make_unexpected(written.error());
        changed += *written;
    }
    return changed;
}

DbResult<void> writeAudit(DbSession& session, const QDateTime& now, const QString& operation, const QString& folder,
                          const OrderedJson& details) {
    AuditLogEntry entry;
    entry.timestamp = now;
    entry.operation = operation;
    entry.targetPath = folder;
    entry.details = QString::fromStdString(details.dump());
    auto saved = saveAuditLogEntry(session, entry);
    if (!saved) return tl::make_unexpected(saved.error());
    return {};
}

// Drops the chosen show names of the series the merged rows leave behind;
// a name that belongs to the kept series stays.
DbResult<std::vector<TitleOverrideRow>> dropLeftSeriesNames(DbSession& session,
                                                            const std::vector<LibraryEpisode>& changedRows,
                                                            const SeriesIdentity& identity, const QString& keptName,
                                                            const QString& folder, const QDateTime& now) {
    std::set<qint64> leftTvdb;
    std::set<qint64> leftTmdb;
    for (const LibraryEpisode& row : changedRows) {
        // An id counts as left behind only when it differs from the kept one; a kept identity
        // without that id differs from every id a row has. With (10, none) kept, a row with (20,
        // 5) adds 20 to one set and 5 to the other.
        if (row.seriesTvdbId && row.seriesTvdbId != identity.tvdbId) leftTvdb.insert(*row.seriesTvdbId);
        if (row.seriesTmdbId && row.seriesTmdbId != identity.tmdbId) leftTmdb.insert(*row.seriesTmdbId);
    }
    std::vector<TitleOverrideRow> dropped;
    // All rows already pointed at the kept series, so there is no need to read the chosen names.
    if (leftTvdb.empty() && leftTmdb.empty()) return dropped;
    auto names = session.select<TitleOverrides>("SELECT * FROM title_overrides WHERE kind = 'show' ORDER BY id");
    if (!names) return tl::make_unexpected(names.error());
    std::vector<qint64> ids;
    for (const TitleOverrideRow& name : *names) {
        // The kept id is tested for presence first; otherwise two missing ids would compare equal
        // and each name without that id would pass as the kept series'.
        const bool keptSeries =
            (identity.tvdbId && name.tvdbId == identity.tvdbId) || (identity.tmdbId && name.tmdbId == identity.tmdbId);
        const bool leftSeries =
            (name.tvdbId && leftTvdb.count(*name.tvdbId)) || (name.tmdbId && leftTmdb.count(*name.tmdbId));
        // The kept series outranks the left one. With (10, 3) kept and 20 left behind, a name
        // stored for (20, 3) stays because of its TMDB id.
        if (keptSeries || !leftSeries) continue;
        ids.push_back(name.id);
        // The whole row is kept for the caller, which puts it in the undo record after the
        // database row is gone.
        dropped.push_back(name);
        OrderedJson details = OrderedJson::object();
        details["kind"] = "show";
        details["tvdbId"] = jsonOrNull(name.tvdbId);
        details["tmdbId"] = jsonOrNull(name.tmdbId);
        details["name"] = name.name.toStdString();
        details["why"] = "the show was merged into " + keptName.toStdString();
        if (auto done = writeAudit(session, now, QStringLiteral("title_override_dropped"), folder, details); !done)
            return tl::make_unexpected(done.error());
    }
    if (auto deleted = deleteRowsByIds(session, TitleOverrides::definition(), ids); !deleted)
        return tl::make_unexpected(deleted.error());
    return dropped;
}

DbResult<void> writeTrackRecord(DbSession& session, const QString& folder, const QStringList& sources,
                                const QString& keptName, const QDateTime& now, const QString& record) {
    TrackRecordEntry entry;
    // Source and target are the same folder because a merge renames no file. The two file name
    // fields carry the show names instead: the merged ones joined by commas, and the kept one.
    entry.sourcePath = folder;
    entry.targetPath = folder;
    entry.originalFileName = sources.join(QStringLiteral(", "));
    entry.newFileName = keptName;
    entry.sourceDirectory = folder;
    entry.changedAt = now;
    entry.source = QStringLiteral("Corvanta");
    entry.changeType = QStringLiteral("show_merge");
    entry.details = record;
    auto saved = saveTrackRecordEntry(session, entry);
    if (!saved) return tl::make_unexpected(saved.error());
    return {};
}

}  // namespace

DbResult<ShowMergeResult> mergeShows(DbSession& session, const ShowMergeRequest& request, const QDateTime& now) {
    const QString keptName = request.keptKey.trimmed();
    // Keys are compared after trimming, so a blank kept key would have nothing to merge into; an
    // empty result is returned before the database is touched.
    if (keptName.isEmpty()) return ShowMergeResult{};
    std::set<QString> sourceNames;
    std::set<qint64> keptIds;
    std::set<qint64> sourceIds;
    // The kept ids are collected completely before any source id. An episode listed under both the
    // kept show and a source then counts as kept, whatever the order of `request.shows`.
    for (const MergedShow& show : request.shows) {
        const QString key = show.key.trimmed();
        if (key == keptName) keptIds.insert(show.episodeIds.begin(), show.episodeIds.end());
    }
    for (const MergedShow& show : request.shows) {
        const QString key = show.key.trimmed();
        if (key.isEmpty() || key == keptName) continue;
        sourceNames.insert(key);
        for (qint64 id : show.episodeIds)
            if (!keptIds.count(id)) sourceIds.insert(id);
    }
    // Tests the names, not the ids. A source show whose ids are all kept ones or no longer exist
    // gets past here and ends at the empty row check below.
    if (sourceNames.empty()) return ShowMergeResult{};
    QStringList sources;
    // The set drops repeated names and gives them sorted, so the recorded list does not depend on
    // the order of the request.
    for (const QString& name : sourceNames) sources << name;

    return session.transaction([&]() -> DbResult<ShowMergeResult> {
        auto sourceRows =
            rowsWithIds<LibraryEpisodes>(session, std::vector<qint64>(sourceIds.begin(), sourceIds.end()));
        if (!sourceRows) return tl::make_unexpected(sourceRows.error());
        if (sourceRows->empty()) return ShowMergeResult{};
        auto keptRows = rowsWithIds<LibraryEpisodes>(session, std::vector<qint64>(keptIds.begin(), keptIds.end()));
        if (!keptRows) return tl::make_unexpected(keptRows.error());

        // The first source row stands for the whole merge in the track record and the audit log.
        // The empty check above must come before `front()`.
        const QString folder = showFolderOfPath(sourceRows->front().filePath);
        const std::optional<SeriesIdentity> identity = keptIdentityOf(*keptRows);
        std::vector<LibraryEpisode> changedRows;
        std::vector<qint64> changedIds;
        for (const LibraryEpisode& row : *sourceRows) {
            if (!needsChange(row, keptName, identity)) continue;
            // These copies hold the values from before the write. The undo record and the search
            // for left series both need them, so they must not be read again after
            // `writeKeptValues`.
            changedRows.push_back(row);
            changedIds.push_back(row.id);
        }
        // Repeating a finished merge ends here, with no write and no record.
        if (changedRows.empty()) return ShowMergeResult{};

        ShowMergeResult result;
        auto written = writeKeptValues(session, changedIds, keptName, identity);
        if (!written) return tl::make_unexpected(written.error());
        result.episodes = *written;
        std::vector<TitleOverrideRow> droppedNames;
        // Without an identity the rows keep their series ids, so no series is left behind and the
        // chosen names stay.
        if (identity) {
            auto dropped = dropLeftSeriesNames(session, changedRows, *identity, keptName, folder, now);
            if (!dropped) return tl::make_unexpected(dropped.error());
            droppedNames = std::move(*dropped);
            for (const TitleOverrideRow& name : droppedNames) result.chosenNamesRemoved << name.name;
        }
        // Built after the drop because it lists the dropped names along with the earlier row
        // values.
        const QString record = showMergeRecord(keptName, wroteObject(keptName, identity), changedRows, droppedNames);
        if (auto done = writeTrackRecord(session, folder, sources, keptName, now, record); !done)
            return tl::make_unexpected(done.error());

        OrderedJson details = OrderedJson::object();
        details["from"] = jsonTextList(sources);
        details["into"] = keptName.toStdString();
        details["episodes"] = result.episodes;
        if (!result.chosenNamesRemoved.isEmpty())
            details["chosenNamesRemoved"] = jsonTextList(result.chosenNamesRemoved);
        if (auto done = writeAudit(session, now, QStringLiteral("merge_shows"), folder, details); !done)
            return tl::make_unexpected(done.error());
        return result;
    });
}

QString chosenNamesRemovedText(const QStringList& names, const QString& operation) {
    if (names.isEmpty()) return {};
    // Starts with a space so that it can follow another sentence directly. Names A and B with "The
    // merge" give " The merge removed the chosen names A, B, which belonged to the old match…".
    return QStringLiteral(" ") + operation + QStringLiteral(" removed the chosen name") +
           (names.size() > 1 ? QStringLiteral("s") : QString()) + QStringLiteral(" ") +
           names.join(QStringLiteral(", ")) +
           QStringLiteral(", which belonged to the old match. Choose one again with Name… if you want it.");
}

LibraryNoticeText showMergeNotice(int episodes, const QString& displayName, const QStringList& chosenNamesRemoved) {
    // Trimmed because the text stands alone here as the notice body.
    const QString extra = chosenNamesRemovedText(chosenNamesRemoved, QStringLiteral("The merge")).trimmed();
    LibraryNoticeText notice;
    if (!extra.isEmpty()) notice.body = extra;
    // Zero episodes is reported as information rather than success, and the return skips the
    // choice of level below.
    if (episodes == 0) {
        notice.level = LibraryNoticeLevel::info;
        notice.title = QStringLiteral("Nothing to merge — those episodes already use that name.");
        return notice;
    }
    // Losing a chosen name raises an otherwise successful merge to a warning, so the body that
    // names it is noticed.
    notice.level = extra.isEmpty() ? LibraryNoticeLevel::success : LibraryNoticeLevel::warning;
    notice.title = QStringLiteral("Merged ") + groupDigits(episodes) + QStringLiteral(" episode") +
                   (episodes == 1 ? QString() : QStringLiteral("s")) + QStringLiteral(" into \"") + displayName +
                   QStringLiteral("\".");
    return notice;
}

}  // namespace vlx
