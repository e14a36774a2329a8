#include "app/library/integrity/readability_sweep.h"

#include "app/core/background_work_gate.h"
#include "app/core/clock.h"
#include "app/core/path_style.h"
#include "app/db/db_session.h"
#include "app/db/library_database.h"
#include "app/db/queries/folder_scope.h"
#include "app/db/tables/table_helpers.h"
#include "app/library/scan/scan_rows.h"
#include "app/library/scan/scan_storage.h"

#include <QDebug>

#include <exception>
#include <stdexcept>

namespace vlx {
namespace {

// A LIKE pattern (escape character "!") for a whole path part.
QString pathPartPattern(const QString& name) {
    QString escaped = name;
    escaped.replace(QLatin1Char('!'), QStringLiteral("!!"))
        .replace(QLatin1Char('%'), QStringLiteral("!%"))
        .replace(QLatin1Char('_'), QStringLiteral("!_"));
    return QStringLiteral("%/") + escaped + QStringLiteral("/%");
}

// The backlog condition with the excluded folders left out. The path is
// wrapped in separators so that every part, the drive and the file name
// included, is matched whole; SQLite's LIKE ignores ASCII case, and the
// sweep's own exclusion test still judges every row it reads.
SqlCondition backlogCondition(const BacklogFilter& filter) {
    SqlCondition condition{
        "(integrity_checked_at IS NULL OR file_modified_at > integrity_checked_at) AND "
        "is_missing = 0",
        {}};
    for (const QString& name : filter.excludedNames) {
        condition.sql += " AND ('/' || replace(file_path, '\\', '/') || '/') NOT LIKE ? ESCAPE '!'";
        condition.params.push_back(pathPartPattern(name));
    }
    return condition;
}

void append(SqlCondition& condition, const SqlCondition& more) {
    condition.sql += " AND " + more.sql;
    condition.params.insert(condition.params.end(), more.params.begin(), more.params.end());
}

// The watched folders that cannot be reached now.
QStringList unreachableRootFolders(LibraryDatabase& database, const ScanStorageHealth& storage) {
    const auto roots = database.run([](DbSession& session) { return loadLibraryRoots(session); });
    if (!roots) throw std::runtime_error(roots.error().message.toStdString());
    QStringList folders;
    for (const LibraryRoot& root : *roots) {
        if (storage.knownProblem(root.path)) folders << root.path;
    }
    return folders;
}

}  // namespace

template <LibraryFileTable Table>
RowsOf<Table> selectIntegrityBacklog(DbSession& session, int limit, qint64 afterId, const BacklogFilter& filter) {
    SqlCondition condition = backlogCondition(filter);
    if (!filter.unreachableFolders.isEmpty() && filter.unreachableFolders.size() <= kMaxFoldersPerCondition) {
        SqlCondition under = underFolders(filter.unreachableFolders);
        under.sql = "NOT " + under.sql;
        append(condition, under);
    }
    condition.sql = "WHERE id > ? AND " + condition.sql + " ORDER BY id LIMIT ?";
    condition.params.insert(condition.params.begin(), afterId);
    condition.params.push_back(qint64{limit});
    return selectWhere<Table>(session, condition.sql, condition.params);
}

template <LibraryFileTable Table>
DbResult<int> countIntegrityBacklogUnder(DbSession& session, const QString& folder, const BacklogFilter& filter) {
    SqlCondition condition = backlogCondition(filter);
    append(condition, underFolder("file_path", folder, pathStyleOf(folder)));
    auto count = session.queryValue(
        "SELECT COUNT(*) FROM \"" + Table::definition().sqlName().toUtf8() + "\" WHERE " + condition.sql,
        condition.params);
    if (!count) return tl::make_unexpected(count.error());
    return count->has_value() ? static_cast<int>(std::get<qint64>(**count)) : 0;
}

template RowsOf<LibraryEpisodes> selectIntegrityBacklog<LibraryEpisodes>(DbSession&, int, qint64, const BacklogFilter&);
template RowsOf<LibraryMovies> selectIntegrityBacklog<LibraryMovies>(DbSession&, int, qint64, const BacklogFilter&);
template DbResult<int> countIntegrityBacklogUnder<LibraryEpisodes>(DbSession&, const QString&, const BacklogFilter&);
template DbResult<int> countIntegrityBacklogUnder<LibraryMovies>(DbSession&, const QString&, const BacklogFilter&);

ReadabilitySweep::ReadabilitySweep(IntegrityPassServices services) : services_(std::move(services)) {}

tl::expected<SweepCounts, QString> ReadabilitySweep::sweepIntegrityBacklog(int batchSize,
                                                                           UnreachableFilesReport* report,
                                                                           std::stop_token stop) {
    std::optional<IntegrityPassLock::Held> held = services_.lock.tryTake();
    if (!held) return tl::make_unexpected(integrityPassBusyText());
    UnreachableFilesReport freshReport;
    BacklogCursor cursor;
    return sweepBatch(batchSize, report != nullptr ? *report : freshReport, cursor, std::move(stop));
}

tl::expected<SweepCounts, QString> ReadabilitySweep::sweepBatch(int batchSize, UnreachableFilesReport& report,
                                                                BacklogCursor& cursor, std::stop_token stop) {
    services_.storage.checkStorageIfStale();
    const IntegrityFolderExclusion exclusion = integrityExclusionMatcher(services_.settings);
    std::vector<LibraryEpisode> episodes;
    std::vector<LibraryMovie> films;
    try {
        const BacklogFilter filter{exclusion.names(), unreachableRootFolders(*services_.database, services_.storage)};
        auto read = services_.database->run([&](DbSession& session) -> DbResult<void> {
            auto episodeRows =
                selectIntegrityBacklog<LibraryEpisodes>(session, batchSize, cursor.afterEpisodeId, filter);
            if (!episodeRows) return tl::make_unexpected(episodeRows.error());
            auto filmRows = selectIntegrityBacklog<LibraryMovies>(session, batchSize, cursor.afterFilmId, filter);
            if (!filmRows) return tl::make_unexpected(filmRows.error());
            episodes = std::move(*episodeRows);
            films = std::move(*filmRows);
            // The first batch of a run counts what the folders out of reach hold.
            if (cursor.afterEpisodeId != 0 || cursor.afterFilmId != 0) return {};
            for (const QString& folder : filter.unreachableFolders) {
                auto inEpisodes = countIntegrityBacklogUnder<LibraryEpisodes>(session, folder, filter);
                if (!inEpisodes) return tl::make_unexpected(inEpisodes.error());
                auto inFilms = countIntegrityBacklogUnder<LibraryMovies>(session, folder, filter);
                if (!inFilms) return tl::make_unexpected(inFilms.error());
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
    counts.moreLeft = static_cast<int>(episodes.size()) >= batchSize || static_cast<int>(films.size()) >= batchSize;
    if (!episodes.empty()) cursor.afterEpisodeId = episodes.back().id;
    if (!films.empty()) cursor.afterFilmId = films.back().id;
    std::vector<IntegrityStampRecord> episodeStamps;
    std::vector<IntegrityStampRecord> filmStamps;
    // Rows excluded or out of reach are never stamped; a file that could not
    // be judged keeps its last stamp and waits for a later run.
    const auto checkBacklogRow = [&](const auto& row, std::vector<IntegrityStampRecord>& stamps) {
        if (exclusion.excludes(row.filePath)) return;
        if (const std::optional<KnownStorageProblem> problem = services_.storage.knownProblem(row.filePath)) {
            report.add(*problem);
            return;
        }
        const IntegrityResult result = services_.check(row.filePath, row.integrityHash, stop);
        if (std::optional<IntegrityStampRecord> record = stampFromResult(row.id, result, row.fileModifiedAt)) {
            stamps.push_back(std::move(*record));
            ++counts.probed;
            if (isFlaggedResult(result)) ++counts.unreadable;
        }
        if (!services_.gate.waitIfPaused(stop)) throw std::runtime_error("The readability check was stopped.");
    };
    std::optional<QString> failure;
    try {
        for (const LibraryEpisode& episode : episodes) checkBacklogRow(episode, episodeStamps);
        for (const LibraryMovie& film : films) checkBacklogRow(film, filmStamps);
    } catch (const std::exception& error) {
        failure = QString::fromUtf8(error.what());
    }
    auto saved = services_.database->run(
        [&](DbSession& session) { return saveIntegrityResults(session, episodeStamps, filmStamps); });
    if (failure) return tl::make_unexpected(*failure);
    if (!saved) return tl::make_unexpected(saved.error().message);
    if (const std::optional<QString> folders = describeUnreachableFolders(report)) {
        qInfo().noquote() << QStringLiteral("sweepIntegrityBacklog: ") + *folders;
    }
    return counts;
}

tl::expected<int, QString> ReadabilitySweep::runReadabilityCheck(std::stop_token stop) {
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

MaintenanceJob::Body readabilityCheckJobBody(std::function<ReadabilitySweep&()> sweep) {
    return [sweep = std::move(sweep)](std::stop_token stop) -> std::optional<qint64> {
        auto probed = sweep().runReadabilityCheck(stop);
        if (!probed) throw std::runtime_error(probed.error().toStdString());
        return *probed;
    };
}

}  // namespace vlx
