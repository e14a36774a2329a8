/*
 * Compares the library's entries with the disk and settles what became of files that are not where
 * they were. A run first clears marks or deletes entries that are due, collecting the unexplained
 * ones as candidates; it then marks home media, and last searches the roots once and re-points or
 * marks the candidates. Folders that cannot be judged are set aside before anything under them is
 * marked or deleted. smartPurge guards a run with the activity token, and the scheduling functions
 * below later give reported missing entries a removal time.
 */
#include "app/catalog/maintenance/smart_purge.h"

#include "app/catalog/maintenance/library_entry_updates.h"
#include "app/catalog/maintenance/missing_entry_classifier.h"
#include "app/catalog/scan/file_kinds.h"
#include "app/catalog/scan/maintenance_row_ops.h"
#include "app/catalog/scan/scan_file_system.h"
#include "app/catalog/scan/scan_rows.h"
#include "app/catalog/scan/scan_storage.h"
#include "app/core/background_work_gate.h"
#include "app/core/clock.h"
#include "app/core/path_helpers.h"
#include "app/core/processing_center.h"
#include "app/core/settings_store.h"
#include "app/db/library_database.h"
#include "app/db/tables/library_episodes.h"
#include "app/db/tables/library_media_items.h"
#include "app/db/tables/library_movies.h"
#include "app/db/tables/track_record_audit_log.h"

#include <QDebug>
#include <QElapsedTimer>
#include <QFileInfo>

