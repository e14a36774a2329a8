#include "app/core/processing_center.h"

#include "app/core/clock.h"
#include "app/core/file_io.h"
#include "app/core/processing_history.h"

#include <QDebug>
#include <QFileInfo>
#include <QThreadPool>

#include <algorithm>
#include <map>
#include <condition_variable>

namespace vlx {
namespace {

constexpr size_t kKeptFinishedJobs = 40;

const std::array<std::pair<ProcessingState, const char*>, 5> kStateNames{{
    {ProcessingState::Queued, "queued"},
    {ProcessingState::Running, "running"},
    {ProcessingState::Done, "done"},
    {ProcessingState::Failed, "failed"},
    {ProcessingState::Cancelled, "cancelled"},
}};

// A finished job without a finish time counts as finished at the epoch.
qint64 finishedKey(const ProcessingJob& job) {
    return job.finishedAt ? job.finishedAt->toMSecsSinceEpoch() : 0;
}

int stateRank(ProcessingState state) {
    switch (state) {
        case ProcessingState::Running:
            return 0;
        case ProcessingState::Queued:
            return 1;
        default:
            return 2;
    }
}

}  // namespace

QString processingStateName(ProcessingState state) {
    for (const auto& [value, name] : kStateNames) {
        if (value == state) return QString::fromLatin1(name);
    }
    return {};
}

std::optional<ProcessingState> processingStateFromName(const QString& name) {
    for (const auto& [value, text] : kStateNames) {
        if (name == QLatin1String(text)) return value;
    }
    return std::nullopt;
}

ProcessingJob copyProcessingJob(const ProcessingJob& job, const ProcessingJobChanges& changes) {
    ProcessingJob copy = job;
    if (changes.step) copy.step = *changes.step;
    if (changes.done) copy.done = *changes.done;
    if (changes.total) copy.total = *changes.total;
    if (changes.state) copy.state = *changes.state;
    if (changes.startedAt) copy.startedAt = *changes.startedAt;
    if (changes.finishedAt) copy.finishedAt = *changes.finishedAt;
    if (changes.error) copy.error = *changes.error;
    return copy;
}

struct ProcessingCenter::Impl {
    QString historyFile;
    const Clock* clock;
    mutable std::mutex mutex;
    std::vector<ProcessingJob> jobs;
    bool historyLoaded = false;
    bool writing = false;
    bool writeAgain = false;
    mutable std::condition_variable writesIdle;
    QThreadPool writer;
};

ProcessingCenter::ProcessingCenter(QString historyFile, const Clock* clock, QObject* parent)
    : QObject(parent), impl_(std::make_unique<Impl>()) {
    impl_->historyFile = std::move(historyFile);
    impl_->clock = clock ? clock : &SystemClock::instance();
    impl_->writer.setMaxThreadCount(1);
}

ProcessingCenter::~ProcessingCenter() {
    impl_->writer.waitForDone();
}

namespace {

// The list with `job` put in: any job of the same id leaves, the job goes to
// the end, and of the finished jobs only the 40 that finished last stay.
std::vector<ProcessingJob> withJob(const std::vector<ProcessingJob>& jobs, const ProcessingJob& job) {
    std::vector<ProcessingJob> next;
    next.reserve(jobs.size() + 1);
    for (const ProcessingJob& existing : jobs) {
        if (existing.id != job.id) next.push_back(existing);
    }
    next.push_back(job);

    std::vector<size_t> finished;
    for (size_t i = 0; i < next.size(); ++i) {
        if (!next[i].isActive()) finished.push_back(i);
    }
    std::stable_sort(finished.begin(), finished.end(),
                     [&](size_t a, size_t b) { return finishedKey(next[a]) > finishedKey(next[b]); });
    finished.resize(std::min(finished.size(), kKeptFinishedJobs));
    std::vector<bool> keep(next.size(), false);
    for (size_t i : finished) keep[i] = true;

    std::vector<ProcessingJob> kept;
    for (size_t i = 0; i < next.size(); ++i) {
        if (next[i].isActive() || keep[i]) kept.push_back(std::move(next[i]));
    }
    return kept;
}

}  // namespace

void ProcessingCenter::putProcessingJob(const ProcessingJob& job) {
    {
        std::lock_guard lock(impl_->mutex);
        impl_->jobs = withJob(impl_->jobs, job);
    }
    Q_EMIT changed();
}

void ProcessingCenter::startProcessingJob(const QString& id, const QString& title, const QString& step) {
    ProcessingJob job;
    job.id = id;
    job.title = title;
    job.step = step;
    job.state = ProcessingState::Running;
    job.startedAt = impl_->clock->now();
    putProcessingJob(job);
}

void ProcessingCenter::queueProcessingJob(const QString& id, const QString& title) {
    if (auto existing = findProcessingJob(id); existing && existing->isActive()) return;
    ProcessingJob job;
    job.id = id;
    job.title = title;
    putProcessingJob(job);
}

void ProcessingCenter::updateProcessingJob(const QString& id, const QString& step, std::optional<qint64> done,
                                           std::optional<qint64> total) {
    ProcessingJobChanges changes;
    changes.step = step;
    if (done) changes.done = *done;
    if (total) changes.total = std::optional<qint64>(*total);
    const bool changedAny = modifyJob(id, [&](const ProcessingJob& existing) -> std::optional<ProcessingJob> {
        if (existing.state != ProcessingState::Running) return std::nullopt;
        return copyProcessingJob(existing, changes);
    });
    if (changedAny) Q_EMIT changed();
}

bool ProcessingCenter::modifyJob(const QString& id,
                                 const std::function<std::optional<ProcessingJob>(const ProcessingJob&)>& change) {
    // Finding the job and putting its copy back happen under one lock, so a
    // progress update racing a finish never puts back a stale running copy.
    std::lock_guard lock(impl_->mutex);
    const auto it =
        std::find_if(impl_->jobs.begin(), impl_->jobs.end(), [&](const ProcessingJob& job) { return job.id == id; });
    if (it == impl_->jobs.end()) return false;
    const std::optional<ProcessingJob> next = change(*it);
    if (!next) return false;
    impl_->jobs = withJob(impl_->jobs, *next);
    return true;
}

void ProcessingCenter::finishProcessingJob(const QString& id, const std::optional<QString>& error, bool cancelled,
                                           const std::optional<QString>& step) {
    const QDateTime now = impl_->clock->now();
    const bool finished = modifyJob(id, [&](const ProcessingJob& existing) -> std::optional<ProcessingJob> {
        ProcessingJobChanges changes;
        changes.state =
            cancelled ? ProcessingState::Cancelled : (error ? ProcessingState::Failed : ProcessingState::Done);
        changes.startedAt = existing.startedAt ? existing.startedAt : std::optional<QDateTime>(now);
        changes.finishedAt = std::optional<QDateTime>(now);
        if (error) changes.error = std::optional<QString>(*error);
        changes.step = step;
        return copyProcessingJob(existing, changes);
    });
    if (!finished) return;
    Q_EMIT changed();
    saveProcessingHistory();
}

std::optional<ProcessingJob> ProcessingCenter::findProcessingJob(const QString& id) const {
    std::lock_guard lock(impl_->mutex);
    for (const ProcessingJob& job : impl_->jobs) {
        if (job.id == id) return job;
    }
    return std::nullopt;
}

std::vector<ProcessingJob> ProcessingCenter::jobs() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->jobs;
}

