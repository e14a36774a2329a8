/*
 * Compares a server's items with the library and brings the stored issues in line with the result.
 * `compareServerWithLibrary` reads the items, pairs each file path with an episode or film, and
 * makes one finding for each paired path, agreeing ones included. `storeScanFindings` then needs
 * those agreeing findings to close open issues that no longer hold. Both steps identify a file by
 * the path the server gives; the store step adds the server type to it. The first must have
 * finished before the second, which takes its findings and writes through the caller's session.
 */
#include "app/match_audit/match_scan.h"

#include "app/catalog/names/server_match_keys.h"
#include "app/catalog/scan/library_queries.h"
#include "app/db/library_database.h"
#include "app/db/queries/feature_queries.h"
#include "app/db/queries/rows_with_ids.h"
#include "app/db/row_writes.h"
#include "app/match_audit/match_checker.h"
#include "app/match_audit/match_issue_store.h"
#include "app/match_audit/server_path_translator.h"
#include "app/servers/media_server_connection.h"

#include <QDebug>
#include <QHash>

#include <set>

namespace vlx::match_audit {

using servers::ServerMediaItem;

namespace {

// The limit holds for one server's comparison, not for the whole scan.
constexpr int kUnmatchedSamples = 10;
// Bounds how many ids are bound in one UPDATE statement.
constexpr int kClearChunk = 400;

// Exact path and tail-key maps of one table; a tail key of two rows pairs
// with neither.
struct PathIndex {
    QHash<QString, qint64> byPath;
    QHash<QString, qint64> byTail;

