#pragma once

#include "app/catalog/scan/scan_storage.h"
#include "app/core/child_processes.h"
#include "app/core/clock.h"

#include <QFuture>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace vlx {

// What one probe of a folder found out.
struct ProbeReply {
    StorageProbeAnswer kind = StorageProbeAnswer::failed;
    bool onNetwork = false;
    std::optional<QString> anchor;   // the mount folder whose absence means the whole drive is gone
    std::optional<QString> message;  // plain words for the user, or the system's error text

    bool operator==(const ProbeReply&) const = default;
};

// The kinds of error a folder listing can fail with.
enum class FileErrorKind { notFound, denied, deviceGone, network, other };

// The kind of an errno value; no value is `other`.
FileErrorKind classifyFileError(std::optional<int> errorCode);

// The reply a probe that has no answer yet gives while the last probe of the
// same folder is still stuck.
inline constexpr auto kStillWaitingMessage = "Still waiting for an answer from the last check.";

// The probe program's file name; it lives beside the application.
inline constexpr auto kStorageProbeProgramName = "vlx-storage-probe";

// The probe program beside the running application.
QString storageProbeProgram();

// Runs probes of folders, each in a child process of its own, so that a folder
// on a dead network share or a failing disk blocks only that child. A probe
// gets its answer within the time limit (6 s) of the child's start; a child
// that has not answered by then is killed. At most 8 children run at once;
// further probes wait for a free place. While a killed child has not yet ended
// (a process stuck inside the kernel ends only when its call returns), a new
// probe of the same folder starts no second child: it answers `timedOut` with
// kStillWaitingMessage at once. A probe of a folder that is being probed joins
// the running one.
//
// Every probe call is safe from any thread; the blocking `probe` must not be
// called on the UI thread. The prober may be destroyed while children run:
// their workers keep what they need.
class StorageProber {
public:
    struct Options {
        QString program = storageProbeProgram();
        std::chrono::milliseconds timeLimit{6000};
        int maxAtOnce = 8;
        // Makes each child sleep this long before it lists the folder; zero in
        // the application.
        std::chrono::milliseconds childDelay{0};
        ChildProcesses* registry = &ChildProcesses::instance();
        // The clock the children's time limit is measured on.
        const Clock* clock = &SystemClock::instance();
    };

    StorageProber();
    explicit StorageProber(Options options);
    ~StorageProber();
    StorageProber(const StorageProber&) = delete;
    StorageProber& operator=(const StorageProber&) = delete;

    // Probes `path` and waits for the answer; never fails, every failure is a
    // reply. `onTimeout` runs when this call stops waiting for a child;
    // `onLateExit` runs, on the child's worker thread, once that child has
    // finally ended.
    ProbeReply probe(const QString& path, std::function<void()> onTimeout = {}, std::function<void()> onLateExit = {});

    // The same, without blocking the caller: the reply arrives in the future.
    QFuture<ProbeReply> probeLater(const QString& path, std::function<void()> onTimeout = {},
                                   std::function<void()> onLateExit = {});

    // Whether a killed probe of `path` has not ended yet.
    bool isWaiting(const QString& path) const;

private:
    struct State;
    std::shared_ptr<State> state_;
};

// The prober the application shares, so that no two callers probe one folder
// at once and a folder stuck in one caller's probe is not probed by another.
StorageProber& sharedStorageProber();

}  // namespace vlx
