/*
 * Probes the files of stored episode and film rows and writes the results back, one run at a time.
 * A run counts its rows, then goes through the episodes and after them the films in pages ordered
 * by id, and shares each page out among worker threads. The workers put their outcomes in one
 * pending list, which flush() writes in batches. Progress lives in a state behind a mutex and is
 * announced after each row; a stop or a worker's failure ends the run early, but what was already
 * probed is still written.
 */
#include "app/catalog/scan/file_enrichment.h"

#include "app/catalog/media/file_data_counts.h"
#include "app/catalog/scan/file_kinds.h"
#include "app/catalog/scan/media_probe.h"
#include "app/catalog/scan/report_columns.h"
#include "app/catalog/scan/scan_file_system.h"
#include "app/catalog/scan/thread_barrier.h"
#include "app/core/app_paths.h"
#include "app/core/background_work_gate.h"
#include "app/core/clock.h"
#include "app/core/error_handlers.h"
#include "app/db/library_database.h"
#include "app/db/queries/folder_scope.h"
#include "app/db/row_writes.h"
#include "app/db/tables/library_episodes.h"
#include "app/db/tables/library_movies.h"

#include <QDebug>

#include <thread>

namespace vlx {

// What probing one row gave, kept until the next write. FileEnrichment::Pending
// holds these, so the type cannot be file-local.
struct EnrichmentOutcome {
    // Says which table the id belongs to, as the two tables number their rows separately.
    bool episode = false;
    qint64 id = 0;
    // Taken before the probe starts; a failed probe uses it for the integrity date too.
    QDateTime checkedAt;
    std::optional<MediaQualityReport> report;
    QString failure;  // what a failed probe means, as the user reads it
};

namespace {

// The rows a run works on: every row whose file is on disk, or only the
// pending ones, under any of the roots.
SqlCondition runCondition(bool onlyMissing, const std::optional<QStringList>& roots) {
    // The bound values all belong to the folder part, so a caller that puts its own marks before
    // or after this condition must add its values in the same order.
    SqlCondition under = underFolders(roots);
    return {QByteArray(onlyMissing ? kFileDataPendingSql : "is_missing = 0") + " AND " + under.sql,
            std::move(under.params)};
}

// Only the columns enrichment owns are written, so that a match or rename made
// while the probe ran is kept.
template <class Table>
DbResult<int> writeOutcome(DbSession& session, const EnrichmentOutcome& outcome) {
    typename Table::Companion companion;
    companion.fileDataCheckedAt = outcome.checkedAt;
    if (outcome.report) {
        applyReportToRow(companion, *outcome.report);
    } else {
        // Only a failure that says something about the file gets this far; enrichRow holds back
        // the ones where the probe could not judge.
        companion.integrityStatus = QStringLiteral("StructuralError");
        companion.integrityDetail = outcome.failure;
        companion.integrityCheckedAt = outcome.checkedAt;
    }
    return updateRowById(session, Table::definition(), Table::cells(companion), outcome.id);
}

}  // namespace

struct FileEnrichment::PageRow {
    qint64 id = 0;
    QString path;
    QString name;
};

struct FileEnrichment::Pending {
    // Guards both fields below, which all workers of a page share.
    std::mutex mutex;
    std::vector<EnrichmentOutcome> outcomes;
    // On the steady clock, so that a change of the system time neither delays nor hurries a write.
    std::chrono::steady_clock::time_point lastFlush;
};

DbResult<qint64> countFilesForEnrichment(DbSession& session, bool onlyMissing,
                                         const std::optional<QStringList>& roots) {
    // One condition serves both tables, so it may name only columns that both have.
    const SqlCondition condition = runCondition(onlyMissing, roots);
    qint64 total = 0;
    for (const char* table : {"library_episodes", "library_movies"}) {
        auto value = session.queryValue(QByteArrayLiteral("SELECT COUNT(*) FROM ") + table + " WHERE " + condition.sql,
                                        condition.params);
        if (!value) return tl::make_unexpected(value.error());
        if (*value && std::holds_alternative<qint64>(**value)) total += std::get<qint64>(**value);
    }
    return total;
}

FileEnrichment::FileEnrichment(Services services, QObject* parent) : QObject(parent), services_(std::move(services)) {}

FileEnrichmentState FileEnrichment::state() const {
    std::lock_guard lock(mutex_);
    return state_;
}

void FileEnrichment::publish(const std::function<void(FileEnrichmentState&)>& change) {
    {
        // The lock ends before the signal goes out, so a directly connected slot can call state()
        // without blocking itself.
        std::lock_guard lock(mutex_);
        change(state_);
    }
    Q_EMIT stateChanged();
}

void FileEnrichment::stop() {
    // A new run replaces the stop source under this same lock.
    std::lock_guard lock(mutex_);
    stop_.request_stop();
}

void FileEnrichment::enrichFileData(bool onlyMissing, const std::optional<QStringList>& roots) {
    // A call during a run returns at once and is not queued.
    if (running_.exchange(true)) return;
    {
        std::lock_guard lock(mutex_);
        // A stop source that was asked to stop stays so; each run therefore needs a fresh one.
        stop_ = std::stop_source();
    }
    const auto total = services_.database->run(
        [&](DbSession& session) { return countFilesForEnrichment(session, onlyMissing, roots); });
    publish([&](FileEnrichmentState& state) {
        state = FileEnrichmentState{};
        state.running = true;
        state.onlyMissing = onlyMissing;
        // The total serves the progress display only: when counting fails it is 0 and the run goes
        // on.
        state.total = total ? static_cast<int>(*total) : 0;
    });
    Pending pending;
    pending.lastFlush = services_.clock.steadyNow();
    std::optional<QString> error;
    try {
        runTable(true, onlyMissing, roots, pending);
        if (!stop_.stop_requested()) runTable(false, onlyMissing, roots, pending);
    } catch (...) {
        // Kept as text so that the closing steps below still run: the last write, the final state
        // and the callbacks.
        error = exceptionText(std::current_exception());
    }
    // true skips the size and time limits, so a remainder smaller than a batch is written, after a
    // stop as well.
    if (auto flushed = flush(pending, true); !flushed) {
        qWarning().noquote() << QStringLiteral("FileEnrichment: final flush failed — %1").arg(flushed.error().message);
    }
    // Also true after a worker failed, because the worker asks for the stop itself.
    const bool stopped = stop_.stop_requested();
    publish([&](FileEnrichmentState& state) {
        state.current.clear();
        state.stopped = stopped;
        state.finishedAt = services_.clock.now();
        state.running = false;
    });
    if (services_.fileDataStatsChanged) services_.fileDataStatsChanged();
    // Counts files that gave a report; a run with nothing but failures does not refresh this
    // cache.
    if (state().updated > 0 && services_.refreshStatsCache) services_.refreshStatsCache();
    if (error) qWarning().noquote() << QStringLiteral("FileEnrichment: the run stopped on an error — %1").arg(*error);
    // Cleared last, so that no new run resets the state while this one is still closing.
    running_ = false;
}

void FileEnrichment::runTable(bool episodes, bool onlyMissing, const std::optional<QStringList>& roots,
                              Pending& pending) {
    const QByteArray table = episodes ? "library_episodes" : "library_movies";
    const SqlCondition condition = runCondition(onlyMissing, roots);
    const std::stop_token stop = stop_.get_token();
    // Paging goes by the last id seen: after the ids 3, 7 and 9 the next page asks for id > 9. An
    // offset would skip rows in a pending-only run, since written rows drop out of the condition,
    // and a row that stays pending is not met twice.
    qint64 cursor = 0;
    while (!stop.stop_requested()) {
        std::vector<PageRow> page;
        auto read = services_.database->run([&](DbSession& session) {
            // The order follows the question marks: the cursor, the folders' values, the limit.
            SqlParams params{cursor};
            params.insert(params.end(), condition.params.begin(), condition.params.end());
            params.emplace_back(qint64{kPageSize});
            return session.query("SELECT id, file_path, file_name FROM " + table + " WHERE id > ? AND " +
                                     condition.sql + " ORDER BY id LIMIT ?",
                                 params, [&](const ResultRow& row) {
                                     page.push_back({row.integer(0), row.text(1), row.text(2)});
                                     return true;
                                 });
        });
        // Caught in enrichFileData, which still writes what is pending.
        if (!read) throw std::runtime_error(read.error().message.toStdString());
        if (page.empty()) return;
        cursor = page.back().id;

        std::atomic<std::size_t> next{0};
        const int wanted = services_.workers > 0 ? services_.workers : forcedConcurrency();
        // Eight workers wanted for a page of three rows gives three threads.
        const int count = std::max(1, std::min(wanted, static_cast<int>(page.size())));
        // A worker that fails stops the run; its failure ends the run once the others are done.
        std::mutex failureMutex;
        std::exception_ptr failure;
        std::vector<std::jthread> workers;
        for (int i = 0; i < count; ++i) {
            workers.emplace_back([&] {
                auto failed = runBehindBarrier(QStringLiteral("file enrichment worker"), [&] {
                    // The atomic counter gives each index to one worker, so no row is probed twice
                    // and a slow file holds up only its own thread.
                    for (std::size_t index = next++; index < page.size() && !stop.stop_requested(); index = next++) {
                        if (!services_.gate.waitIfPaused(stop) || stop.stop_requested()) return;
                        enrichRow(episodes, page[index], pending, stop);
                        std::this_thread::yield();
                    }
                });
                if (!failed) return;
                {
                    std::lock_guard lock(failureMutex);
                    // Only the first failure is kept; later ones are often just its consequence.
                    if (!failure) failure = std::move(failed);
                }
                stop_.request_stop();
            });
        }
        // Destroying the threads joins them. After this `failure` can be read without the lock,
        // and the page and counter that the workers refer to may go away.
        workers.clear();
        if (failure) std::rethrow_exception(failure);
    }
}

void FileEnrichment::enrichRow(bool episode, const PageRow& row, Pending& pending, std::stop_token stop) {
    EnrichmentOutcome outcome{episode, row.id, services_.clock.now(), std::nullopt, {}};
    const bool onDisk = services_.fileSystem.exists(row.path);
    if (onDisk) {
        auto report = services_.probe.scoreFile(row.path, stop);
        // A probe cut short by Stop or by the application's close says
        // nothing about the file: it stays as it was for the next pass.
        if (!report && stop.stop_requested()) return;
        if (report) {
            outcome.report = *report;
        } else {
            outcome.failure = readErrorExplanation(report.error(), row.path);
            qWarning().noquote() << QStringLiteral("FileEnrichment: %1 failed — %2").arg(row.name, report.error());
        }
        // Nor does a probe that could not judge it (no ffprobe, its limit
        // reached): counted as failed, written nowhere, tried again later.
        if (report || !probeCouldNotJudge(report.error())) {
            {
                std::lock_guard lock(pending.mutex);
                pending.outcomes.push_back(outcome);
            }
            // Any worker may end up writing the batch; mostly the call finds nothing due and
            // returns.
            if (auto flushed = flush(pending, false); !flushed) {
                qWarning().noquote()
                    << QStringLiteral("FileEnrichment: write failed — %1").arg(flushed.error().message);
            }
        }
    }
    // Each row adds one to `processed` and one to exactly one of the three results; a probe cut
    // short by a stop adds to none.
    publish([&](FileEnrichmentState& state) {
        ++state.processed;
        state.current = row.name;
        if (!onDisk) {
            ++state.notOnDisk;
        } else if (outcome.report) {
            ++state.updated;
        } else {
            ++state.failed;
        }
    });
}

DbResult<void> FileEnrichment::flush(Pending& pending, bool final) {
    std::vector<EnrichmentOutcome> taken;
    {
        std::lock_guard lock(pending.mutex);
        const auto now = services_.clock.steadyNow();
        // Checked only when an outcome arrives, as there is no timer: a single outcome 1.6 seconds
        // after the last write goes out at once, while the last few of a run wait for the final
        // flush.
        const bool due = final || static_cast<int>(pending.outcomes.size()) >= kRowsPerWrite ||
                         now - pending.lastFlush >= std::chrono::milliseconds(1500);
        if (!due || pending.outcomes.empty()) return {};
        pending.lastFlush = now;
        // The swap hands the batch to this thread alone and empties the list, so the others can go
        // on adding while the database writes.
        taken.swap(pending.outcomes);
    }
    // Groups the writes by table and keeps the order within each: film 4, episode 2, film 5
    // becomes episode 2, film 4, film 5. The kinds mix only where the run passes from episodes to
    // films.
    std::stable_partition(taken.begin(), taken.end(), [](const EnrichmentOutcome& outcome) { return outcome.episode; });
    return services_.database->run([taken = std::move(taken)](DbSession& session) {
        return session.transaction([&]() -> DbResult<void> {
            for (const EnrichmentOutcome& outcome : taken) {
                auto written = outcome.episode ? writeOutcome<LibraryEpisodes>(session, outcome)
                                               : writeOutcome<LibraryMovies>(session, outcome);
                // The first row that fails gives up the whole batch.
                if (!written) return tl::make_unexpected(written.error());
            }
            return {};
        });
    });
}

void enrichFileDataOn(const std::function<void(std::function<void(std::stop_token)>)>& run, FileEnrichment& enrichment,
                      bool onlyMissing) {
    // The job refers to the enrichment, which must outlive it.
    run([&enrichment, onlyMissing](std::stop_token stop) {
        // Lives as long as the pass; once destroyed, the runner's stop no longer reaches the
        // enrichment.
        const std::stop_callback stopPass(stop, [&enrichment] { enrichment.stop(); });
        enrichment.enrichFileData(onlyMissing);
    });
}

}  // namespace vlx
