/*
 * Gathers the library files whose readability check did not pass, counts the files still waiting
 * or left out, and chooses the sentence shown for a row. Episodes and films sit in two tables, so
 * each read runs once per table and the results are joined, episodes first. The listing is loaded
 * through one database call that passes errors up to a single place, where they are logged. The
 * functions that judge, word or pick rows work on rows already in memory.
 */
#include "app/catalog/integrity/unreadable_files.h"

#include "app/catalog/integrity/integrity_status.h"

#include "app/db/library_database.h"
#include "app/db/queries/library_file_queries.h"

#include <QDebug>

namespace vlx {

namespace {

// Applies to each table separately: with 1,500 episodes and 20 films waiting, the pending figure
// is 1,020.
constexpr int kPendingLimitPerTable = 1000;

template <class Row>
UnreadableRow unreadableRowOf(const Row& row, bool isEpisode) {
    // Filled by position, so this order must follow the fields of UnreadableRow; swapping two
    // neighbouring strings, such as name and path, would still compile.
    return {row.id, isEpisode, row.fileName, row.filePath, row.integrityStatus, row.integrityDetail, row.integrityHash};
}

template <class Table>
DbResult<void> appendUnreadable(DbSession& session, bool isEpisode, std::vector<UnreadableRow>& into) {
    auto rows = unreadableFiles<Table>(session);
    // Returns before anything is appended, so a failed second table leaves the rows of the first
    // intact.
    if (!rows) return tl::make_unexpected(rows.error());
    for (const auto& row : *rows) into.push_back(unreadableRowOf(row, isEpisode));
    return {};
}

}  // namespace

QString unreadableRowKey(const UnreadableRow& row) {
    // Episode 7 becomes "e7" and film 7 becomes "m7".
    return (row.isEpisode ? QStringLiteral("e") : QStringLiteral("m")) + QString::number(row.id);
}

DbResult<std::vector<UnreadableRow>> selectUnreadableRows(DbSession& session) {
    std::vector<UnreadableRow> rows;
    if (auto episodes = appendUnreadable<LibraryEpisodes>(session, true, rows); !episodes) {
        return tl::make_unexpected(episodes.error());
    }
    if (auto films = appendUnreadable<LibraryMovies>(session, false, rows); !films) {
        return tl::make_unexpected(films.error());
    }
    return rows;
}

DbResult<int> countUnreadablePending(DbSession& session, const BacklogFilter& filter) {
    const auto episodes = selectIntegrityBacklog<LibraryEpisodes>(session, kPendingLimitPerTable, 0, filter);
    if (!episodes) return tl::make_unexpected(episodes.error());
    const auto films = selectIntegrityBacklog<LibraryMovies>(session, kPendingLimitPerTable, 0, filter);
    if (!films) return tl::make_unexpected(films.error());
    // Counts the backlog rows actually fetched, which is why the figure stops at the limit.
    return static_cast<int>(episodes->size() + films->size());
}

DbResult<int> countUnreadableExcluded(DbSession& session, const BacklogFilter& filter) {
    const auto episodes = countInExcludedFolders<LibraryEpisodes>(session, filter.excludedNames, kPendingLimitPerTable);
    if (!episodes) return tl::make_unexpected(episodes.error());
    const auto films = countInExcludedFolders<LibraryMovies>(session, filter.excludedNames, kPendingLimitPerTable);
    if (!films) return tl::make_unexpected(films.error());
    return *episodes + *films;
}

UnreadableListing loadUnreadableListing(LibraryDatabase& database, const BacklogFilter& filter) {
    UnreadableListing listing;
    const auto read = database.run([&](DbSession& session) -> DbResult<std::pair<int, int>> {
        auto rows = selectUnreadableRows(session);
        if (!rows) return tl::make_unexpected(rows.error());
        // Stored before the counts are read, so the rows survive a failing count. The counts
        // travel only in the return value, so if either fails both stay 0.
        listing.rows = std::move(*rows);
        auto pending = countUnreadablePending(session, filter);
        if (!pending) return tl::make_unexpected(pending.error());
        auto excluded = countUnreadableExcluded(session, filter);
        if (!excluded) return tl::make_unexpected(excluded.error());
        return std::pair{*pending, *excluded};
    });
    if (!read) {
        qWarning().noquote() << QStringLiteral("UnreadableFilesView: load failed: ") + read.error().message;
        return listing;
    }
    listing.pending = read->first;
    listing.excluded = read->second;
    return listing;
}

bool isUnjudgedStamp(const UnreadableRow& row) {
    if (integrityStatusFromStored(row.status) != IntegrityStatus::structuralError) return false;
    const QString detail = row.detail.value_or(QString()).trimmed();
    // A stored detail such as " Timeout " matches too, since it is trimmed and compared without
    // regard to case.
    if (detail.compare(QStringLiteral("timeout"), Qt::CaseInsensitive) == 0) return true;
    // A named damage outweighs a failed fingerprint, and a row without any fingerprint is not
    // counted as unjudged.
    return detail.isEmpty() && row.hash && row.hash->startsWith(QStringLiteral("hash_error"));
}

QString integrityStatusText(const UnreadableRow& row) {
    // Must come before the detail is used, or a timed-out row would show just the bare word
    // "timeout".
    if (isUnjudgedStamp(row)) {
        return QStringLiteral(
            "The last check could not read this file (it ran out of time or the drive refused "
            "it), so it says nothing about damage. Re-check it once the drive responds.");
    }
    const QString detail = row.detail.value_or(QString()).trimmed();
    if (!detail.isEmpty()) return detail;
    switch (integrityStatusFromStored(row.status)) {
        case IntegrityStatus::structuralError:
            return QStringLiteral("The file could not be opened by the media probe.");
        case IntegrityStatus::hashMismatch:
            return QStringLiteral(
                "The file changed since it was last checked. That is expected if you re-encoded it, and a warning if "
                "you did not.");
        case IntegrityStatus::fileNotFound:
            return QStringLiteral("The file is no longer at this path.");
        case IntegrityStatus::unknown:
        case IntegrityStatus::ok:
            break;
    }
    return QStringLiteral("The last readability check did not pass.");
}

std::vector<UnreadableRow> rowsWithKeys(const std::vector<UnreadableRow>& rows, const QStringList& keys) {
    std::vector<UnreadableRow> chosen;
    // Walking the rows rather than the keys keeps list order, ignores keys that match no row and
    // picks a row once even if its key is repeated.
    for (const UnreadableRow& row : rows) {
        if (keys.contains(unreadableRowKey(row))) chosen.push_back(row);
    }
    return chosen;
}

}  // namespace vlx