namespace vlx {

// Entries deleted because their time was up and entries skipped as unreachable are not included,
// so a run that did nothing else totals 0.
int SmartPurgeResult::total() const {
    return static_cast<int>(repointed.size() + needsReview.size() + flaggedMissing.size());
}

std::optional<QString> describeSkipped(const SmartPurgeResult& result) {
    return describeUnreachableFolders(result.unreachable);
}

// Keeps references to both services, which must outlive it. Listings and verdicts are cached for
// the object's lifetime, so a new run needs a new object to see changes on the disk.
UnjudgeableFolders::UnjudgeableFolders(const ScanStorageHealth& storage, const ScanFileSystem& fileSystem)
    : storage_(storage), fileSystem_(fileSystem) {}

// What the storage health already knows comes first; the folder is listed only when that gives no
// answer.
std::optional<KnownStorageProblem> UnjudgeableFolders::problemFor(const QString& path) {
    if (auto known = storage_.knownProblem(path)) return known;
    return folderProblem(QFileInfo(path).path());
}

// The reference points into the cache. folderProblem still holds one while it lists the parent, so
// the container must keep references valid when entries are added.
const Result<QSet<QString>>& UnjudgeableFolders::listing(const QString& folder) {
    if (const auto listed = listings_.find(folder); listed != listings_.end()) return listed->second;
    Result<QSet<QString>> names = QSet<QString>();
    if (const auto entries = fileSystem_.listFolder(folder)) {
        for (const FsEntry& entry : *entries) names->insert(entry.name);
    } else {
        // The error is cached too, so a folder that fails to list is not tried again for the next
        // file in it.
        names = tl::make_unexpected(entries.error());
    }
    return listings_.emplace(folder, std::move(names)).first->second;
}

// False also when the folder itself cannot be listed, in which case folderProblem moves on to the
// parent.
bool UnjudgeableFolders::isNamedIn(const QString& folder, const QString& name) {
    const Result<QSet<QString>>& names = listing(folder);
    return names && names->contains(name);
}

// Walks upwards until a folder gives an answer. Suppose /media/show/s1 is gone: if /media/show
// lists other names, there is no problem and the files really are gone; if /media/show lists as
// empty, that is the problem reported for s1 as well.
std::optional<KnownStorageProblem> UnjudgeableFolders::folderProblem(const QString& folder) {
    if (const auto cached = folders_.find(folder); cached != folders_.end()) return cached->second;
    std::optional<KnownStorageProblem> problem;
    const Result<QSet<QString>>& names = listing(folder);
    const QString parent = QFileInfo(folder).path();
    if (names) {
        // An empty folder is no proof of deletion, because the place where a drive belongs can
        // look like this while the drive is disconnected.
        if (names->isEmpty()) {
            // The problem names this folder, not the file asked about, so many files below it
            // share one cause in the report.
            problem = KnownStorageProblem{folder, QStringLiteral("Folder is empty"),
                                          QStringLiteral("Connect the drive that belongs there, or rescan the "
                                                         "folder if its files were removed.")};
        }
    } else if (parent == folder || isNamedIn(parent, QFileInfo(folder).fileName())) {
        // There, but what it holds cannot be told.
        qInfo().noquote() << QStringLiteral("UnjudgeableFolders: cannot list %1").arg(names.error());
        problem = KnownStorageProblem{folder, QStringLiteral("Folder cannot be read"),
                                      QStringLiteral("Connect the drive it is on and check that VLX may open the "
                                                     "folder, then check again.")};
    } else {
        // Gone from a folder that lists, or below one that cannot be read:
        // the folder above decides.
        problem = folderProblem(parent);
    }
    // The absence of a problem is stored as well, and the recursion has already stored the verdict
    // of the folders above.
    folders_[folder] = problem;
    return problem;
}

// Paths with a known problem are dropped before the disk is asked. A caller must therefore check
// for a problem before it reads a path's absence from the result as a missing file.
DbResult<QSet<QString>> existingReachablePaths(const QStringList& paths, const ScanStorageHealth& storage) {
    QStringList reachable;
    for (const QString& path : paths) {
        if (!storage.knownProblem(path)) reachable << path;
    }
    const auto exists = checkFilesExist(reachable);
    if (!exists) return dbFailure(DbError::Kind::Failed, exists.error());
    QSet<QString> existing;
    for (qsizetype i = 0; i < reachable.size(); ++i) {
        // The answers are matched to the paths by position, so `reachable` must not be reordered
        // between the check and this loop.
        if ((*exists)[static_cast<std::size_t>(i)]) existing.insert(reachable[i]);
    }
    return existing;
}

namespace {

// One missing episode or film entry still to be traced.
struct PurgeCandidate {
    LibraryEntryTable table;
    MissingEntryFacts facts;
    bool isMissing = false;
    std::optional<QString> displayPath;
    // The facts from before the move, which relinkSubtitleSidecar falls back on when it finds no
    // subtitle beside the new place.
    SubtitleFacts subtitle;
};

// scheduleMissingRemoval later compares this text to choose the table, so the spelling "episode"
// must stay the same in both places.
QString kindOf(LibraryEntryTable table) {
    return table == LibraryEntryTable::episodes ? QStringLiteral("episode") : QStringLiteral("movie");
}

// The path with its last component spelled `name` when the two differ only
// in letter case.
QString withCaseOf(const QString& path, const QString& name) {
    const QString last = lastSegmentOfPath(path);
    // "/m/show.mkv" with the name "Show.mkv" becomes "/m/Show.mkv"; with "Other.mkv" it stays as
    // it is.
    if (last == name || last.compare(name, Qt::CaseInsensitive) != 0) return path;
    return path.left(path.size() - last.size()) + name;
}

// The state of one run. judgeRow fills `candidates_`, traceCandidates works them off, and
// `result_` gathers findings on the way. run() moves the result out at the end, so an object
// serves a single run.
class SmartPurgeRun {
public:
    SmartPurgeRun(const LibraryMaintenanceServices& services, std::stop_token stop)
        : s_(services), stop_(std::move(stop)), folders_(services.storage, services.fileSystem) {}

