/*
 * Answers whether a folder can be reached by running a small program for it in a child process,
 * and turns errno values into error kinds. Each probed folder has one flight, which a detached
 * worker thread carries through waiting for a place, running the child and storing the reply.
 * Callers look the flight up by cleaned path, join it or start it, then sleep until it has a reply
 * or its time is over. Flights, their fields and the count of running children are shared under
 * one mutex, and callbacks are called with that mutex released. Workers and waiting threads hold
 * the state through a shared pointer, so it stays alive until the last of them is done.
 */
#include "app/catalog/storage/storage_probe.h"

#include "app/catalog/storage/drive_facts.h"
#include "app/catalog/storage/folder_probe.h"
#include "app/core/process_runner.h"

#include <QCoreApplication>
#include <QDir>
#include <QPromise>

#include <cerrno>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>

namespace vlx {
namespace {

// Time for the runner to stop a child at its limit and report it, before the
// caller stops waiting on its own (a child stuck in the kernel cannot be reaped).
constexpr std::chrono::milliseconds kStopGrace{250};

// The cast drops fractions of a second: 6000 ms gives "6 seconds" and 1500 ms gives "1 second".
QString noAnswerText(std::chrono::milliseconds limit) {
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(limit).count();
    return QStringLiteral("No answer within %1 %2.")
        .arg(seconds)
        .arg(seconds == 1 ? QStringLiteral("second") : QStringLiteral("seconds"));
}

// The child's last line of output, or nothing.
QByteArray lastLine(const QByteArray& output) {
    // Trimming first removes the final newline, which would otherwise make the last element empty.
    // "a\nb\n" gives "b".
    const QList<QByteArray> lines = output.trimmed().split('\n');
    return lines.isEmpty() ? QByteArray() : lines.last().trimmed();
}

}  // namespace

// Groups errno values by what they mean for the user, so a value not listed here, like a missing
// one, ends up as `other`.
FileErrorKind classifyFileError(std::optional<int> errorCode) {
    if (!errorCode) return FileErrorKind::other;
    switch (*errorCode) {
        case ENOENT:
        case ENOTDIR:
        case ENAMETOOLONG:
            return FileErrorKind::notFound;
        case EACCES:
        case EPERM:
            return FileErrorKind::denied;
        case ENXIO:
        case ENODEV:
        case ENOMEDIUM:
        case EIO:
            return FileErrorKind::deviceGone;
        case EHOSTDOWN:
        case EHOSTUNREACH:
        case ENETDOWN:
        case ENETUNREACH:
        case ETIMEDOUT:
        case ECONNREFUSED:
        case ECONNRESET:
        case ECONNABORTED:
        case ENOTCONN:
        case ESTALE:
            return FileErrorKind::network;
        default:
            return FileErrorKind::other;
    }
}

QString storageProbeProgram() {
    // applicationDirPath() needs an application object, so without one the current folder is used.
    // Options takes this path when it is constructed, and a prober keeps it from then on.
    const QString folder = QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QDir::currentPath();
    return QDir(folder).filePath(QLatin1String(kStorageProbeProgramName));
}

// What the prober, its workers and its waiting threads share. The mutex guards `running`,
// `flights` and the fields of each flight; `options` is only read after construction.
struct StorageProber::State {
    // One probe of one folder: its child, the callers waiting for it, and what
    // must run once a child that was given up on has ended.
    struct Flight {
        // Stays empty until the worker has an outcome; a waiting caller sleeps as long as it is
        // empty.
        std::optional<ProbeReply> reply;
        bool started = false;
        // Means something only once `started` is set; both are written under one lock.
        std::chrono::steady_clock::time_point startedAt;
        // Set by the first caller that stops waiting. From then on new probes of the folder are
        // turned away at once instead of joining.
        bool gaveUp = false;
        bool ended = false;
        std::vector<std::function<void()>> lateExits;
    };

    explicit State(Options o) : options(std::move(o)), runner(*options.clock, *options.registry) {}

    // Must stay declared before `runner`: members are initialized in order of declaration, and the
    // runner is built from the clock and registry in these options.
    Options options;
    ProcessRunner runner;
    std::mutex mutex;
    // Serves two kinds of waiters, workers that need a free place and callers that need a reply.
    // That is why it is signalled with notify_all: notify_one could wake the wrong kind.
    std::condition_variable changed;
    int running = 0;
    // A flight stays here until its child has ended, even after its callers gave up. That entry is
    // what keeps a second child from being started for a stuck folder.
    std::map<QString, std::shared_ptr<Flight>> flights;