    explicit PathIndex(const std::vector<std::pair<QString, qint64>>& rows) {
        // Remembers tails already found twice. Without it a third row with the same tail would
        // find the key gone from `byTail` and be entered as if it were unique.
        QSet<QString> ambiguous;
        for (const auto& [path, id] : rows) {
            byPath.insert(path, id);
            const QString tail = pathTailKey(path);
            // Empty tails are never entered, so a lookup with an empty key pairs with nothing.
            if (tail.isEmpty() || ambiguous.contains(tail)) continue;
            if (byTail.contains(tail)) {
                byTail.remove(tail);
                ambiguous.insert(tail);
            } else {
                byTail.insert(tail, id);
            }
        }
    }
};

struct ScanPaths {
    PathIndex episodes;
    PathIndex films;
    ServerPathTranslator translator;
};

// The null character keeps the two parts apart; joined directly, "ab" with "c" and "a" with "bc"
// would give the same key.
QString issueKey(const QString& serverType, const QString& filePath) {
    return serverType + QChar(0) + filePath;
}

// Decides whether an open row can stay as it is. The detection time is not compared, as it differs
// on each scan and would cause a write every time.
bool sameStoredFinding(const ServerMatchIssue& row, const ServerMatchIssue& found) {
    return row.issueType == found.issueType && row.suggestedName == found.suggestedName &&
           row.serverTitle == found.serverTitle && row.serverTvdbId == found.serverTvdbId &&
           row.serverTmdbId == found.serverTmdbId && row.localTitle == found.localTitle &&
           row.localTvdbId == found.localTvdbId && row.localTmdbId == found.localTmdbId &&
           row.localFilePath == found.localFilePath && row.notes == found.notes;
}

// Decides whether a finding is still the one the user set aside. If the kind, a title or the
// server's numbering has changed, the ignored row no longer holds it back and a new open issue is
// made.
bool sameIgnoredFinding(const ServerMatchIssue& ignored, const ServerMatchIssue& found) {
    return ignored.issueType == found.issueType && ignored.serverTitle == found.serverTitle &&
           ignored.localTitle == found.localTitle && ignored.serverSeason == found.serverSeason &&
           ignored.serverEpisode == found.serverEpisode;
}

// The stored form of a finding with a kind: every finding field, the
// library's path included.
ServerMatchIssue issueOfFinding(const ServerMatchFinding& finding, const QString& serverName, const QDateTime& now) {
    // Reads the optional without a test, so the finding must have a kind; both places that call
    // this check `issueType` first.
    ServerMatchIssue issue = *newServerMatchIssue(finding, serverName, now);
    issue.localFilePath = finding.localFilePath;
    return issue;
}

// Marks the rows as cleared and deletes none. 900 ids take three statements of 400, 400 and 100;
// an empty list runs none and succeeds.
DbResult<void> clearIssues(DbSession& session, const std::vector<qint64>& ids) {
    for (std::size_t start = 0; start < ids.size(); start += kClearChunk) {
        const std::size_t end = std::min(ids.size(), start + kClearChunk);
        const SqlParams chunk(ids.begin() + static_cast<std::ptrdiff_t>(start),
                              ids.begin() + static_cast<std::ptrdiff_t>(end));
        auto written = session.write("UPDATE server_match_issues SET status = 'cleared' WHERE id IN (" +
                                         placeholders(static_cast<int>(chunk.size())) + ')',
                                     chunk, {{QStringLiteral("server_match_issues"), TableChangeKind::Update}});
        if (!written) return tl::make_unexpected(written.error());
    }
    return {};
}

}  // namespace

// Works in two passes over the items: the first pairs paths with library ids, the second compares
// them with the loaded rows. Database access lies before the second pass, so a result with an
// error has no findings, though `itemsRead` is set once the server was read.
ServerComparison compareServerWithLibrary(const ScanContext& context, LibraryDatabase& database,
                                          const servers::MediaServerConnection& connection,
                                          const QString& mediaPathPrefix,
                                          const std::function<void(int done, int total)>& progress) {
    ServerComparison result;
    const auto fail = [&result](const QString& error) {
        qWarning().noquote() << u"ServerMatchChecker: error: " + error;
        result.error = error;
        return result;
    };
    auto read = readAllServerItems(connection);
    if (!read) return fail(read.error().message());
    const std::vector<ServerMediaItem>& items = *read;
    result.itemsRead = static_cast<int>(items.size());

    QHash<QString, qint64> episodeOfPath;
    QHash<QString, qint64> filmOfPath;
    QHash<QString, EpisodePairs> pairsOfPath;

    auto paths = database.run([&mediaPathPrefix](DbSession& session) -> DbResult<ScanPaths> {
        auto episodes = episodeFilePathsAndIds(session);
        if (!episodes) return tl::make_unexpected(episodes.error());
        auto films = movieFilePathsAndIds(session);
        if (!films) return tl::make_unexpected(films.error());
        QStringList local;
        // The translator gets the library's paths only when a prefix is set; otherwise the list
        // stays empty and the copying is spared.
        if (!mediaPathPrefix.isEmpty()) {
            for (const auto* rows : {&*episodes, &*films})
                for (const auto& [path, id] : *rows) local << path;
        }
        return ScanPaths{PathIndex(*episodes), PathIndex(*films), ServerPathTranslator(mediaPathPrefix, local)};
    });
    if (!paths) return fail(paths.error().message);
    const PathIndex& episodeIndex = paths->episodes;
    const PathIndex& filmIndex = paths->films;
    // Remembers the row that `key` names in one of two maps, episodes first.
    const auto pairThrough = [&](const QString& path, const QString& key, const QHash<QString, qint64>& episodes,
                                 const QHash<QString, qint64>& films) {
        if (auto episode = episodes.constFind(key); episode != episodes.cend()) {
            episodeOfPath.insert(path, *episode);
            return true;
        }
        if (auto film = films.constFind(key); film != films.cend()) {
            filmOfPath.insert(path, *film);
            return true;
        }
        return false;
    };
    // Tries the path as the library would write it, and only against exact library paths.
    const auto pairByPrefix = [&](const QString& path) {
        const std::optional<QString> local = paths->translator.localPathOf(path);
        return local && pairThrough(path, *local, episodeIndex.byPath, filmIndex.byPath);
    };

    std::set<qint64> episodeIds;
    std::set<qint64> filmIds;
    for (const ServerMediaItem& item : items) {
        const QString path = item.filePath.value_or(QString());
        if (path.isEmpty()) continue;
        // The surest pairing comes first: the exact path, then the translated one, then the tail
        // key. The tail is the weakest, as it ignores part of the path, so it must not win over
        // the others.
        if (!pairThrough(path, path, episodeIndex.byPath, filmIndex.byPath) && !pairByPrefix(path))
            pairThrough(path, pathTailKey(path), episodeIndex.byTail, filmIndex.byTail);
        // A file with several episodes can come as several items with one path. If a file is
        // listed as season 1 episode 1 and season 1 episode 2, both pairs are gathered here, so
        // the comparison below sees the whole file whichever item comes first.
        if (item.season && item.episode) pairsOfPath[path].insert({*item.season, *item.episode});
    }
    // Different server paths can lead to the same library row; the sets make each id be loaded
    // once.
    for (const qint64 id : episodeOfPath) episodeIds.insert(id);
    for (const qint64 id : filmOfPath) filmIds.insert(id);

    auto rows = database.run(
        [&](DbSession& session) -> DbResult<std::pair<std::vector<LibraryEpisode>, std::vector<LibraryMovie>>> {
            auto episodes = rowsWithIds<LibraryEpisodes>(session, {episodeIds.begin(), episodeIds.end()});
            if (!episodes) return tl::make_unexpected(episodes.error());
            auto films = rowsWithIds<LibraryMovies>(session, {filmIds.begin(), filmIds.end()});
            if (!films) return tl::make_unexpected(films.error());
            return std::pair{std::move(*episodes), std::move(*films)};
        });
    if (!rows) return fail(rows.error().message);
    // The maps point into the vectors of `rows`, which must stay alive and unchanged until the
    // second pass ends.
    QHash<qint64, const LibraryEpisode*> episodeById;
    for (const LibraryEpisode& row : rows->first) episodeById.insert(row.id, &row);
    QHash<qint64, const LibraryMovie*> filmById;
    for (const LibraryMovie& row : rows->second) filmById.insert(row.id, &row);

    QSet<QString> handled;
    const int total = static_cast<int>(items.size());
    int done = 0;
    for (const ServerMediaItem& item : items) {
        ++done;
        const QString path = item.filePath.value_or(QString());
        // Only the first item of a paired path is compared. The two-episode file above thus gives
        // one finding and adds 1 to `matchedLocal`, not 2.
        if (!path.isEmpty() && !handled.contains(path)) {
            // A path without a pair looks up id 0, and a row deleted between the two database
            // reads is missing from the map; either way the pointer is null and the path counts as
            // unmatched.
            const LibraryEpisode* episode = episodeById.value(episodeOfPath.value(path, 0), nullptr);
            const LibraryMovie* film = filmById.value(filmOfPath.value(path, 0), nullptr);
            if (film) {
                // An agreeing film still gets a finding, one without a kind; leaving it out would
                // make the file look as if the server no longer had it.
                result.findings.push_back(compareFilm(context, *film, item).value_or(agreeingFinding(item, film->filePath)));
            } else if (episode) {
                result.findings.push_back(compareEpisode(context, *episode, item, pairsOfPath.value(path))
                                              .value_or(agreeingFinding(item, episode->filePath)));
            } else if (result.unmatchedSamples.size() < kUnmatchedSamples) {
                result.unmatchedSamples << path;
            }
            if (film || episode) {
                ++result.matchedLocal;
                handled.insert(path);
            }
        }
        // Called for skipped items too, so `done` reaches `total`.
        if (progress) progress(done, total);
    }
    return result;
}

// Updates, adds and clears so that a file has at most one open row for each server type among
// those the findings cover. Rows without a finding are cleared only when `clearingType` names
// their type.
DbResult<StoredFindings> storeScanFindings(DbSession& session, const std::vector<ServerMatchFinding>& findings,
                                           const QString& serverName, const std::optional<QString>& clearingType,
                                           const QDateTime& now) {
    StoredFindings stored;
    // Nothing could change here: without findings no row is written, and without a type no unmet
    // row may be cleared. A failed comparison ends at this point.
    if (findings.empty() && !clearingType) return stored;
    // Holds pointers into `findings`; if two findings share a key, the later one is used for the
    // open rows.
    QHash<QString, const ServerMatchFinding*> byKey;
    for (const ServerMatchFinding& finding : findings) byKey.insert(issueKey(finding.serverType, finding.filePath), &finding);

    auto open = openServerMatchIssues(session);
    if (!open) return tl::make_unexpected(open.error());
    auto ignored = ignoredServerMatchIssues(session);
    if (!ignored) return tl::make_unexpected(ignored.error());
    // A multi-hash, because one file can have several ignored rows, each for a different
    // disagreement.
    QMultiHash<QString, const ServerMatchIssue*> ignoredByKey;
    for (const ServerMatchIssue& row : *ignored) ignoredByKey.insert(issueKey(row.serverType, row.filePath), &row);

    std::vector<qint64> clear;
    std::vector<ServerMatchIssue> writes;  // updates first, then inserts
    QSet<QString> met;
    for (const ServerMatchIssue& row : *open) {
        const QString key = issueKey(row.serverType, row.filePath);
        const ServerMatchFinding* finding = byKey.value(key, nullptr);
        if (!finding) {
            if (clearingType && *clearingType == row.serverType) clear.push_back(row.id);
            continue;
        }
        // Clears a row whose file now agrees, and also each further open row of a key already met.
        // With rows 3 and 8 for one key and a finding that still disagrees, 3 is kept and 8 is
        // cleared.
        if (met.contains(key) || !finding->issueType) {
            clear.push_back(row.id);
            met.insert(key);
            continue;
        }
        met.insert(key);
        ServerMatchIssue found = issueOfFinding(*finding, serverName, now);
        if (sameStoredFinding(row, found)) continue;
        // Taking over the id makes the save replace the stored row. Its other values, the server
        // name and detection time among them, come from the new finding.
        found.id = row.id;
        found.status = row.status;
        writes.push_back(found);
        ++stored.updated;
    }
    for (const ServerMatchFinding& finding : findings) {
        const QString key = issueKey(finding.serverType, finding.filePath);
        // Keys in `met` were settled by an open row above or by an earlier finding, so adding them
        // again would make a duplicate.
        if (!finding.issueType || met.contains(key)) continue;
        const ServerMatchIssue found = issueOfFinding(finding, serverName, now);
        const auto ignoredRows = ignoredByKey.values(key);
        if (std::any_of(ignoredRows.cbegin(), ignoredRows.cend(),
                        [&found](const ServerMatchIssue* row) { return sameIgnoredFinding(*row, found); }))
            continue;
        writes.push_back(found);
        met.insert(key);
        ++stored.added;
    }
    if (!writes.empty())
        if (auto saved = saveServerMatchIssues(session, writes); !saved) return tl::make_unexpected(saved.error());
    if (auto cleared = clearIssues(session, clear); !cleared) return tl::make_unexpected(cleared.error());
    // Counts agreeing, unmet and duplicate rows alike.
    stored.cleared = static_cast<int>(clear.size());
    return stored;
}

}  // namespace vlx::match_audit
