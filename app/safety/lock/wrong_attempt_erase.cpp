#include "app/safety/lock/wrong_attempt_erase.h"

#include "app/backups/factory_reset_service.h"
#include "app/core/process_hooks.h"
#include "app/db/library_database.h"

#include <QCoreApplication>
#include <QDebug>
#include <QThread>

#include <cstdio>

#include <unistd.h>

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

void eraseAppDataAfterWrongAttempts(WrongAttemptEraseSteps steps) {
    if (!steps.resetAppData) steps.resetAppData = [](FactoryResetReason reason) { return resetAppData(reason); };
    if (!steps.endProcess) {
        // Nothing of this run may write again: the sweep has flushed what it
        // cleared, and the close sequence would store state into the emptied folder.
        steps.endProcess = [](int code) {
            std::fflush(nullptr);
            ::_exit(code);
        };
    }
    const std::shared_ptr<LibraryDatabase> database = steps.openDatabase ? steps.openDatabase() : nullptr;
    if (database) {
        if (const auto closed = closeLibraryDatabase(database); !closed) {
            qWarning().noquote()
                << QStringLiteral("erase: database close failed (%1); the sweep retries").arg(closed.error().message);
        }
    }
    steps.resetAppData(FactoryResetReason::wrongAttempts);
    steps.endProcess(0);
}

}  // namespace vlx