    // The worker of one flight: waits for a free place, runs the child and
    // hands its answer to the flight's callers.
    static void runChild(const std::shared_ptr<State>& state, const std::shared_ptr<Flight>& flight, const QString& key,
                         const QString& path, const ProbeReply& known) {
        {
            std::unique_lock lock(state->mutex);
            // With 8 places taken, the ninth worker sleeps here until another one lowers
            // `running`. The test and the increment happen under one lock, so two workers cannot
            // take the same place.
            state->changed.wait(lock, [&] { return state->running < state->options.maxAtOnce; });
            ++state->running;
            flight->started = true;
            flight->startedAt = std::chrono::steady_clock::now();
        }
        // Wakes the callers that wait without a limit while the flight is queued, so that they
        // switch to the timed wait.
        state->changed.notify_all();

        QStringList arguments;
        if (state->options.childDelay.count() > 0) {
            arguments << QStringLiteral("--delay-ms") << QString::number(state->options.childDelay.count());
        }
        // The separator keeps a folder name that begins with a dash from looking like an option.
        arguments << QStringLiteral("--") << path;
        ProcessRequest request(state->options.program, arguments, state->options.timeLimit);
        request.tracked = true;
        request.killAfter = std::chrono::milliseconds(0);
        // Blocks for as long as the child runs, so the mutex is not held here; other probes and
        // isWaiting go on meanwhile.
        const ProcessResult result = state->runner.run(request);
        const ProbeReply reply = replyTo(result, known, state->options.timeLimit);

        std::vector<std::function<void()>> lateExits;
        {
            // Freeing the place, storing the reply, marking the end and removing the flight form
            // one step under the lock. A caller therefore sees either a flight still in progress
            // or a finished one with its reply.
            std::lock_guard lock(state->mutex);
            --state->running;
            if (!flight->reply) flight->reply = reply;
            flight->ended = true;
            if (flight->gaveUp) lateExits = std::move(flight->lateExits);
            const auto it = state->flights.find(key);
            if (it != state->flights.end() && it->second == flight) state->flights.erase(it);
        }
        state->changed.notify_all();
        // Called after the lock is released, because a callback that asks the prober something
        // would otherwise block on the mutex this thread holds.
        for (const auto& lateExit : lateExits) lateExit();
    }

    static ProbeReply probe(const std::shared_ptr<State>& shared, const QString& path, std::function<void()> onTimeout,
                            std::function<void()> onLateExit);

