#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <stop_token>

class QThreadPool;
class QTimer;

namespace vlx {

class BackgroundWorkGate;
class Clock;
class SettingsStore;

// One housekeeping job. The body runs on a worker thread, may yield the number
// of items it handled, and reports failure by throwing.
struct MaintenanceJob {
    using Body = std::function<std::optional<qint64>(std::stop_token)>;

    QString id;
    QString title;
    std::chrono::minutes defaultInterval;
    bool needsOnline = false;
    bool skipsRunSlot = false;
    Body body;
};

// One run of a job as kept in "vlx_bg_job_<id>_runs" (the histories are kept in
// a settings document of their own).
struct MaintenanceRunRecord {
    qint64 startedMs = 0;
    qint64 finishedMs = 0;
    bool ok = false;
    std::optional<qint64> count;
    std::optional<QString> error;
};

std::vector<MaintenanceRunRecord> readMaintenanceRuns(const SettingsStore& settings, const QString& jobId);
// How the job last ran: the record appended last, whatever the times it holds
// (two runs may end in the same millisecond, or the clock may have been set
// back); none when it never ran.
std::optional<MaintenanceRunRecord> lastMaintenanceRun(const SettingsStore& settings, const QString& jobId);

// Runs the registered housekeeping jobs on their intervals while the program
// is open: 20 s after start and then every 15 minutes it looks at which jobs
// are due and runs them behind the background-work gate, one job that takes a
// run slot after another; jobs that skip the run slot are started alongside.
// A job never runs twice at the same time. Ticks and job bodies run on the
// scheduler's own worker threads, never on the UI thread.
class BackgroundMaintenanceScheduler : public QObject {
    Q_OBJECT
public:
    // Called with (id, title, "start"), (id, title, "done") or
    // (id, title, "failed", error).
    using RunHook =
        std::function<void(const QString& id, const QString& title, const QString& event, const QString& error)>;

    static constexpr std::chrono::seconds kFirstDelay{20};
    static constexpr std::chrono::minutes kTickInterval{15};
    static constexpr std::chrono::seconds kDueGrace{450};

    BackgroundMaintenanceScheduler(SettingsStore& settings, BackgroundWorkGate& gate, const Clock& clock,
                                   RunHook hook = {}, QObject* parent = nullptr);
    // Stops the timers, asks running bodies to stop and waits for them.
    ~BackgroundMaintenanceScheduler() override;

    void registerMaintenanceJob(MaintenanceJob job);
    QStringList jobIds() const;  // in registration order
    std::optional<MaintenanceJob> job(const QString& id) const;

    // First tick after 20 s, then every 15 minutes. A second call does nothing.
    void startScheduler();
    // Cancels the periodic timer; the delayed first tick still comes.
    void stopScheduler();
    bool isStarted() const;

    // Starts a tick on a worker thread.
    void tick();
    // Runs one tick on the calling thread (a worker) and returns when the jobs
    // that take a run slot have finished; jobs that skip the slot may still run.
    void runTick();
    // What runJobNow did.
    enum class JobStart { started, alreadyRunning, notRegistered };
    // Runs one job at once on a worker, whatever the enabled flags say, and
    // says whether it started it: a job already running is not started again,
    // and an unknown id does nothing. The job counts as running from the
    // moment this returns `started`.
    JobStart runJobNow(const QString& id);
    // Runs one job on the calling thread through the run step; its body is
    // asked to stop (and a wait at a paused gate ends) when the scheduler
    // stops or `caller` asks.
    void runMaintenanceJob(const QString& id, std::stop_token caller = {});
    // Stops the timers and asks every running body to stop, without waiting
    // (`waitForIdle` waits): the application's close, before the database
    // goes. A body started afterwards is asked to stop from its start.
    void requestStop();

    bool isRunning(const QString& id) const;
    int revision() const;
    // Waits until no tick or job runs on the scheduler's workers.
    bool waitForIdle(std::chrono::milliseconds limit);

    bool readSchedulerEnabled() const;
    bool isMaintenanceJobEnabled(const QString& id) const;
    // How often the job runs: "vlx_bg_job_<id>_interval_min", else its default.
    std::chrono::minutes intervalOf(const MaintenanceJob& job) const;

Q_SIGNALS:
    // The revision goes up when a job starts and again when it ends.
    void revisionChanged(int revision);

private:
    bool isDue(const MaintenanceJob& job, bool onlineMode, qint64 nowMs) const;
    // Marks a registered job that is not running as running and gives it.
    std::optional<MaintenanceJob> reserve(const QString& id);
    // Runs a job that reserve() gave, then marks it as no longer running.
    void runReserved(const MaintenanceJob& job, std::stop_token caller = {});
    // The run joins the job's history, and a successful one becomes its last
    // run, in one change of the settings.
    void recordRun(const QString& id, const MaintenanceRunRecord& record);
    void bumpRevision();

    SettingsStore& settings_;
    BackgroundWorkGate& gate_;
    const Clock& clock_;
    RunHook hook_;
    std::unique_ptr<QThreadPool> workers_;
    QTimer* periodic_ = nullptr;
    bool started_ = false;
    std::stop_source stop_;

    mutable std::mutex mutex_;
    std::vector<QString> order_;
    std::map<QString, MaintenanceJob> jobs_;
    std::set<QString> running_;
    int revision_ = 0;
};

}  // namespace vlx
