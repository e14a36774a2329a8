#pragma once

#include <QFuture>
#include <QString>
#include <QStringList>

#include "app/core/media_tool_input.h"
#include "app/base/result.h"

#include <chrono>
#include <stop_token>
#include <utility>
#include <vector>

class QThreadPool;

namespace vlx {

class ProcessRunner;

// What one short run of an FFmpeg tool gave.
struct ProbeResult {
    // The tool's exit code; kProbeTimedOutExitCode when it ran past its limit.
    int exitCode = 0;
    // Each stream decoded as UTF-8, malformed bytes replaced. After a time-out
    // the error text is exactly kProbeTimedOutText and what the tool wrote
    // there is dropped; the output text holds what was collected.
    QString standardOutput;
    QString standardError;

    bool timedOut() const;
};

inline constexpr int kProbeTimedOutExitCode = 124;
inline constexpr auto kProbeTimedOutText = "timeout";
inline constexpr std::chrono::seconds kProbeTimeLimit{30};

// Runs one short invocation of a tool (ffprobe in practice) directly, not
// through a shell, on the calling worker thread, and waits for it: at most
// `timeLimit`, after which it is killed. The child is registered so that the
// close sequence ends it. Fails only when the program cannot be started, or
// when `stop` is requested (the tool is then killed); a tool that dies on a
// signal gives exit code -1. `extraEnvironment` is set for the tool on top of
// the application's environment.
Result<ProbeResult> runProbeNow(const ProcessRunner& runner, const QString& executable,
                                               const QStringList& arguments,
                                               std::chrono::milliseconds timeLimit = kProbeTimeLimit,
                                               std::stop_token stop = {},
                                               std::vector<std::pair<QString, QString>> extraEnvironment = {});

// The same on a worker of the probe pool, so the UI thread never waits. Probes
// share no state and any number may run at once.
QFuture<Result<ProbeResult>> runProbe(const QString& executable, const QStringList& arguments,
                                                     std::chrono::milliseconds timeLimit = kProbeTimeLimit);

// The pool that runs probes and tool look-ups: large, apart from the global
// pool, so slow probes never hold up other background work or each other.
QThreadPool& probeThreadPool();

}  // namespace vlx