bool ProcessingCenter::isOtherThanIndexOrTranscode(const QString& id) {
    return !id.startsWith(QStringLiteral("index:")) && !id.startsWith(QStringLiteral("transcode:"));
}

void ProcessingCenter::loadProcessingHistory() {
    std::vector<ProcessingJob> loaded;
    if (!impl_->historyFile.isEmpty() && QFileInfo::exists(impl_->historyFile)) {
        auto text = readWholeFile(impl_->historyFile);
        auto decoded = text ? decodeProcessingHistory(*text)
                            : Result<std::vector<ProcessingJob>>(tl::unexpect, text.error());
        if (decoded) {
            loaded = std::move(*decoded);
        } else {
            qWarning().noquote() << QStringLiteral("ProcessingCenter: history unreadable — ") + decoded.error();
        }
    }
    {
        std::lock_guard lock(impl_->mutex);
        if (!loaded.empty()) {
            std::vector<ProcessingJob> next;
            for (ProcessingJob& job : loaded) {
                const bool activeNow = std::any_of(impl_->jobs.begin(), impl_->jobs.end(),
                                                   [&](const auto& j) { return j.id == job.id && j.isActive(); });
                if (!activeNow) next.push_back(std::move(job));
            }
            next.insert(next.end(), impl_->jobs.begin(), impl_->jobs.end());
            impl_->jobs = std::move(next);
        }
        impl_->historyLoaded = true;
    }
    if (!loaded.empty()) Q_EMIT changed();
}

bool ProcessingCenter::historyLoaded() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->historyLoaded;
}

void ProcessingCenter::saveProcessingHistory() {
    std::vector<ProcessingJob> finished;
    {
        std::lock_guard lock(impl_->mutex);
        if (!impl_->historyLoaded || impl_->historyFile.isEmpty()) return;
        if (impl_->writing) {
            impl_->writeAgain = true;
            return;
        }
        impl_->writing = true;
        for (const ProcessingJob& job : impl_->jobs) {
            if (!job.isActive()) finished.push_back(job);
        }
    }
    impl_->writer.start([this, finished = std::move(finished)] { writeHistory(finished); });
}

void ProcessingCenter::writeHistory(const std::vector<ProcessingJob>& finished) {
    const QByteArray text = encodeProcessingHistory(finished, impl_->clock->now());
    if (auto written = writeFileAtomically(impl_->historyFile, text); !written) {
        qWarning().noquote() << QStringLiteral("ProcessingCenter: history write failed — ") + written.error();
    }
    bool again = false;
    {
        std::lock_guard lock(impl_->mutex);
        impl_->writing = false;
        again = std::exchange(impl_->writeAgain, false);
        if (!again) impl_->writesIdle.notify_all();
    }
    if (again) saveProcessingHistory();
}

bool ProcessingCenter::waitForHistoryWrites(int timeoutMs) const {
    std::unique_lock lock(impl_->mutex);
    return impl_->writesIdle.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                                      [this] { return !impl_->writing && !impl_->writeAgain; });
}

std::vector<ProcessingJob> mergeProcessingJobs(const std::vector<ProcessingJob>& liveEntries,
                                               const std::vector<ProcessingJob>& registryJobs) {
    std::vector<ProcessingJob> merged = liveEntries;
    for (const ProcessingJob& job : registryJobs) {
        const bool hidden = std::any_of(liveEntries.begin(), liveEntries.end(),
                                        [&](const ProcessingJob& live) { return live.id == job.id; });
        if (!hidden) merged.push_back(job);
    }
    std::stable_sort(merged.begin(), merged.end(), [](const ProcessingJob& a, const ProcessingJob& b) {
        const int ra = stateRank(a.state);
        const int rb = stateRank(b.state);
        if (ra != rb) return ra < rb;
        if (ra == 2) return finishedKey(a) > finishedKey(b);
        return false;
    });
    return merged;
}

}  // namespace vlx
