#include "app/views/dashboard/stats/stats_summary_refresher.h"

#include "app/core/clock.h"
#include "app/db/library_database.h"
#include "app/views/dashboard/stats/stats_summary_compute.h"
#include "app/views/dashboard/stats/stats_summary_json.h"

#include <nlohmann/json.hpp>

#include <QtConcurrent>

namespace vlx {

StatsSummaryRefresher::StatsSummaryRefresher(DatabaseGetter database, const Clock& clock, QString appDataFolder)
    : database_(std::move(database)), clock_(clock), cache_(std::move(appDataFolder), clock) {
    pool_.setMaxThreadCount(1);
}

StatsSummaryRefresher::~StatsSummaryRefresher() {
    pool_.waitForDone();
}

StatsSummaryRefresher::Run StatsSummaryRefresher::makeRun() {
    Run run{std::make_shared<QPromise<StatsComputation>>(), nextGeneration_++};
    run.promise->start();
    return run;
}

QFuture<StatsComputation> StatsSummaryRefresher::refresh() {
    std::lock_guard lock(mutex_);
    if (!running_) {
        running_ = makeRun();
        startRunning();
        return running_->promise->future();
    }
    if (!queued_) queued_ = makeRun();
    return queued_->promise->future();
}

QFuture<StatsComputation> StatsSummaryRefresher::current() {
    std::lock_guard lock(mutex_);
    if (!running_) {
        running_ = makeRun();
        startRunning();
    }
    return running_->promise->future();
}

quint64 StatsSummaryRefresher::writtenGeneration() const {
    std::lock_guard lock(writeMutex_);
    return writtenGeneration_;
}

void StatsSummaryRefresher::startRunning() {
    (void)QtConcurrent::run(&pool_, [this] { runLoop(); });
}

void StatsSummaryRefresher::runLoop() {
    for (;;) {
        Run run;
        {
            std::lock_guard lock(mutex_);
            run = *running_;
        }
        run.promise->addResult(compute(run.generation));
        run.promise->finish();
        std::lock_guard lock(mutex_);
        running_ = std::exchange(queued_, std::nullopt);
        if (!running_) return;
    }
}

StatsComputation StatsSummaryRefresher::compute(quint64 generation) {
    const std::shared_ptr<LibraryDatabase> database = database_ ? database_() : nullptr;
    if (!database) return tl::make_unexpected(QStringLiteral("the library database is not open"));
    const QDateTime now = clock_.now();
    QFuture<DbResult<StatsSummary>> reading =
        database->submit([now](DbSession& session) { return readStatsSummary(session, now); });
    reading.waitForFinished();
    if (reading.resultCount() == 0) return tl::make_unexpected(QStringLiteral("the statistics read was dropped"));
    DbResult<StatsSummary> summary = reading.result();
    if (!summary) return tl::make_unexpected(summary.error().message);

    // Writes are ordered by generation; a result older than the file's is
    // still handed to its callers but never written over a newer document.
    std::lock_guard lock(writeMutex_);
    if (generation > writtenGeneration_ && cache_.writeStatsCache(statsSummaryToJson(*summary))) {
        writtenGeneration_ = generation;
    }
    return std::move(*summary);
}

}  // namespace vlx
