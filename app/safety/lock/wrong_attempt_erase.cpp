#include "app/safety/lock/wrong_attempt_erase.h"

#include "app/core/process_hooks.h"

#include <QCoreApplication>
#include <QDebug>
#include <QThread>

namespace vlx {

namespace {

void runRegisteredEraseHook() {
    const auto hook = processHooks().eraseHook;
    if (!hook) {
        qWarning().noquote() << "PinService: no erase is registered; nothing was erased";
        return;
    }
    hook();
}

}  // namespace

WrongAttemptCounters::EraseAction eraseThroughProcessHook() {
    return [] {
        QCoreApplication* app = QCoreApplication::instance();
        if (app == nullptr || QThread::currentThread() == app->thread()) {
            runRegisteredEraseHook();
            return;
        }
        QMetaObject::invokeMethod(app, &runRegisteredEraseHook, Qt::BlockingQueuedConnection);
    };
}

}  // namespace vlx