    DbResult<SmartPurgeResult> run() {
        s_.storage.checkStorageIfStale();
        // One moment serves the whole run, so the rows are judged against the same time however
        // long the run takes.
        moment_ = s_.clock.now();
        auto episodes = s_.database.run([](DbSession& session) {
            return session.select<LibraryEpisodes>("SELECT * FROM library_episodes ORDER BY id");
        });
        if (!episodes) return tl::make_unexpected(episodes.error());
        auto films = s_.database.run([](DbSession& session) {
            return session.select<LibraryMovies>("SELECT * FROM library_movies ORDER BY id");
        });
        if (!films) return tl::make_unexpected(films.error());
        QStringList paths;
        for (const LibraryEpisode& row : *episodes) paths << row.filePath;
        for (const LibraryMovie& row : *films) paths << row.filePath;
        auto existing = existingReachablePaths(paths, s_.storage);
        if (!existing) return tl::make_unexpected(existing.error());
        // Must be set before the first judgeRow, which would otherwise take the present files for
        // missing ones.
        existing_ = std::move(*existing);

        for (const LibraryEpisode& row : *episodes) {
            if (auto judged = judgeRow(LibraryEntryTable::episodes, row); !judged)
                return tl::make_unexpected(judged.error());
        }
        for (const LibraryMovie& row : *films) {
            if (auto judged = judgeRow(LibraryEntryTable::movies, row); !judged)
                return tl::make_unexpected(judged.error());
        }
        if (deleted_ > 0) {
            qInfo().noquote() << QStringLiteral(
                                     "smartPurge: removed %1 entries whose approved removal grace window elapsed")
                                     .arg(deleted_);
            refreshStatistics();
        }
        // A stop here yields an error, although the marks and deletions made by judgeRow have
        // already been written by their own database calls.
        if (!waitAtGate()) return stopped();
        if (auto media = markHomeMedia(); !media) return tl::make_unexpected(media.error());
        if (const auto skipped = describeUnreachableFolders(result_.unreachable)) {
            qInfo().noquote() << QStringLiteral("smartPurge: ") + *skipped;
        }
        if (!candidates_.empty()) {
            if (auto traced = traceCandidates(); !traced) return tl::make_unexpected(traced.error());
        }
        // Stored on success alone. maybeRunScheduledPurge reads the same key, so its interval of
        // days starts again from here.
        s_.settings.setInt(QString::fromLatin1(kLastPurgeKey), s_.clock.now().toMSecsSinceEpoch());
        // A member is not moved implicitly on return, so without std::move the findings would be
        // copied.
        return std::move(result_);
    }

private:
    static tl::unexpected<DbError> stopped() {
        return dbFailure(DbError::Kind::Failed, QStringLiteral("Smart Purge was stopped."));
    }

    // True when the work may go on. The stop is asked about again after the wait, because it may
    // have been requested while the gate was paused.
    bool waitAtGate() { return s_.gate.waitIfPaused(stop_) && !stop_.stop_requested(); }

    void refreshStatistics() const {
        // The callback is optional; an empty one is skipped.
        if (s_.refreshStatistics) s_.refreshStatistics();
    }

    // One template serves both tables because the two row types share the field names used here.
    // The order of the tests is essential: storage problem, file present, folder problem, removal
    // due, and only then a candidate for tracing.
    template <class Row>
    DbResult<void> judgeRow(LibraryEntryTable table, const Row& row) {
        if (stop_.stop_requested()) return stopped();
        // Comes first because `existing_` leaves out paths with a known problem, which would look
        // like missing files below.
        if (auto problem = s_.storage.knownProblem(row.filePath)) {
            result_.unreachable.add(*problem);
            return {};
        }
        if (existing_.contains(row.filePath)) {
            // Rows without marks need no write, which is the usual case for a file that is
            // present.
            if (!row.isMissing && !row.removalDueAt) return {};
            auto cleared = s_.database.run(
                [&](DbSession& session) { return clearMissingMarks(session, table, row.id, row.filePath); });
            if (!cleared) return tl::make_unexpected(cleared.error());
            return {};
        }
        // Must stand before the removal below, so that an entry whose time is up is not deleted
        // while its drive is disconnected.
        if (auto problem = folders_.problemFor(row.filePath)) {
            result_.unreachable.add(*problem);
            return {};
        }
        // The limit is inclusive: an entry due at 10:00 goes in a run whose moment is 10:00. Such
        // an entry is deleted without being traced; one without a due time goes on to the
        // candidates.
        if (row.isMissing && row.removalDueAt && *row.removalDueAt <= moment_) {
            auto removed = s_.database.run(
                [&](DbSession& session) { return deleteEntryDueBy(session, table, row.id, row.filePath, moment_); });
            if (!removed) return tl::make_unexpected(removed.error());
            // Nothing is counted when the row changed between the reading and the deletion.
            if (*removed) ++deleted_;
            return {};
        }
        // The nested braces fill PurgeCandidate, MissingEntryFacts and SubtitleFacts by position,
        // so their field order must match this one.
        candidates_.push_back({table,
                               {kindOf(table), row.id, row.filePath, row.fileName, row.fileSize, row.fileHash},
                               row.isMissing,
                               row.displayPath,
                               {row.hasSubtitle, row.subtitleLanguage, row.subtitlePath}});
        return {};
    }

