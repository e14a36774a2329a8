#include "app/catalog/integrity/integrity_scan.h"

#include "app/catalog/maintenance/smart_purge.h"
#include "app/catalog/scan/maintenance_row_ops.h"
#include "app/catalog/scan/scan_file_system.h"
#include "app/catalog/scan/scan_storage.h"
#include "app/core/clock.h"
#include "app/core/notification_hook.h"
#include "app/core/processing_center.h"
#include "app/db/db_session.h"
#include "app/db/library_database.h"

#include <QDebug>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace vlx {
namespace {

using namespace std::chrono_literals;

const QString kEntryId = QStringLiteral("integrity");
constexpr int kScanWorkers = 4;
constexpr std::size_t kFlushAt = 100;
// The Processing Center entry is redrawn at most this often; onProgress
// still hears of every row.
constexpr auto kEntryUpdateEvery = 100ms;

// What the scan needs of one library row.
struct ScanRow {
    qint64 id = 0;
    bool isEpisode = true;
    QString path;
    std::optional<QString> hash;
    QString status;
    // Stored seconds: compared as they are, since turning every row's times
    // into local date-times would cost a time-zone look-up each.
    std::optional<qint64> checkedAt;
    std::optional<qint64> modifiedAt;
    std::optional<qint64> size;  // as indexed
};

std::optional<qint64> optionalInteger(const ResultRow& row, int column) {
    if (row.isNull(column)) return std::nullopt;
    return row.integer(column);
}

DbResult<void> readRowsOf(DbSession& session, const char* table, bool isEpisode, std::vector<ScanRow>& rows) {
    return session.query(QByteArrayLiteral("SELECT id, file_path, integrity_hash, integrity_status, "
                                           "integrity_checked_at, file_modified_at, file_size FROM ") +
                             table + " ORDER BY id",
                         {}, [&](const ResultRow& row) {
                             rows.push_back({row.integer(0), isEpisode, row.text(1),
                                             row.isNull(2) ? std::nullopt : std::optional<QString>(row.text(2)),
                                             row.text(3), optionalInteger(row, 4), optionalInteger(row, 5),
                                             optionalInteger(row, 6)});
                             return true;
                         });
}

// Episodes first, then films, missing rows included.
DbResult<std::vector<ScanRow>> readScanRows(DbSession& session) {
    std::vector<ScanRow> rows;
    if (auto read = readRowsOf(session, "library_episodes", true, rows); !read)
        return tl::make_unexpected(read.error());
    if (auto read = readRowsOf(session, "library_movies", false, rows); !read) return tl::make_unexpected(read.error());
    return rows;
}

// Never checked, no modification time, not "OK", or changed since the check,
// as the row tells.
bool needsCheck(const ScanRow& row) {
    if (!row.checkedAt || !row.modifiedAt) return true;
    if (row.status != QLatin1String("OK")) return true;
    return *row.modifiedAt > *row.checkedAt;
}

// A stamp is only as current as the file is: one rewritten since it was
// indexed (another size or time) is changed, whatever its stamp says.
bool unchangedOnDisk(const ScanRow& row) {
    const std::optional<QDateTime> indexed =
        row.modifiedAt ? std::optional(QDateTime::fromSecsSinceEpoch(*row.modifiedAt, Qt::UTC)) : std::nullopt;
    return !changedSinceIndexed(localFileSystem(), row.path, row.size, indexed);
}

// Counts rows done and tells the listener and the Processing Center entry.
class ScanProgress {
public:
    ScanProgress(ProcessingCenter& processing, const Clock& clock, std::function<void(int, int)> onProgress, int total)
        : processing_(processing), clock_(clock), onProgress_(std::move(onProgress)), total_(total) {}

    void advance() {
        std::lock_guard lock(mutex_);
        ++done_;
        const auto now = clock_.steadyNow();
        if (done_ == total_ || now - lastEntryUpdate_ >= kEntryUpdateEvery) {
            lastEntryUpdate_ = now;
            processing_.updateProcessingJob(kEntryId, QStringLiteral("file %1 of %2").arg(done_).arg(total_), done_,
                                            total_);
        }
        if (onProgress_) onProgress_(done_, total_);
    }

private:
    ProcessingCenter& processing_;
    const Clock& clock_;
    std::function<void(int, int)> onProgress_;
    const int total_;
    std::mutex mutex_;
    int done_ = 0;
    std::chrono::steady_clock::time_point lastEntryUpdate_{};
};

// The storage and exclusion answers of the planning, asked once per folder:
// a library's rows come folder by folder, and the storage test resolves its
// folders on every call.
class FolderAnswers {
public:
    FolderAnswers(const ScanStorageHealth& storage, IntegrityFolderExclusion exclusion)
        : storage_(storage), exclusion_(std::move(exclusion)) {}

    std::optional<KnownStorageProblem> problemFor(const QString& path) { return answersFor(path).problem; }

    bool excludes(const QString& path) {
        const qsizetype cut = lastSeparator(path);
        return answersFor(path).excluded || exclusion_.excludesName(path.mid(cut + 1));
    }

private:
    struct Answers {
        std::optional<KnownStorageProblem> problem;
        bool excluded = false;
    };

