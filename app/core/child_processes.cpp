#include "app/core/child_processes.h"

#include "app/platform/process_group.h"

#include <QDebug>
#include <QHash>
#include <QProcess>

#include <mutex>

namespace vlx {

namespace {

// Marks a process that went through prepareTrackedProcess before it started.
constexpr const char* kPreparedProperty = "vlx_child_process_prepared";

}  // namespace

// Shared with the removal callbacks, which may outlive a registry built for a test.
struct ChildProcesses::Registry {
    mutable std::mutex mutex;
    QHash<const QProcess*, qint64> running;

    void remove(const QProcess* process) {
        std::lock_guard lock(mutex);
        running.remove(process);
    }
};

ChildProcesses::ChildProcesses() : registry_(std::make_shared<Registry>()) {}

ChildProcesses::~ChildProcesses() = default;

ChildProcesses& ChildProcesses::instance() {
    static ChildProcesses processes;
    return processes;
}

void ChildProcesses::prepareTrackedProcess(QProcess& process) {
    platform::bindChildToParentLifetime(process);
    process.setProperty(kPreparedProperty, true);
}

QProcess* ChildProcesses::startTrackedProcess(QProcess* process) {
    if (process == nullptr || process->state() == QProcess::NotRunning) return process;
    const qint64 pid = process->processId();
    if (!process->property(kPreparedProperty).toBool()) {
        qWarning().noquote() << QStringLiteral(
                                    "ChildProcesses: process %1 was started without the kill-with-parent set-up; "
                                    "it is stopped at close but may outlive a crash")
                                    .arg(pid);
    }
    {
        std::lock_guard lock(registry_->mutex);
        registry_->running.insert(process, pid);
    }
    // Connected without a context object so that the removal runs on the
    // process's own thread right after it was reaped, before its id can be reused.
    std::weak_ptr<Registry> registry = registry_;
    const auto forget = [registry, process] {
        if (const auto alive = registry.lock()) alive->remove(process);
    };
    QObject::connect(process, &QProcess::finished, forget);
    QObject::connect(process, &QProcess::errorOccurred, [forget, process](QProcess::ProcessError) {
        if (process->state() == QProcess::NotRunning) forget();
    });
    QObject::connect(process, &QObject::destroyed, forget);
    return process;
}

int ChildProcesses::stopChildProcesses() {
    QHash<const QProcess*, qint64> copy;
    {
        std::lock_guard lock(registry_->mutex);
        copy.swap(registry_->running);
    }
    for (const qint64 pid : std::as_const(copy)) {
        // An ended process answers "no such process"; a single failure never stops the others.
        const auto killed = platform::signalProcessTree(pid, platform::StopSignal::Kill);
        if (!killed && !killed.error().processGone) {
            qWarning().noquote() << QStringLiteral("ChildProcesses: could not kill process %1 (%2)")
                                        .arg(pid)
                                        .arg(killed.error().message);
        }
    }
    return static_cast<int>(copy.size());
}

QList<qint64> ChildProcesses::trackedProcessIds() const {
    std::lock_guard lock(registry_->mutex);
    return registry_->running.values();
}

}  // namespace vlx
