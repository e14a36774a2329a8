#pragma once

#include <QString>
#include <QtGlobal>

#include "app/base/result.h"

class QProcess;

namespace vlx::platform {

// Sets a child process up, before it is started, so that it ends with this
// process: the child leads its own process group (so one signal reaches every
// program it starts in turn) and asks the kernel to SIGKILL it when its parent
// dies. When this process has already died by the time the child runs its
// set-up, the child exits at once instead of running as an orphan.
//
// The kernel sends that signal when the *thread* that started the child ends,
// not only when the whole process ends. Start such children from a thread that
// outlives them: the UI thread, or a worker that waits for them synchronously.
//
// Only the direct child is bound this way; programs it starts itself die with
// it only through a kill of its process group.
void bindChildToParentLifetime(QProcess& process);

enum class StopSignal { Terminate, Kill };

struct SignalFailure {
    bool processGone = false;  // neither the group nor the process exists any more
    QString message;
};

// Sends SIGTERM or SIGKILL to the process group led by `pid` and to `pid`
// itself (a child that has not yet run its set-up has no group of its own).
// Succeeds when either signal was delivered.
Result<void, SignalFailure> signalProcessTree(qint64 pid, StopSignal signal);

}  // namespace vlx::platform
