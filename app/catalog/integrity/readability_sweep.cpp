/*
 * Finds library rows whose integrity stamp is missing or out of date, probes their files one by
 * one and writes the new stamps together. The SQL conditions built here keep rows out of a batch
 * that the sweep would only skip, and a cursor of row ids carries a run past rows it could not
 * stamp. sweepIntegrityBacklog runs one batch and runReadabilityCheck loops over batches; both
 * take the integrity pass lock before they call sweepBatch. There, rows are read and stamps saved
 * inside database calls, while the file checks run between them.
 */
#include "app/catalog/integrity/readability_sweep.h"

#include "app/catalog/scan/scan_file_system.h"
#include "app/catalog/scan/scan_storage.h"
#include "app/core/background_work_gate.h"
#include "app/core/clock.h"
#include "app/core/path_style.h"
#include "app/db/db_session.h"
#include "app/db/library_database.h"
#include "app/db/queries/folder_scope.h"
#include "app/db/tables/table_helpers.h"

#include <QDebug>

#include <exception>
#include <stdexcept>

namespace vlx {
namespace {

// A LIKE pattern (escape character "!") for a whole path part.
QString pathPartPattern(const QString& name) {
    QString escaped = name;
    // The escape character has to be doubled first; done later, this would also double each "!"
    // just put before "%" and "_". The name "50%_a" becomes the pattern "%/50!%!_a/%".
    escaped.replace(QLatin1Char('!'), QStringLiteral("!!"))
        .replace(QLatin1Char('%'), QStringLiteral("!%"))
        .replace(QLatin1Char('_'), QStringLiteral("!_"));
    return QStringLiteral("%/") + escaped + QStringLiteral("/%");
}

// The part of a row's path that the exclusion test reads, as SQL: what lies
// below the innermost library root holding it, or the file's name outside
// every root; separators as "/" and the whole wrapped in "/", so that every
// part, the file name included, is matched whole.
SqlCondition pathBelowRoot(const QStringList& rootPrefixes) {
    SqlCondition below{"file_name", {}};
    if (!rootPrefixes.isEmpty()) {
        below.sql = "CASE";
        // CASE takes the first branch that holds, so the innermost root wins only if deeper
        // prefixes come before the ones around them.
        for (const QString& prefix : rootPrefixes) {
            const SqlCondition under = underFolder("file_path", prefix, PathStyle::Posix);
            // SQLite's substr counts from 1, hence the + 1: the prefix "/media/tv/" has 10
            // characters, so "/media/tv/Show/a.mkv" is read from the 11th and leaves "Show/a.mkv".
            below.sql += " WHEN " + under.sql + " THEN substr(file_path, length(?) + 1)";
            // Parameters are bound by position and must follow the order of the marks in the text:
            // first those of the WHEN test, then the prefix for length(?).
            below.params.insert(below.params.end(), under.params.begin(), under.params.end());
            below.params.push_back(prefix);
        }
        below.sql += " ELSE file_name END";
    }
    below.sql = "('/' || replace(" + below.sql + ", '\\', '/') || '/')";
    return below;
}

// The row lies in a folder with one of the names below its library root, or
// bears one of them itself. SQLite's LIKE ignores ASCII case.
DbResult<SqlCondition> inExcludedFolder(DbSession& session, const QSet<QString>& excludedNames) {
    // An empty set must not reach the code below, since "FROM ()" is not valid SQL; the literal 0
    // excludes no row.
    if (excludedNames.isEmpty()) return SqlCondition{"0", {}};
    auto roots = libraryRootPaths(session);
    if (!roots) return tl::make_unexpected(roots.error());
    // The patterns as a little table, so that the path below the root is
    // written and bound once, whatever the number of names.
    SqlCondition test;
    QByteArray patterns;
    // Two names give "SELECT ? AS pattern UNION ALL SELECT ?"; the first SELECT names the column
    // for all of them.
    for (const QString& name : excludedNames) {
        patterns += patterns.isEmpty() ? "SELECT ? AS pattern" : " UNION ALL SELECT ?";
        test.params.push_back(pathPartPattern(name));
    }
    // The prefixes come from the class whose excludes() judges each row in sweepBatch, so the SQL
    // and that test start from the same library roots.
    const SqlCondition below = pathBelowRoot(IntegrityFolderExclusion(QString(), *roots).rootPrefixes());
    test.sql = "EXISTS (SELECT 1 FROM (" + patterns + ") WHERE " + below.sql + " LIKE pattern ESCAPE '!')";
    // The patterns stand first in the text and were added first; the parameters of the path
    // expression follow.
    test.params.insert(test.params.end(), below.params.begin(), below.params.end());
    return test;
}

// In SQL a comparison with NULL is not true, so a row without a modified time is in the backlog
// only while it has no stamp. The outer brackets keep the OR together when further conditions are
// joined with AND.
constexpr char kBacklogStamp[] = "(integrity_checked_at IS NULL OR file_modified_at > integrity_checked_at)";
// The counterpart of kBacklogStamp: whatever dates a row has or lacks, exactly one of the two
// tests holds for it. Equal times count as current.
constexpr char kCurrentStamp[] =
    "integrity_checked_at IS NOT NULL AND (file_modified_at IS NULL OR file_modified_at <= integrity_checked_at)";

// Present rows whose stamp passes `stampTest`, with the excluded folders left
// out; the sweep's own exclusion test still judges every row it reads.
DbResult<SqlCondition> presentRowsCondition(DbSession& session, const BacklogFilter& filter, const char* stampTest) {
    SqlCondition condition{QByteArray(stampTest) + " AND is_missing = 0", {}};
    if (filter.excludedNames.isEmpty()) return condition;
    auto excluded = inExcludedFolder(session, filter.excludedNames);
    if (!excluded) return tl::make_unexpected(excluded.error());
    condition.sql += " AND NOT " + excluded->sql;
    condition.params.insert(condition.params.end(), excluded->params.begin(), excluded->params.end());
    return condition;
}

DbResult<SqlCondition> backlogCondition(DbSession& session, const BacklogFilter& filter) {
    return presentRowsCondition(session, filter, kBacklogStamp);
}

// The second condition is joined as it stands, so one with an OR at its top level has to bring its
// own brackets. Its parameters go last, as its text does.
void append(SqlCondition& condition, const SqlCondition& more) {
    condition.sql += " AND " + more.sql;
    condition.params.insert(condition.params.end(), more.params.begin(), more.params.end());
}

void leaveOutUnreachable(SqlCondition& condition, const BacklogFilter& filter) {
    // With more folders than one condition may name, nothing is filtered here; checkBacklogRow
    // then turns such rows away one at a time by asking the storage about each path.
    if (filter.unreachableFolders.isEmpty() || filter.unreachableFolders.size() > kMaxFoldersPerCondition) return;
    SqlCondition under = underFolders(filter.unreachableFolders);
    under.sql = "NOT " + under.sql;
    append(condition, under);
}

// A present row whose stamp is current by its own dates, as the look at its
// file needs it.
struct StampedRow {
    // The names id, filePath and fileModifiedAt are shared with the episode and film rows, because
    // the generic lambda checkBacklogRow reads them from all three types.
    qint64 id = 0;
    QString filePath;
    std::optional<QDateTime> fileModifiedAt;
    std::optional<qint64> fileSize;
};

// There is no LIMIT in this query, because only a look at the disk can tell whether a file
// changed; changedOnDisk applies the limit afterwards.
template <LibraryFileTable Table>
DbResult<std::vector<StampedRow>> selectCurrentlyStamped(DbSession& session, const BacklogFilter& filter) {
    auto current = presentRowsCondition(session, filter, kCurrentStamp);
    if (!current) return tl::make_unexpected(current.error());
    SqlCondition condition = std::move(*current);
    leaveOutUnreachable(condition, filter);
    std::vector<StampedRow> rows;
    auto read = session.query("SELECT id, file_path, file_modified_at, file_size FROM \"" +
                                  Table::definition().sqlName().toUtf8() + "\" WHERE " + condition.sql +
                                  " ORDER BY id",
                              condition.params, [&](const ResultRow& row) {
                                  // The modified time is stored as seconds since 1970 in UTC. NULL
                                  // stays apart from 0 for both time and size, so an unknown value
                                  // is not compared as a real one.
                                  rows.push_back(
                                      {row.integer(0), row.text(1),
                                       row.isNull(2) ? std::nullopt
                                                     : std::optional(QDateTime::fromSecsSinceEpoch(row.integer(2),
                                                                                                   Qt::UTC)),
                                       row.isNull(3) ? std::nullopt : std::optional(row.integer(3))});
                                  return true;
                              });
    if (!read) return tl::make_unexpected(read.error());
    return rows;
}

// The rows whose file is no longer what was indexed, at most `limit`.
std::vector<StampedRow> changedOnDisk(std::vector<StampedRow> rows, int limit) {
    std::vector<StampedRow> changed;
    for (StampedRow& row : rows) {
        // Tested before the file is looked at, so the loop leaves the drive alone once enough
        // changed files are found; a limit of 0 looks at none.
        if (static_cast<int>(changed.size()) >= limit) break;
        if (changedSinceIndexed(localFileSystem(), row.filePath, row.fileSize, row.fileModifiedAt))
            changed.push_back(std::move(row));
    }
    return changed;
}

}  // namespace

// Pages by id and not by offset: rows that got no stamp stay in the backlog, and only "id > ?"
// keeps the next batch from reading them again.
template <LibraryFileTable Table>
RowsOf<Table> selectIntegrityBacklog(DbSession& session, int limit, qint64 afterId, const BacklogFilter& filter) {
    auto backlog = backlogCondition(session, filter);
    if (!backlog) return tl::make_unexpected(backlog.error());
    SqlCondition condition = std::move(*backlog);
    leaveOutUnreachable(condition, filter);
    condition.sql = "WHERE id > ? AND " + condition.sql + " ORDER BY id LIMIT ?";
    // The mark for the id comes first in the text and the one for the limit last, so their values
    // go around the filter's parameters.
    condition.params.insert(condition.params.begin(), afterId);
    condition.params.push_back(qint64{limit});
    return selectWhere<Table>(session, condition.sql, condition.params);
}

// Does not call leaveOutUnreachable: sweepBatch asks about the very folders that step would drop,
// and the count would then be 0.
template <LibraryFileTable Table>
DbResult<int> countIntegrityBacklogUnder(DbSession& session, const QString& folder, const BacklogFilter& filter) {
    auto backlog = backlogCondition(session, filter);
    if (!backlog) return tl::make_unexpected(backlog.error());
    SqlCondition condition = std::move(*backlog);
    append(condition, underFolder("file_path", folder, pathStyleOf(folder)));
    auto count = session.queryValue(
        "SELECT COUNT(*) FROM \"" + Table::definition().sqlName().toUtf8() + "\" WHERE " + condition.sql,
        condition.params);
    if (!count) return tl::make_unexpected(count.error());
    return count->has_value() ? static_cast<int>(std::get<qint64>(**count)) : 0;
}

// The LIMIT sits in an inner SELECT, because COUNT(*) yields a single row and a limit beside it
// would not cut the count. With a limit of 100 and 5000 matching rows, the inner query ends at 100
// and the result is 100.
template <LibraryFileTable Table>
DbResult<int> countInExcludedFolders(DbSession& session, const QSet<QString>& excludedNames, int limit) {
    auto excluded = inExcludedFolder(session, excludedNames);
    if (!excluded) return tl::make_unexpected(excluded.error());
    SqlParams params = excluded->params;
    params.push_back(qint64{limit});
    auto count = session.queryValue("SELECT COUNT(*) FROM (SELECT 1 FROM \"" + Table::definition().sqlName().toUtf8() +
                                        "\" WHERE is_missing = 0 AND " + excluded->sql + " LIMIT ?)",
                                    params);
    if (!count) return tl::make_unexpected(count.error());
    return count->has_value() ? static_cast<int>(std::get<qint64>(**count)) : 0;
}

// The templates are defined in this source file, so each table type that callers elsewhere use has
// to be instantiated here; one that is not listed compiles there but fails to link.
template RowsOf<LibraryEpisodes> selectIntegrityBacklog<LibraryEpisodes>(DbSession&, int, qint64, const BacklogFilter&);
template RowsOf<LibraryMovies> selectIntegrityBacklog<LibraryMovies>(DbSession&, int, qint64, const BacklogFilter&);
template DbResult<int> countIntegrityBacklogUnder<LibraryEpisodes>(DbSession&, const QString&, const BacklogFilter&);
template DbResult<int> countIntegrityBacklogUnder<LibraryMovies>(DbSession&, const QString&, const BacklogFilter&);
template DbResult<int> countInExcludedFolders<LibraryEpisodes>(DbSession&, const QSet<QString>&, int);
template DbResult<int> countInExcludedFolders<LibraryMovies>(DbSession&, const QSet<QString>&, int);

ReadabilitySweep::ReadabilitySweep(IntegrityPassServices services) : services_(std::move(services)) {}

// Starts from a new cursor, so the call counts as the first batch of a run and also looks at files
// with a current stamp. The lock stays held until the return. A busy lock is an error here,
// whereas runReadabilityCheck answers it with 0.
Result<SweepCounts> ReadabilitySweep::sweepIntegrityBacklog(int batchSize,
                                                                           UnreachableFilesReport* report,
                                                                           std::stop_token stop) {
    std::optional<IntegrityPassLock::Held> held = services_.lock.tryTake();
    if (!held) return tl::make_unexpected(integrityPassBusyText());
    UnreachableFilesReport freshReport;
    BacklogCursor cursor;
    return sweepBatch(batchSize, report != nullptr ? *report : freshReport, cursor, std::move(stop));
}

// Reads the candidate rows, checks their files and then saves the stamps. Nothing here takes the
// pass lock, so the caller must already hold it. The cursor is moved on for the next call, and the
// report gathers the files that were out of reach.
Result<SweepCounts> ReadabilitySweep::sweepBatch(int batchSize, UnreachableFilesReport& report,
                                                                BacklogCursor& cursor, std::stop_token stop) {
    // Has to come first: the calls to knownProblem below, for the roots and for each file, ask
    // this same storage object what it knows.
    services_.storage.checkStorageIfStale();
    const auto roots = services_.database->run([](DbSession& session) { return libraryRootPaths(session); });
    if (!roots) return tl::make_unexpected(roots.error().message);
    const IntegrityFolderExclusion exclusion = integrityExclusionMatcher(services_.settings, *roots);
    QStringList unreachableRoots;
    for (const QString& root : *roots) {
        if (services_.storage.knownProblem(root)) unreachableRoots << root;
    }
    std::vector<LibraryEpisode> episodes;
    std::vector<LibraryMovie> films;
    std::vector<StampedRow> stampedEpisodes;
    std::vector<StampedRow> stampedFilms;
    // Both positions still at 0 mean that no row has been read yet. With an empty backlog they
    // stay at 0, but then moreLeft is false and the job starts no second batch.
    const bool firstBatch = cursor.afterEpisodeId == 0 && cursor.afterFilmId == 0;
    try {
        const BacklogFilter filter{exclusion.names(), unreachableRoots};
        auto read = services_.database->run([&](DbSession& session) -> DbResult<void> {
            auto episodeRows =
                selectIntegrityBacklog<LibraryEpisodes>(session, batchSize, cursor.afterEpisodeId, filter);
            if (!episodeRows) return tl::make_unexpected(episodeRows.error());
            // Each table gets the full batch size. With 200, a batch can hold 400 backlog rows,
            // and the first batch of a run up to 400 changed files on top of them.
            auto filmRows = selectIntegrityBacklog<LibraryMovies>(session, batchSize, cursor.afterFilmId, filter);
            if (!filmRows) return tl::make_unexpected(filmRows.error());
            episodes = std::move(*episodeRows);
            films = std::move(*filmRows);
            // The first batch of a run also looks at the files whose stamps
            // are current, and counts what the folders out of reach hold.
            if (!firstBatch) return {};
            auto stamped = selectCurrentlyStamped<LibraryEpisodes>(session, filter);
            if (!stamped) return tl::make_unexpected(stamped.error());
            stampedEpisodes = std::move(*stamped);
            stamped = selectCurrentlyStamped<LibraryMovies>(session, filter);
            if (!stamped) return tl::make_unexpected(stamped.error());
            stampedFilms = std::move(*stamped);
            for (const QString& folder : filter.unreachableFolders) {
                auto inEpisodes = countIntegrityBacklogUnder<LibraryEpisodes>(session, folder, filter);
                if (!inEpisodes) return tl::make_unexpected(inEpisodes.error());
                auto inFilms = countIntegrityBacklogUnder<LibraryMovies>(session, folder, filter);
                if (!inFilms) return tl::make_unexpected(inFilms.error());
                // Asked anew, as the storage may by now know of no problem; a folder that holds no
                // backlog rows adds nothing to the report.
                const std::optional<KnownStorageProblem> problem = services_.storage.knownProblem(folder);
                if (problem && *inEpisodes + *inFilms > 0) report.add(*problem, *inEpisodes + *inFilms);
            }
            return {};
        });
        if (!read) return tl::make_unexpected(read.error().message);
    } catch (const std::exception& error) {
        return tl::make_unexpected(QString::fromUtf8(error.what()));
    }

    SweepCounts counts;
    // A full list is only a sign that more may follow: a table with exactly 200 waiting rows costs
    // one further batch that finds nothing.
    counts.moreLeft = static_cast<int>(episodes.size()) >= batchSize || static_cast<int>(films.size()) >= batchSize;
    // Rows come in id order, so the last one has the highest id. The position moves past every row
    // read, stamped or not, and a table that gave no rows keeps its old one.
    if (!episodes.empty()) cursor.afterEpisodeId = episodes.back().id;
    if (!films.empty()) cursor.afterFilmId = films.back().id;
    // Off the database's thread: a look at every file may take a while on a slow drive.
    const std::vector<StampedRow> changedEpisodes = changedOnDisk(std::move(stampedEpisodes), batchSize);
    const std::vector<StampedRow> changedFilms = changedOnDisk(std::move(stampedFilms), batchSize);
    std::vector<IntegrityStampRecord> episodeStamps;
    std::vector<IntegrityStampRecord> filmStamps;
    // Rows excluded or out of reach are never stamped; a file that could not
    // be judged keeps its last stamp and waits for a later run.
    const auto checkBacklogRow = [&](const auto& row, std::vector<IntegrityStampRecord>& stamps) {
        // Exclusion is tested before the storage, so an excluded file in a folder out of reach
        // does not appear in the report.
        if (exclusion.excludes(row.filePath)) return;
        // Asked for each file, so that a storage problem that becomes known in the middle of a
        // batch ends the probing there.
        if (const std::optional<KnownStorageProblem> problem = services_.storage.knownProblem(row.filePath)) {
            report.add(*problem);
            return;
        }
        // Every row here changed since its check or was never checked, so the
        // file is judged by reading it, not by the fingerprint of the file it
        // replaced: a good copy put back over a damaged one reads fine.
        const IntegrityResult result = services_.check(row.filePath, std::nullopt, stop);
        // Only a result that yields a record counts as probed, so the unreadable figure cannot
        // exceed the probed one.
        if (std::optional<IntegrityStampRecord> record = stampFromResult(row.id, result, row.fileModifiedAt)) {
            stamps.push_back(std::move(*record));
            ++counts.probed;
            if (isFlaggedResult(result)) ++counts.unreadable;
        }
        // Comes after the record is kept, so a stop during the pause does not lose this file's
        // result. The exception leaves whichever of the loops below is running and skips the rest.
        if (!services_.gate.waitIfPaused(stop)) throw std::runtime_error("The readability check was stopped.");
    };
    // An error is held back here and not returned at once, so that the stamps gathered before it
    // are still saved. It is returned after the write and goes before an error of the write
    // itself.
    std::optional<QString> failure;
    try {
        // No row comes up twice: the changed files were drawn from rows with a current stamp, the
        // two lists after them from rows whose stamp is missing or outdated.
        for (const StampedRow& episode : changedEpisodes) checkBacklogRow(episode, episodeStamps);
        for (const StampedRow& film : changedFilms) checkBacklogRow(film, filmStamps);
        for (const LibraryEpisode& episode : episodes) checkBacklogRow(episode, episodeStamps);
        for (const LibraryMovie& film : films) checkBacklogRow(film, filmStamps);
    } catch (const std::exception& error) {
        failure = QString::fromUtf8(error.what());
    }
    auto saved = services_.database->run(
        [&](DbSession& session) { return saveIntegrityResults(session, episodeStamps, filmStamps); });
    // The Dashboard's integrity figures are worked out from the stamps.
    if (saved && !(episodeStamps.empty() && filmStamps.empty()) && services_.refreshStatsCache)
        services_.refreshStatsCache();
    if (failure) return tl::make_unexpected(*failure);
    if (!saved) return tl::make_unexpected(saved.error().message);
    if (const std::optional<QString> folders = describeUnreachableFolders(report)) {
        qInfo().noquote() << QStringLiteral("sweepIntegrityBacklog: ") + *folders;
    }
    return counts;
}

// Takes the lock once and keeps it for the whole run, so no other pass that needs it can start
// between two batches. When a later batch fails, only the error is returned, though the stamps of
// the batches before it are already saved.
Result<int> ReadabilitySweep::runReadabilityCheck(std::stop_token stop) {
    std::optional<IntegrityPassLock::Held> held = services_.lock.tryTake();
    if (!held) {
        qInfo().noquote() << QStringLiteral("Readability check: skipped while an integrity scan runs");
        return 0;
    }
    const auto started = services_.clock.steadyNow();
    BacklogCursor cursor;
    int probed = 0;
    int unreadable = 0;
    SweepCounts batch;
    // One batch runs in any case. Another starts only after a full one, with no stop asked for and
    // at most 1200 seconds gone, so a run can outlast the limit by the length of its last batch.
    do {
        UnreachableFilesReport report;
        auto swept = sweepBatch(kDefaultBatch, report, cursor, stop);
        if (!swept) return tl::make_unexpected(swept.error());
        batch = *swept;
        probed += batch.probed;
        unreadable += batch.unreadable;
    } while (batch.moreLeft && !stop.stop_requested() && services_.clock.steadyNow() - started <= kJobTimeLimit);
    if (probed > 0) {
        qInfo().noquote()
            << QStringLiteral("Readability check: probed %1 file(s), %2 unreadable").arg(probed).arg(unreadable);
    }
    return probed;
}

// The body's return type has room only for a count, so a failed run leaves as an exception with
// the same text. The function is called on every run, and the sweep it refers to must live until
// that run ends.
MaintenanceJob::Body readabilityCheckJobBody(std::function<ReadabilitySweep&()> sweep) {
    return [sweep = std::move(sweep)](std::stop_token stop) -> std::optional<qint64> {
        auto probed = sweep().runReadabilityCheck(stop);
        if (!probed) throw std::runtime_error(probed.error().toStdString());
        return *probed;
    };
}

}  // namespace vlx