    // Home media is marked missing or back, but neither traced nor deleted here. The ids are
    // collected first and written in one call.
    DbResult<void> markHomeMedia() {
        auto items = s_.database.run([](DbSession& session) {
            return session.select<LibraryMediaItems>("SELECT * FROM library_media_items ORDER BY id");
        });
        if (!items) return tl::make_unexpected(items.error());
        QStringList paths;
        for (const LibraryMediaItem& item : *items) paths << item.filePath;
        const auto found = existingReachablePaths(paths, s_.storage);
        if (!found) return tl::make_unexpected(found.error());
        const QSet<QString>& present = *found;
        std::vector<qint64> missing;
        std::vector<qint64> back;
        for (const LibraryMediaItem& item : *items) {
            if (auto problem = s_.storage.knownProblem(item.filePath)) {
                result_.unreachable.add(*problem);
            } else if (present.contains(item.filePath)) {
                // Just a change of state is collected, here and for missing files below, so a
                // second run over an unchanged disk writes nothing.
                if (item.isMissing) back.push_back(item.id);
            } else if (auto emptied = folders_.problemFor(item.filePath)) {
                result_.unreachable.add(*emptied);
            } else if (!item.isMissing) {
                missing.push_back(item.id);
            }
        }
        if (missing.empty() && back.empty()) return {};
        auto counts =
            s_.database.run([&](DbSession& session) { return markHomeMediaMissingAndBack(session, missing, back); });
        if (!counts) return tl::make_unexpected(counts.error());
        qInfo().noquote()
            << QStringLiteral("smartPurge: home media: %1 now missing, %2 back").arg(counts->first).arg(counts->second);
        refreshStatistics();
        return {};
    }

    DbResult<void> traceCandidates() {
        QSet<qint64> sizes;
        for (const PurgeCandidate& candidate : candidates_) {
            // A size that is absent or zero says nothing about a file. The set also merges equal
            // sizes, so three entries of 700 bytes ask for one size.
            if (candidate.facts.fileSize && *candidate.facts.fileSize > 0) sizes.insert(*candidate.facts.fileSize);
        }
        auto roots = s_.database.run([](DbSession& session) { return loadLibraryRoots(session); });
        if (!roots) return tl::make_unexpected(roots.error());
        QStringList reachableRoots;
        for (const LibraryRoot& root : *roots) {
            // Roots with a known problem are not searched, so a file that was moved into one of
            // them is not found in this run.
            if (!s_.storage.knownProblem(root.path)) reachableRoots << root.path;
        }
        // The last chance to pause before the search through the roots; the loop below checks just
        // for a stop.
        if (!waitAtGate()) return stopped();
        // Built once and used for all candidates, so the number of missing entries does not
        // multiply the walks through the roots.
        const MoveCandidateIndex index = searchMoveCandidates(s_.fileSystem, reachableRoots, sizes);
        CandidateHashCache hashes;
        for (const PurgeCandidate& candidate : candidates_) {
            if (stop_.stop_requested()) return stopped();
            const SmartPurgeFinding finding = classifyMissingEntry(index, candidate.facts, hashes, s_.fileSystem);
            // Nothing short of a proven move changes an entry's path. A probable rename is marked
            // missing like a lost file and left for the user to judge.
            auto acted = finding.status == SmartPurgeStatus::moved ? repoint(candidate, finding)
                                                                   : markMissing(candidate, finding);
            if (!acted) return tl::make_unexpected(acted.error());
        }
        return {};
    }

