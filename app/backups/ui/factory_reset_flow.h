#pragma once

#include "app/backups/app_data_sweep.h"

#include <QString>

#include <functional>

class QWidget;

namespace vlx {

// What the factory reset does beyond its own dialogs. Start-up installs the
// program's steps (installFactoryResetSteps); tests pass their own.
struct FactoryResetSteps {
    // Asks for the PIN or password (passes at once when no lock is set);
    // true only for a confirmed credential. Shows its own refusal, titled
    // `refusalTitle`.
    std::function<bool(QWidget* screen, const QString& action, const QString& refusalTitle)> confirmCredential;
    // Asks the page stack to close its top page (the one holding `screen`) if
    // it may; returns once done.
    std::function<void(QWidget* screen)> closeTopPage;
    // The rest runs on a worker thread, in this order, each awaited: the
    // audit entry "factory_reset" with the kind, the database close, the
    // sweep (its result), then, on the UI thread, the end of the process.
    std::function<void(const QString& kind)> recordAudit;
    std::function<void()> closeDatabase;
    std::function<bool(FactoryResetReason reason)> resetAppData;
    std::function<void(int exitCode)> endProcess;

    // The two questions; the real dialogs unless a test answers them.
    std::function<bool(QWidget* screen, const QString& leadText)> askFactoryReset;
    std::function<bool(QWidget* screen)> confirmFactoryReset;

    // Every step the reset needs is there (the questions default to the dialogs).
    bool complete() const;
};

struct FactoryResetOptions {
    // Ask for the PIN or password first.
    bool requirePin = true;
    // The kind written into the audit entry.
    QString auditKind = QStringLiteral("full");
    // Runs on the worker after the questions and before anything is erased
    // (the lock screen clears the wrong-attempt counters there).
    std::function<void()> beforeReset;
    // Shown above the standard explanation.
    QString leadText;
};

// The user's road to a factory reset: the credential (when asked for), the
// explanation, the typed confirmation, then the reset and the end of the
// process, whatever the sweep reported (the next start finishes it). Ends
// with false, touching nothing, on any refusal, when `screen` goes away
// during a question, or when a step is missing. True once the reset has
// begun: every window is disabled from then on and the process ends when the
// sweep is done.
bool factoryReset(QWidget* screen, const FactoryResetSteps& steps, FactoryResetOptions options = {});

// The same with the steps start-up installed.
bool factoryReset(QWidget* screen, FactoryResetOptions options = {});

// The options of the lock screen's way out for a forgotten PIN or password:
// no credential, the kind "emergency", its lead text and `clearAttemptCounters`
// before the erase.
FactoryResetOptions forgottenCredentialResetOptions(std::function<void()> clearAttemptCounters);

// Installs the program's steps (on the UI thread, at start-up).
void installFactoryResetSteps(FactoryResetSteps steps);

}  // namespace vlx
