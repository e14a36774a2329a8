/*
 * Fills in missing media data for indexed episodes and films by probing their files, a limited
 * number per run. A run reads rows after a cursor saved for each table, probes them, and writes
 * the results in batches, saving the cursors after each successful write so the next run goes on
 * from there. Probing happens between database calls, not inside a transaction. Callers that
 * arrive during a run wait for it and share its result, with the mutex guarding only that
 * handover.
 */
#include "app/catalog/media/codec_backfill.h"

#include "app/catalog/scan/media_probe.h"
#include "app/catalog/scan/report_columns.h"
#include "app/catalog/scan/scan_file_system.h"
#include "app/catalog/scan/track_inventory.h"
#include "app/core/error_handlers.h"
#include "app/core/settings_store.h"
#include "app/db/library_database.h"
#include "app/db/row_writes.h"
#include "app/db/tables/library_episodes.h"
#include "app/db/tables/library_movies.h"

#include <QDebug>

#include <algorithm>
#include <array>
#include <stdexcept>

namespace vlx {
namespace {

struct RowNeedingData {
    qint64 id = 0;
    QString path;
    QString name;
    // Read together with the row, before the probe, and used to decide whether an empty inventory
    // may be written.
    bool hasTracks = false;
};

// A probe's facts for one row.
struct Change {
    bool episode = false;
    qint64 id = 0;
    MediaQualityReport report;
    // Set only when the probe gave no tracks and the row had none, so stored tracks are not
    // replaced by an empty list here.
    bool emptyInventory = false;
};

struct TablePass {
    bool episode;
    const char* table;
    const char* cursorKey;
    const char* noun;
};

// The position in this array is also the index into the cursors in runOnce. Episodes come first
// and draw on the same probe budget, so films get only what is left of it.
const std::array<TablePass, 2> kPasses{{
    {true, "library_episodes", kCodecBackfillEpisodesAfterKey, "episode"},
    {false, "library_movies", kCodecBackfillFilmsAfterKey, "movie"},
}};

// The order by id is what makes the cursor valid: once a row is handled, every row of the page
// with a lower id has been handled too.
DbResult<std::vector<RowNeedingData>> rowsNeedingData(DbSession& session, const TablePass& pass, qint64 afterId) {
    std::vector<RowNeedingData> rows;
    auto read = session.query(QByteArrayLiteral("SELECT id, file_path, file_name, tracks_json IS NOT NULL FROM ") +
                                  pass.table + " WHERE id > ? AND " + kNeedsCodecDataSql + " ORDER BY id LIMIT ?",
                              {afterId, qint64{CodecBackfill::kRowsReadPerTable}}, [&](const ResultRow& row) {
                                  rows.push_back({row.integer(0), row.text(1), row.text(2), row.integer(3) != 0});
                                  return true;
                              });
    if (!read) return tl::make_unexpected(read.error());
    return rows;
}

// Only the media columns are written: a match or rename made while the files
// were probed stays.
template <class Table>
DbResult<int> writeChange(DbSession& session, const Change& change) {
    typename Table::Companion companion;
    applyReportToRow(companion, change.report);
    if (change.emptyInventory) companion.tracksJson = encodeTrackInventory({});
    return updateRowById(session, Table::definition(), Table::cells(companion), change.id);
}

// The first row that fails ends the loop and its error leaves through the transaction; runOnce
// then treats the whole batch as lost.
DbResult<void> writeChanges(DbSession& session, const std::vector<Change>& changes) {
    return session.transaction([&]() -> DbResult<void> {
        for (const Change& change : changes) {
            auto written = change.episode ? writeChange<LibraryEpisodes>(session, change)
                                          : writeChange<LibraryMovies>(session, change);
            if (!written) return tl::make_unexpected(written.error());
        }
        return {};
    });
}

}  // namespace

DbResult<qint64> countRowsNeedingCodecData(DbSession& session) {
    const QByteArray condition(kNeedsCodecDataSql);
    auto value = session.queryValue("SELECT (SELECT COUNT(*) FROM library_episodes WHERE " + condition +
                                    ") + (SELECT COUNT(*) FROM library_movies WHERE " + condition + ") AS n");
    if (!value) return tl::make_unexpected(value.error());
    return *value && std::holds_alternative<qint64>(**value) ? std::get<qint64>(**value) : 0;
}

QFuture<DbResult<qint64>> countRowsNeedingCodecData(LibraryDatabase& database) {
    return database.submit([](DbSession& session) { return countRowsNeedingCodecData(session); });
}

struct CodecBackfill::Run {
    std::optional<Result<int>> result;
};

CodecBackfill::CodecBackfill(Services services) : services_(std::move(services)) {}

bool CodecBackfill::isRunning() const {
    std::lock_guard lock(mutex_);
    return running_ != nullptr;
}

Result<int> CodecBackfill::backfillCodecData(std::stop_token stop) {
    std::unique_lock lock(mutex_);
    if (running_) {
        // This copy keeps the Run alive: the running caller clears running_ before the waiters
        // wake, and a new run may already have taken its place.
        const std::shared_ptr<Run> run = running_;
        // The stop token here ends only this caller's wait; the run itself listens to the token of
        // the caller that started it. A result that is already there is returned even if a stop
        // was requested.
        finished_.wait(lock, stop, [&run] { return run->result.has_value(); });
        if (!run->result) return tl::make_unexpected(QStringLiteral("Stopped while another backfill was running."));
        return *run->result;
    }
    const auto run = std::make_shared<Run>();
    running_ = run;
    // Probing can take long, so it runs unlocked; otherwise isRunning and later callers would
    // block on the mutex.
    lock.unlock();
    Result<int> result = tl::make_unexpected(QString());
    // An exception must not skip the steps below: running_ would stay set, and later callers would
    // wait for a result that never comes.
    try {
        result = runOnce(stop);
    } catch (...) {
        result = tl::make_unexpected(exceptionText(std::current_exception()));
    }
    lock.lock();
    run->result = result;
    running_.reset();
    finished_.notify_all();
    return result;
}

Result<int> CodecBackfill::runOnce(std::stop_token stop) {
    int updated = 0;
    int probes = 0;
    std::vector<Change> pending;
    // Where each table goes on next time; stored only once the rows handled
    // up to there are written.
    std::array<qint64, 2> cursors{};
    for (std::size_t t = 0; t < kPasses.size(); ++t)
        cursors[t] = services_.settings.getInt(QString::fromLatin1(kPasses[t].cursorKey)).value_or(0);
    // After a lost write the cursors stay where they were, so its rows come again.
    bool lostRows = false;
    // One write covers the pending rows of both tables, which is why both cursors may be saved
    // together. lostRows is never cleared during a run: if a batch fails, the closing call finds
    // nothing pending and would otherwise save cursors that lie beyond the lost rows.
    const auto write = [&]() -> Result<void> {
        if (!pending.empty()) {
            std::vector<Change> taken;
            taken.swap(pending);
            auto written = services_.database->run([&](DbSession& session) { return writeChanges(session, taken); });
            if (!written) {
                lostRows = true;
                return tl::make_unexpected(written.error().message);
            }
        }
        if (lostRows) return {};
        for (std::size_t t = 0; t < kPasses.size(); ++t)
            services_.settings.setInt(QString::fromLatin1(kPasses[t].cursorKey), cursors[t]);
        return {};
    };

    std::optional<QString> failure;
    for (std::size_t t = 0; t < kPasses.size() && probes < kProbesPerRun && !failure && !stop.stop_requested(); ++t) {
        const TablePass& pass = kPasses[t];
        auto rows = services_.database->run(
            [&, afterId = cursors[t]](DbSession& session) { return rowsNeedingData(session, pass, afterId); });
        if (!rows) {
            failure = rows.error().message;
            break;
        }
        // A page shorter than the limit means no rows are left after it. A full page leaves this
        // false even if it happened to be the last; the next run then reads an empty page and
        // starts over.
        bool reachedEnd = static_cast<int>(rows->size()) < kRowsReadPerTable;
        for (const RowNeedingData& row : *rows) {
            if (probes >= kProbesPerRun || stop.stop_requested()) {
                reachedEnd = false;
                break;
            }
            // A file not on disk is passed over without a word.
            if (!services_.fileSystem.exists(row.path)) {
                // The cursor moves on but no probe is counted, so absent files do not use up the
                // budget.
                cursors[t] = row.id;
                continue;
            }
            ++probes;
            auto report = services_.probe.scoreFile(row.path, stop);
            // A probe cut short by a stop says nothing about the file, so the cursor stays before
            // this row and the next run tries it again.
            if (!report && stop.stop_requested()) {
                reachedEnd = false;
                break;
            }
            // A probe that failed for another reason is passed as well, so one bad file cannot
            // hold up the rows behind it; it comes round again after the cursor returns to 0.
            cursors[t] = row.id;
            if (report) {
                pending.push_back({pass.episode, row.id, *report, !report->tracksJson && !row.hasTracks});
                ++updated;
            } else {
                qWarning().noquote() << QStringLiteral("backfillCodecData: %1 %2 failed — %3")
                                            .arg(QLatin1String(pass.noun), row.name, report.error());
            }
            if (static_cast<int>(pending.size()) >= kRowsPerWrite) {
                if (auto written = write(); !written) {
                    failure = written.error();
                    break;
                }
            }
        }
        // Starting over picks up rows that were passed without getting data. For example, if the
        // last page ends at id 90, the saved cursor becomes 0 rather than 90.
        if (reachedEnd && !failure) cursors[t] = 0;
    }
    // Runs after a stop or a failed read too, so that finished probes are kept. An earlier failure
    // takes precedence over one from this write.
    if (auto written = write(); !written && !failure) failure = written.error();
    qInfo().noquote() << QStringLiteral("backfillCodecData: updated %1 items").arg(updated);
    if (updated > 0 && services_.statisticsChanged) services_.statisticsChanged();
    if (failure) return tl::make_unexpected(*failure);
    return updated;
}

// The backfill is fetched each time the job body runs, not when the body is made. A failed result
// becomes an exception, and success returns an empty optional, so the number of updated rows is
// not passed on.
MaintenanceJob::Body codecBackfillJobBody(std::function<CodecBackfill&()> backfill) {
    return [backfill = std::move(backfill)](std::stop_token stop) {
        const auto updated = backfill().backfillCodecData(stop);
        if (!updated) throw std::runtime_error(updated.error().toStdString());
        return std::optional<qint64>();
    };
}

}  // namespace vlx