    static qsizetype lastSeparator(const QString& path) {
        return std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    }

    const Answers& answersFor(const QString& path) {
        const QString folder = path.left(std::max<qsizetype>(lastSeparator(path), 0));
        if (folder != folder_ || !answers_) {
            folder_ = folder;
            answers_ = Answers{storage_.knownProblem(path), exclusion_.excludesFilesIn(folder)};
        }
        return *answers_;
    }

    const ScanStorageHealth& storage_;
    const IntegrityFolderExclusion exclusion_;
    QString folder_;
    std::optional<Answers> answers_;
};

struct WorkItem {
    std::size_t row;  // position in the rows read at the start
    // The row's stamp is current: only a file that differs from what was
    // indexed is checked. The look at the disk is the workers', so a slow
    // drive is looked at four files at a time.
    bool stampCurrent = false;
};

// The checks of one scan: four workers on one shared cursor, results held
// until 100 are pending and then written while the workers go on.
class ScanChecks {
public:
    ScanChecks(const IntegrityPassServices& services, std::vector<ScanRow>& rows, const std::vector<WorkItem>& items,
               ScanProgress& progress, std::stop_token stop)
        : services_(services), rows_(rows), items_(items), progress_(progress), stop_(std::move(stop)) {}

    // Runs every check; the pending results are written whatever happened.
    std::optional<QString> run() {
        {
            std::vector<std::jthread> workers;
            const std::size_t count = std::min<std::size_t>(kScanWorkers, items_.size());
            for (std::size_t i = 0; i < count; ++i) workers.emplace_back([this] { work(); });
        }
        if (auto flushed = flush(); !flushed && !failure_) failure_ = flushed.error().message;
        return failure_;
    }

    int flagged() const { return flagged_.load(); }
    int unjudged() const { return unjudged_.load(); }
    int unchanged() const { return unchanged_.load(); }
    // The rows this scan found gone.
    std::vector<std::size_t> notFound() const { return notFound_; }

private:
    void work() {
        try {
            while (!stop_.stop_requested() && !failed_.load()) {
                const std::size_t next = cursor_.fetch_add(1);
                if (next >= items_.size()) return;
                const WorkItem& item = items_[next];
                if (item.stampCurrent && unchangedOnDisk(rows_[item.row])) {
                    ++unchanged_;
                } else {
                    checkRow(rows_[item.row], item.row);
                }
                progress_.advance();
            }
        } catch (const std::exception& error) {
            fail(QString::fromUtf8(error.what()));
        } catch (...) {
            fail(QStringLiteral("unknown error"));
        }
    }

    void checkRow(ScanRow& row, std::size_t position) {
        const IntegrityResult result = services_.check(row.path, row.hash, stop_);
        const std::optional<QDateTime> storedModified =
            row.modifiedAt ? std::optional<QDateTime>(QDateTime::fromSecsSinceEpoch(*row.modifiedAt, Qt::UTC))
                           : std::nullopt;
        const std::optional<IntegrityStampRecord> record = stampFromResult(row.id, result, storedModified);
        if (!record) {
            ++unjudged_;
            return;
        }
        bool full = false;
        {
            std::lock_guard lock(mutex_);
            row.status = record->stamp.status;
            (row.isEpisode ? episodes_ : films_).push_back(*record);
            if (result.status == IntegrityStatus::fileNotFound) notFound_.push_back(position);
            full = episodes_.size() + films_.size() >= kFlushAt;
        }
        if (full) {
            if (auto flushed = flush(); !flushed) throw std::runtime_error(flushed.error().message.toStdString());
        }
        if (isFlaggedResult(result)) ++flagged_;
    }

    DbResult<void> flush() {
        std::vector<IntegrityStampRecord> episodes;
        std::vector<IntegrityStampRecord> films;
        {
            std::lock_guard lock(mutex_);
            episodes.swap(episodes_);
            films.swap(films_);
        }
        if (episodes.empty() && films.empty()) return {};
        return services_.database->run(
            [&](DbSession& session) { return saveIntegrityResults(session, episodes, films); });
    }

    void fail(const QString& error) {
        std::lock_guard lock(mutex_);
        if (!failure_) failure_ = error;
        failed_.store(true);
    }

    const IntegrityPassServices& services_;
    std::vector<ScanRow>& rows_;
    const std::vector<WorkItem>& items_;
    ScanProgress& progress_;
    std::stop_token stop_;
    std::atomic<std::size_t> cursor_{0};
    std::atomic<int> flagged_{0};
    std::atomic<int> unjudged_{0};
    std::atomic<int> unchanged_{0};
    std::atomic<bool> failed_{false};
    std::mutex mutex_;
    std::vector<IntegrityStampRecord> episodes_;
    std::vector<IntegrityStampRecord> films_;
    std::vector<std::size_t> notFound_;
    std::optional<QString> failure_;
};

}  // namespace

IntegrityScan::IntegrityScan(IntegrityPassServices services) : services_(std::move(services)) {}