    // The outcome decides the list: a probable rename goes to `needsReview`, an unexplained loss
    // to `flaggedMissing`. The row itself gets the same mark in both cases.
    DbResult<void> markMissing(const PurgeCandidate& candidate, const SmartPurgeFinding& finding) {
        const MissingEntryFacts& facts = candidate.facts;
        auto marked = s_.database.run(
            [&](DbSession& session) { return markEntryMissing(session, candidate.table, facts.id, facts.filePath); });
        if (!marked) return tl::make_unexpected(marked.error());
        // A row that a rename or scan moved meanwhile is no longer this finding.
        if (!*marked) return {};
        (finding.status == SmartPurgeStatus::renamed ? result_.needsReview : result_.flaggedMissing).push_back(finding);
        return {};
    }

    DbResult<void> repoint(const PurgeCandidate& candidate, const SmartPurgeFinding& finding) {
        const MissingEntryFacts& facts = candidate.facts;
        const bool episode = candidate.table == LibraryEntryTable::episodes;
        // Needs a finding with status moved, whose path classifyMissingEntry has filled in; a
        // finding of status missing has none.
        const QString newPath = *finding.newPath;
        auto changed = s_.database.run([&](DbSession& session) -> DbResult<bool> {
            // The lookup, the row change, the retitling and the track record share one
            // transaction, so they belong to the same unit of work.
            return session.transaction([&]() -> DbResult<bool> {
                auto elsewhere =
                    isPathIndexedElsewhere(session, newPath, episode ? std::optional<qint64>(facts.id) : std::nullopt,
                                           episode ? std::nullopt : std::optional<qint64>(facts.id));
                if (!elsewhere) return tl::make_unexpected(elsewhere.error());
                // Another row already stands for the file at its new place, so re-pointing would
                // give two entries for one file. The old row is deleted and its finding reported
                // under `flaggedMissing`.
                if (*elsewhere) {
                    auto removed = deleteEntryAt(session, candidate.table, facts.id, facts.filePath);
                    if (!removed) return tl::make_unexpected(removed.error());
                    if (*removed) result_.flaggedMissing.push_back(finding);
                    return false;
                }
                const QString newName = finding.newFileName.value_or(lastSegmentOfPath(newPath));
                const RepointedPlace place = repointedPlace(newPath, candidate.displayPath, facts.filePath);
                // Looks beside the new path, since a subtitle may have moved along with the video.
                const SubtitleFacts subtitle = relinkSubtitleSidecar(s_.fileSystem, newPath, candidate.subtitle);
                auto saved = repointEntry(
                    session, candidate.table, facts.id, facts.filePath,
                    {place.path, place.displayPath, newName, subtitle.hasSubtitle, subtitle.language, subtitle.path});
                if (!saved) return tl::make_unexpected(saved.error());
                // The row no longer has the path it was read with, so neither a title nor a track
                // record is written for it.
                if (!*saved) return false;
                // A move that keeps the file name keeps the titles. The comparison is
                // case-sensitive, so "show.mkv" becoming "Show.mkv" is read anew.
                if (newName != facts.fileName) {
                    // Takes the path that repointEntry has just stored; with the old path the
                    // statement would match no row.
                    auto retitled = retitleEntryFromItsName(session, candidate.table, facts.id, place.path);
                    if (!retitled) return tl::make_unexpected(retitled.error());
                }
                TrackRecordEntry entry;
                // The stored path may spell the last component in another letter case than the
                // file name, and the record takes the spelling of the name.
                entry.sourcePath = withCaseOf(facts.filePath, facts.fileName);
                entry.targetPath = withCaseOf(newPath, newName);
                entry.originalFileName = facts.fileName;
                entry.newFileName = newName;
                entry.sourceDirectory = QFileInfo(facts.filePath).path();
                entry.changedAt = s_.clock.now();
                entry.source = QStringLiteral("smart_purge");
                entry.changeType = QStringLiteral("move_detected");
                auto recorded = saveTrackRecordEntry(session, entry);
                if (!recorded) return tl::make_unexpected(recorded.error());
                return true;
            });
        });
        if (!changed) return tl::make_unexpected(changed.error());
        // Added after the transaction has returned, so a failed one reports no re-pointed entry.
        if (*changed) result_.repointed.push_back(finding);
        return {};
    }

