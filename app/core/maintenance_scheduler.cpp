/*
 * Runs housekeeping jobs on worker threads and keeps their histories in the settings. A tick picks
 * the jobs that are due; ticks and direct requests alike first reserve a job, which marks it as
 * running, and then run it, record the result and clear the mark. The job table, the set of
 * running ids and the revision are shared between threads under one mutex, which is not held while
 * a body, the hook or the signal runs.
 */
#include "app/core/maintenance_scheduler.h"

#include "app/core/background_work_gate.h"
#include "app/core/clock.h"
#include "app/core/json.h"
#include "app/core/online_mode.h"
#include "app/core/settings_store.h"
#include "app/core/untrusted_json.h"

#include <QDebug>
#include <QThreadPool>
#include <QTimer>

namespace vlx {
namespace {

constexpr size_t kRunHistoryLimit = 10;

const QString kJobKeyPrefix = QStringLiteral("vlx_bg_job_");
// Has to match the "_runs" used where histories are read and written, or they would no longer be
// kept apart from the other settings.
const QString kRunsSuffix = QStringLiteral("_runs");

QString jobKey(const QString& id, const char* suffix) {
    return kJobKeyPrefix + id + QLatin1String(suffix);
}

}  // namespace

// Stored text is not relied on: a missing key, text that does not parse or anything but an array
// gives no runs, and an entry without integer "s" and "f" is skipped while the rest are kept. The
// array's order, oldest first, is preserved, and lastMaintenanceRun depends on it.
std::vector<MaintenanceRunRecord> readMaintenanceRuns(const SettingsStore& settings, const QString& jobId) {
    std::vector<MaintenanceRunRecord> runs;
    const auto text = settings.getString(jobKey(jobId, "_runs"));
    if (!text) return runs;
    const Json list = parseUntrustedJson<Json>(text->toUtf8());
    if (list.is_discarded() || !list.is_array()) return runs;
    for (const Json& item : list) {
        if (!item.is_object()) continue;
        const auto s = item.find("s");
        const auto f = item.find("f");
        if (s == item.end() || f == item.end() || !s->is_number_integer() || !f->is_number_integer()) continue;
        MaintenanceRunRecord record;
        record.startedMs = s->get<qint64>();
        record.finishedMs = f->get<qint64>();
        // Only the value true: a text "true" written by something else is not a success.
        const auto ok = item.find("ok");
        record.ok = ok != item.end() && ok->is_boolean() && ok->get<bool>();
        if (auto n = item.find("n"); n != item.end() && n->is_number_integer()) record.count = n->get<qint64>();
        if (auto e = item.find("e"); e != item.end() && e->is_string()) {
            record.error = QString::fromStdString(e->get<std::string>());
        }
        runs.push_back(record);
    }
    return runs;
}

std::optional<MaintenanceRunRecord> lastMaintenanceRun(const SettingsStore& settings, const QString& jobId) {
    const std::vector<MaintenanceRunRecord> runs = readMaintenanceRuns(settings, jobId);
    if (runs.empty()) return std::nullopt;
    return runs.back();
}

BackgroundMaintenanceScheduler::BackgroundMaintenanceScheduler(SettingsStore& settings, BackgroundWorkGate& gate,
                                                               const Clock& clock, RunHook hook, QObject* parent)
    : QObject(parent),
      settings_(settings),
      gate_(gate),
      clock_(clock),
      hook_(std::move(hook)),
      workers_(std::make_unique<QThreadPool>()) {
    // Ticks wait for their jobs, and jobs that skip the run slot run alongside:
    // enough threads that neither starves the other.
    workers_->setMaxThreadCount(8);
    // Each run adds to its job's history; that should not rewrite the user's
    // settings, nor a settings change the histories.
    settings_.keepKeysApart(QStringLiteral("maintenance_runs"), [](const QString& key) {
        // A job's other keys, such as "_enabled" and "_last_run_ms", share the prefix but not the
        // suffix, so they stay with the ordinary settings.
        return key.startsWith(kJobKeyPrefix) && key.endsWith(kRunsSuffix);
    });
}

BackgroundMaintenanceScheduler::~BackgroundMaintenanceScheduler() {
    requestStop();
    // Tasks in the pool use this object, so they have to end before its members are destroyed.
    workers_->waitForDone();
}

// A stop request cannot be taken back: later ticks start no job, even after another
// startScheduler. As this also stops the timer, it belongs on the thread the scheduler lives in.
void BackgroundMaintenanceScheduler::requestStop() {
    stopScheduler();
    stop_.request_stop();
}

void BackgroundMaintenanceScheduler::registerMaintenanceJob(MaintenanceJob job) {
    std::lock_guard lock(mutex_);
    const QString id = job.id;
    // Registering an id again replaces the job but keeps its place. Thus order_ holds an id once,
    // and each id in it is also in jobs_, which runTick's at() needs.
    if (jobs_.find(id) == jobs_.end()) order_.push_back(id);
    jobs_[id] = std::move(job);
}

QStringList BackgroundMaintenanceScheduler::jobIds() const {
    std::lock_guard lock(mutex_);
    return QStringList(order_.begin(), order_.end());
}

std::optional<MaintenanceJob> BackgroundMaintenanceScheduler::job(const QString& id) const {
    std::lock_guard lock(mutex_);
    auto it = jobs_.find(id);
    if (it == jobs_.end()) return std::nullopt;
    return it->second;
}

void BackgroundMaintenanceScheduler::startScheduler() {
    if (started_) return;
    started_ = true;
    QTimer::singleShot(kFirstDelay, this, &BackgroundMaintenanceScheduler::tick);
    periodic_ = new QTimer(this);
    periodic_->setInterval(kTickInterval);
    connect(periodic_, &QTimer::timeout, this, &BackgroundMaintenanceScheduler::tick);
    periodic_->start();
}

void BackgroundMaintenanceScheduler::stopScheduler() {
    if (periodic_) {
        periodic_->stop();
        periodic_->deleteLater();
        periodic_ = nullptr;
    }
    started_ = false;
}

bool BackgroundMaintenanceScheduler::isStarted() const {
    return started_;
}

void BackgroundMaintenanceScheduler::tick() {
    workers_->start([this] { runTick(); });
}

bool BackgroundMaintenanceScheduler::readSchedulerEnabled() const {
    // Nothing stored counts as enabled, here and for the single jobs below.
    return settings_.getBool(QStringLiteral("vlx_bg_scheduler_enabled")).value_or(true);
}

bool BackgroundMaintenanceScheduler::isMaintenanceJobEnabled(const QString& id) const {
    return settings_.getBool(jobKey(id, "_enabled")).value_or(true);
}

std::chrono::minutes BackgroundMaintenanceScheduler::intervalOf(const MaintenanceJob& job) const {
    if (auto stored = settings_.getInt(jobKey(job.id, "_interval_min"))) return std::chrono::minutes(*stored);
    return job.defaultInterval;
}

bool BackgroundMaintenanceScheduler::isDue(const MaintenanceJob& job, bool onlineMode, qint64 nowMs) const {
    if (!isMaintenanceJobEnabled(job.id)) return false;
    if (job.needsOnline && !onlineMode) return false;
    // Holds the end of the last successful run. A failed run leaves it alone, so the job stays due
    // and is tried again at the next tick.
    const auto lastRun = settings_.getInt(jobKey(job.id, "_last_run_ms"));
    if (!lastRun) return true;
    const auto sinceLast = std::chrono::milliseconds(nowMs - *lastRun);
    // The grace, half a tick, keeps a job from slipping a whole tick over a few seconds. With an
    // interval of 60 minutes and a run that ended at 12:00:05, a tick at 13:00:00 sees 59 min 55
    // s; with 7 min 30 s added the job is due now rather than at 13:15.
    return sinceLast + kDueGrace >= intervalOf(job);
}

void BackgroundMaintenanceScheduler::runTick() {
    settings_.reload();
    if (!readSchedulerEnabled()) return;
    const bool online = readUseOnlineMode(settings_);
    // Time and online mode are read once for the whole tick, while a job's last run is read when
    // its turn comes.
    const qint64 nowMs = clock_.now().toMSecsSinceEpoch();

    std::vector<MaintenanceJob> ordered;
    {
        // The jobs are copied because reserve() takes this same mutex, so it cannot be held while
        // they run. The first pass gathers the jobs that take a run slot, which run one by one on
        // this thread; those that skip it come after and get workers of their own.
        std::lock_guard lock(mutex_);
        for (bool skipping : {false, true}) {
            for (const QString& id : order_) {
                const MaintenanceJob& job = jobs_.at(id);
                if (job.skipsRunSlot == skipping) ordered.push_back(job);
            }
        }
    }
    for (const MaintenanceJob& job : ordered) {
        if (stop_.stop_requested()) return;
        // This check merely saves work. A job started by someone else right after it is still not
        // run twice, since reserve() decides.
        if (isRunning(job.id) || !isDue(job, online, nowMs)) continue;
        if (job.skipsRunSlot) {
            workers_->start([this, id = job.id] { runMaintenanceJob(id); });
        } else {
            runMaintenanceJob(job.id);
        }
    }
}

BackgroundMaintenanceScheduler::JobStart BackgroundMaintenanceScheduler::runJobNow(const QString& id) {
    if (!job(id)) return JobStart::notRegistered;
    // Reserved before the pool gets it, so a second request is refused even while the first still
    // waits for a free worker. Jobs are not removed once registered, so an empty result here means
    // that the job is running.
    std::optional<MaintenanceJob> reserved = reserve(id);
    if (!reserved) return JobStart::alreadyRunning;
    workers_->start([this, job = std::move(*reserved)] { runReserved(job); });
    return JobStart::started;
}

void BackgroundMaintenanceScheduler::runMaintenanceJob(const QString& id, std::stop_token caller) {
    if (std::optional<MaintenanceJob> reserved = reserve(id)) runReserved(*reserved, std::move(caller));
}

// Looks up and marks in one locked step, so of two callers only one gets the job. That caller has
// to pass it to runReserved, which clears the mark; otherwise the job would count as running for
// good. The copy lets a run finish unchanged if the id is registered again meanwhile.
std::optional<MaintenanceJob> BackgroundMaintenanceScheduler::reserve(const QString& id) {
    std::lock_guard lock(mutex_);
    auto it = jobs_.find(id);
    if (it == jobs_.end() || running_.count(id)) return std::nullopt;
    running_.insert(id);
    return it->second;
}

void BackgroundMaintenanceScheduler::runReserved(const MaintenanceJob& job, std::stop_token caller) {
    bumpRevision();
    if (hook_) hook_(job.id, job.title, QStringLiteral("start"), {});

    MaintenanceRunRecord record;
    record.startedMs = clock_.now().toMSecsSinceEpoch();
    // The body takes a single token, so both stop sources are forwarded into this one. A callback
    // fires at once if its source was already stopped, which is how a run begun after requestStop
    // starts out stopped. The default caller token has no source and does not fire.
    std::stop_source stopping;
    const std::stop_callback schedulerStops(stop_.get_token(), [&stopping] { stopping.request_stop(); });
    const std::stop_callback callerStops(caller, [&stopping] { stopping.request_stop(); });
    const std::stop_token stop = stopping.get_token();
    try {
        if (job.skipsRunSlot) {
            // Skipping the slot does not skip a pause. A stop during the wait is recorded as a
            // failed run.
            if (!gate_.waitIfPaused(stop)) throw BackgroundJobCancelled();
            record.count = job.body(stop);
        } else {
            record.count = gate_.runBackgroundJob([&] { return job.body(stop); }, job.title, stop);
        }
        record.ok = true;
    } catch (const std::exception& error) {
        record.error = QString::fromUtf8(error.what());
    } catch (...) {
        record.error = QStringLiteral("unknown error");
    }
    record.finishedMs = clock_.now().toMSecsSinceEpoch();

    if (!record.ok) {
        qWarning().noquote()
            << QStringLiteral("BackgroundMaintenanceScheduler: job %1 failed: %2").arg(job.id, *record.error);
    }
    // Recorded while the job is still marked as running, so no other run of it can change the
    // history between the read and the write. The mark goes before the revision rises, so a
    // listener finds the run stored and the job idle.
    recordRun(job.id, record);
    if (hook_) {
        hook_(job.id, job.title, record.ok ? QStringLiteral("done") : QStringLiteral("failed"),
              record.error.value_or(QString()));
    }
    {
        std::lock_guard lock(mutex_);
        running_.erase(job.id);
    }
    bumpRevision();
}

void BackgroundMaintenanceScheduler::recordRun(const QString& id, const MaintenanceRunRecord& record) {
    std::vector<MaintenanceRunRecord> runs = readMaintenanceRuns(settings_, id);
    runs.push_back(record);
    // With ten runs stored, the new one makes eleven and the oldest is dropped.
    if (runs.size() > kRunHistoryLimit) runs.erase(runs.begin(), runs.end() - kRunHistoryLimit);
    Json list = Json::array();
    for (const MaintenanceRunRecord& run : runs) {
        Json item;
        item["s"] = run.startedMs;
        item["f"] = run.finishedMs;
        item["ok"] = run.ok;
        if (run.count) item["n"] = *run.count;
        if (run.error) item["e"] = run.error->toStdString();
        list.push_back(std::move(item));
    }
    SettingsChanges changes;
    if (record.ok) changes.setInt(jobKey(id, "_last_run_ms"), record.finishedMs);
    changes.setString(jobKey(id, "_runs"), QString::fromStdString(list.dump()));
    settings_.apply(changes);
}

bool BackgroundMaintenanceScheduler::isRunning(const QString& id) const {
    std::lock_guard lock(mutex_);
    return running_.count(id) > 0;
}

int BackgroundMaintenanceScheduler::revision() const {
    std::lock_guard lock(mutex_);
    return revision_;
}

void BackgroundMaintenanceScheduler::bumpRevision() {
    int value = 0;
    {
        std::lock_guard lock(mutex_);
        value = ++revision_;
    }
    // Emitted without the lock, because a directly connected slot may call revision() or
    // isRunning(), which take it. Jobs run on workers, so the signal can come from one of their
    // threads.
    Q_EMIT revisionChanged(value);
}

bool BackgroundMaintenanceScheduler::waitForIdle(std::chrono::milliseconds limit) {
    // False means that the time ran out with work left. The timer keeps going, so a later tick can
    // start work again.
    return workers_->waitForDone(static_cast<int>(limit.count()));
}

}  // namespace vlx