Result<int> IntegrityScan::runIntegrityScan(const IntegrityScanOptions& options, std::stop_token stop) {
    std::optional<IntegrityPassLock::Held> held = services_.lock.tryTake();
    if (!held) return tl::make_unexpected(integrityPassBusyText());
    ProcessingCenter& processing = services_.processing;
    processing.startProcessingJob(kEntryId, QStringLiteral("Integrity scan"));
    const auto failed = [&](const QString& error) -> Result<int> {
        processing.finishProcessingJob(kEntryId, error);
        qWarning().noquote() << QStringLiteral("IntegrityScan: failed — %1").arg(error);
        return tl::make_unexpected(error);
    };

    services_.storage.checkStorageIfStale();
    auto read = services_.database->run([](DbSession& session) { return readScanRows(session); });
    if (!read) return failed(read.error().message);
    std::vector<ScanRow>& rows = *read;
    auto roots = services_.database->run([](DbSession& session) { return libraryRootPaths(session); });
    if (!roots) return failed(roots.error().message);
    UnreachableFilesReport freshReport;
    UnreachableFilesReport& report = options.report != nullptr ? *options.report : freshReport;
    FolderAnswers folders(services_.storage, integrityExclusionMatcher(services_.settings, *roots));
    const int total = static_cast<int>(rows.size());
    ScanProgress progress(processing, services_.clock, options.onProgress, total);

    // Plan: rows out of reach or excluded are done at once. An excluded file
    // is counted apart: it was neither checked nor found unchanged.
    int excluded = 0;
    std::vector<WorkItem> items;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const ScanRow& row = rows[i];
        if (const std::optional<KnownStorageProblem> problem = folders.problemFor(row.path)) {
            report.add(*problem);
        } else if (folders.excludes(row.path)) {
            ++excluded;
        } else {
            items.push_back({i, !needsCheck(row)});
            continue;
        }
        progress.advance();
    }

    ScanChecks checks(services_, rows, items, progress, stop);
    if (const std::optional<QString> failure = checks.run()) return failed(*failure);
    if (stop.stop_requested()) {
        processing.finishProcessingJob(kEntryId, std::nullopt, true);
        return tl::make_unexpected(QStringLiteral("The integrity scan was stopped."));
    }

    // A drive that went away during the scan is not taken for deleted files,
    // nor is an empty folder where the files were: a drive that is not
    // mounted below a library folder leaves its mount folder behind, empty
    // and readable, which storage health alone does not see.
    const std::vector<std::size_t> notFound = checks.notFound();
    if (!notFound.empty()) services_.storage.runStorageCheck();
    const int unreachable = totalSkipped(report);
    UnjudgeableFolders emptied(services_.storage, localFileSystem());
    std::vector<qint64> episodeIds;
    std::vector<qint64> filmIds;
    for (const std::size_t position : notFound) {
        const ScanRow& row = rows[position];
        if (services_.storage.knownProblem(row.path)) continue;
        if (const std::optional<KnownStorageProblem> problem = emptied.problemFor(row.path)) {
            report.add(*problem);
            continue;
        }
        (row.isEpisode ? episodeIds : filmIds).push_back(row.id);
    }
    const int purged = static_cast<int>(episodeIds.size() + filmIds.size());
    if (purged > 0) {
        auto deleted =
            services_.database->run([&](DbSession& session) { return deleteStaleRows(session, episodeIds, filmIds); });
        if (!deleted) return failed(deleted.error().message);
    }

    const int skipped = checks.unchanged();
    const int checked = total - skipped - excluded - unreachable;
    const int flagged = checks.flagged();
    if (const std::optional<QString> unreachableText = describeUnreachableFolders(report)) {
        qInfo().noquote() << QStringLiteral("IntegrityScan: ") + *unreachableText;
    }
    if (purged > 0) {
        qInfo().noquote()
            << QStringLiteral("IntegrityScan: purged %1 stale records (files not found on disk)").arg(purged);
    }
    if (checks.unjudged() > 0) {
        qInfo().noquote() << QStringLiteral(
                                 "IntegrityScan: %1 file(s) could not be judged this time and keep their last result")
                                 .arg(checks.unjudged());
    }
    qInfo().noquote() << QStringLiteral(
                             "IntegrityScan: checked %1, skipped %2 (unchanged), %3 in excluded folders, "
                             "%4 not reachable, %5 flagged, %6 purged")
                             .arg(checked)
                             .arg(skipped)
                             .arg(excluded)
                             .arg(unreachable)
                             .arg(flagged)
                             .arg(purged);
    if (options.counts != nullptr) *options.counts = {checked, skipped, excluded, unreachable, flagged, purged};
    if (services_.refreshStatsCache) services_.refreshStatsCache();
    if (flagged > 0) {
        raiseNotification(QStringLiteral("integrityFlagged"),
                          {{"flagged", flagged}, {"checked", checked}, {"purged", purged}});
    }
    processing.finishProcessingJob(kEntryId);
    return flagged;
}

}  // namespace vlx