    const LibraryMaintenanceServices& s_;
    std::stop_token stop_;
    UnjudgeableFolders folders_;
    QDateTime moment_;
    QSet<QString> existing_;
    std::vector<PurgeCandidate> candidates_;
    int deleted_ = 0;
    SmartPurgeResult result_;
};

}  // namespace

// The token is taken before the run and kept in a local, so it is held until the function returns
// on whichever path. Database errors and standard exceptions both reach the caller as a DbError,
// after being logged here.
DbResult<SmartPurgeResult> smartPurge(const LibraryMaintenanceServices& services, std::stop_token stop) {
    auto raised = services.activity.tryTake();
    if (!raised) return dbFailure(DbError::Kind::Failed, QStringLiteral("A purge of the library is already running."));
    try {
        auto result = SmartPurgeRun(services, std::move(stop)).run();
        if (!result) qWarning().noquote() << QStringLiteral("smartPurge: ") + result.error().message;
        return result;
    } catch (const std::exception& error) {
        qWarning().noquote() << QStringLiteral("smartPurge: ") + QString::fromUtf8(error.what());
        return dbFailure(DbError::Kind::Failed, QString::fromUtf8(error.what()));
    }
}

// Findings of another status are ignored, so a caller may pass a mixed list. The clock is read
// once, and both tables get the same starting moment.
DbResult<int> scheduleMissingRemoval(LibraryDatabase& database, const Clock& clock,
                                     const std::vector<SmartPurgeFinding>& findings) {
    std::vector<qint64> episodes;
    std::vector<qint64> films;
    for (const SmartPurgeFinding& finding : findings) {
        if (finding.status != SmartPurgeStatus::missing) continue;
        (finding.kind == QLatin1String("episode") ? episodes : films).push_back(finding.id);
    }
    const QDateTime now = clock.now();
    return database.run([&](DbSession& session) { return scheduleMissingForRemoval(session, episodes, films, now); });
}

// Wraps scheduleMissingRemoval in a job that the processing center can show. The work runs within
// this call, and the job is finished on success and on failure alike.
DbResult<int> scheduleMissingRemovalJob(LibraryDatabase& database, const Clock& clock, ProcessingCenter& center,
                                        const std::vector<SmartPurgeFinding>& findings) {
    // Counts the findings asked for, using the same filter as scheduleMissingRemoval. The closing
    // message uses the number the database call returned, which can differ.
    const auto missing = std::count_if(findings.begin(), findings.end(), [](const SmartPurgeFinding& finding) {
        return finding.status == SmartPurgeStatus::missing;
    });
    const QString jobId = QStringLiteral("missing_removal_schedule");
    center.startProcessingJob(jobId, QStringLiteral("Scheduling %1 missing %2 for removal in %3 days")
                                         .arg(missing)
                                         .arg(missing == 1 ? QStringLiteral("entry") : QStringLiteral("entries"))
                                         .arg(kRemovalGraceDays));
    QElapsedTimer stopwatch;
    stopwatch.start();
    DbResult<int> scheduled = scheduleMissingRemoval(database, clock, findings);
    if (!scheduled) {
        // Without this call the job would stay open in the processing center after a failure.
        center.finishProcessingJob(jobId, QStringLiteral("The removal could not be scheduled"));
        return scheduled;
    }
    center.finishProcessingJob(jobId, std::nullopt, false,
                               QStringLiteral("%1 scheduled in %2 ms").arg(*scheduled).arg(stopwatch.elapsed()));
    return scheduled;
}

}  // namespace vlx