    // `known` carries the network flag and anchor found without touching the folder, so failures
    // and timeouts still report them. A child's own answer replaces it completely.
    static ProbeReply replyTo(const ProcessResult& result, ProbeReply known, std::chrono::milliseconds limit) {
        switch (result.status) {
            case ProcessStatus::FailedToStart:
                known.kind = StorageProbeAnswer::failed;
                known.message = QStringLiteral("The check could not start: ") + result.errorMessage;
                return known;
            case ProcessStatus::TimedOut:
            case ProcessStatus::Cancelled:
                known.kind = StorageProbeAnswer::timedOut;
                known.message = noAnswerText(limit);
                return known;
            // A crashed child is not written off: if it printed a line before it died, that line
            // is still decoded as the answer.
            case ProcessStatus::Crashed:
            case ProcessStatus::Finished:
                break;
        }
        const QByteArray line = lastLine(result.standardOutput);
        if (line.isEmpty()) {
            known.kind = StorageProbeAnswer::failed;
            known.message = QStringLiteral("The check stopped without an answer.");
            return known;
        }
        return decodeProbeReply(line);
    }
};

StorageProber::StorageProber() : StorageProber(Options{}) {}

StorageProber::StorageProber(Options options) : state_(std::make_shared<State>(std::move(options))) {}

StorageProber::~StorageProber() = default;

ProbeReply StorageProber::probe(const QString& path, std::function<void()> onTimeout,
                                std::function<void()> onLateExit) {
    return State::probe(state_, path, std::move(onTimeout), std::move(onLateExit));
}

ProbeReply StorageProber::State::probe(const std::shared_ptr<State>& shared, const QString& path,
                                       std::function<void()> onTimeout, std::function<void()> onLateExit) {
    const QString trimmed = path.trimmed();
    // "/mnt/a/" and "/mnt/a" share the key "/mnt/a", so both spellings meet in one flight.
    // cleanPath works on the text alone and does not touch the disk.
    const QString key = QDir::cleanPath(trimmed);
    // Read from the mount table only, so that a dead share cannot hold the caller.
    ProbeReply known{StorageProbeAnswer::failed, isNetworkLocation(trimmed), anchorOf(trimmed), std::nullopt};
    State& state = *shared;

    std::unique_lock lock(state.mutex);
    std::shared_ptr<Flight> flight;
    if (const auto it = state.flights.find(key); it != state.flights.end()) {
        flight = it->second;
        if (flight->gaveUp) {
            known.kind = StorageProbeAnswer::timedOut;
            known.message = QLatin1String(kStillWaitingMessage);
            return known;
        }
    } else {
        flight = std::make_shared<Flight>();
        try {
            // Started while the mutex is held: the worker blocks on its first lock until this
            // caller waits, so it cannot remove the flight before the line below has added it. If
            // the thread cannot be created, the map is left unchanged.
            std::thread(&State::runChild, shared, flight, key, trimmed, known).detach();
        } catch (const std::system_error& error) {
            known.message = QStringLiteral("The check could not start: ") + QString::fromLocal8Bit(error.what());
            return known;
        }
        state.flights.emplace(key, flight);
    }

    // With the default limit this is 6000 + 250 = 6250 ms, counted from the start of the child,
    // not from this call.
    const auto limit = state.options.timeLimit + kStopGrace;
    while (!flight->reply) {
        // Time spent in the queue does not count, so there is no deadline until the worker has a
        // place.
        if (!flight->started) {
            state.changed.wait(lock);
        } else if (state.changed.wait_until(lock, flight->startedAt + limit) == std::cv_status::timeout &&
                   !flight->reply) {
            break;
        }
    }
    // A `timedOut` reply from the runner falls through, so a killed child and a caller that ran
    // out of patience lead to the same callbacks.
    if (flight->reply && flight->reply->kind != StorageProbeAnswer::timedOut) return *flight->reply;

    // Set before the lock is released, so a probe that arrives during `onTimeout` is already told
    // to wait for the last check.
    flight->gaveUp = true;
    lock.unlock();
    if (onTimeout) onTimeout();
    lock.lock();
    if (onLateExit) {
        // The child may have ended while `onTimeout` ran. Its worker has then already collected
        // its callbacks, so this caller runs its own; otherwise the worker does. Either way it
        // comes after `onTimeout`.
        if (flight->ended) {
            lock.unlock();
            onLateExit();
        } else {
            flight->lateExits.push_back(std::move(onLateExit));
        }
    }
    known.kind = StorageProbeAnswer::timedOut;
    known.message = noAnswerText(state.options.timeLimit);
    return known;
}

QFuture<ProbeReply> StorageProber::probeLater(const QString& path, std::function<void()> onTimeout,
                                              std::function<void()> onLateExit) {
    auto promise = std::make_shared<QPromise<ProbeReply>>();
    QFuture<ProbeReply> future = promise->future();
    promise->start();
    try {
        // The waiting thread keeps the prober's state, which outlives the prober.
        std::thread([promise, state = state_, path, onTimeout = std::move(onTimeout),
                     onLateExit = std::move(onLateExit)] {
            promise->addResult(State::probe(state, path, onTimeout, onLateExit));
            promise->finish();
        }).detach();
    } catch (const std::system_error& error) {
        // No thread means nobody else would complete the promise, so the failure is delivered as a
        // finished reply.
        promise->addResult(
            ProbeReply{StorageProbeAnswer::failed, false, std::nullopt,
                       QStringLiteral("The check could not start: ") + QString::fromLocal8Bit(error.what())});
        promise->finish();
    }
    return future;
}

StorageProber& sharedStorageProber() {
    static StorageProber prober;
    return prober;
}

bool StorageProber::isWaiting(const QString& path) const {
    std::lock_guard lock(state_->mutex);
    const auto it = state_->flights.find(QDir::cleanPath(path.trimmed()));
    // A probe still within its time gives false; only a flight that was given up on and is still
    // in the map counts.
    return it != state_->flights.end() && it->second->gaveUp;
}

}  // namespace vlx
