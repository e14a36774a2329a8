#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>

#include "app/base/result.h"

namespace vlx {

class Clock;
class SettingsStore;

// True unless "eula_accepted" is on with "eula_accepted_version" at least 1.
bool eulaAcceptanceNeeded(const SettingsStore& settings);

// Records the user's agreement: "eula_accepted" on, "eula_accepted_version" 1
// when the stored version is below 1, and "eula_accepted_at" (UTC) only when
// the agreement was not already accepted. A failed write reaches the caller.
Result<void> recordAgreementAccepted(SettingsStore& settings, const Clock& clock);

// ISO 8601 in UTC with milliseconds (and microseconds when not zero) and "Z".
QString agreementTimestamp(const QDateTime& moment);

// Which start screen the window shows.
enum class FirstScreen { Agreement, Onboarding, Home };

// The state behind the first-screen gate: the agreement and onboarding
// look-ups (read again on refresh), the screen they select, and the marks that
// keep the home shell's start-up tasks to once per gate.
class FirstScreenGateState : public QObject {
    Q_OBJECT
public:
    FirstScreenGateState(SettingsStore& settings, const Clock& clock, QObject* parent = nullptr);

    FirstScreen screen() const;

    // Read the look-ups again; `changed` follows when the screen may differ.
    void refreshAgreement();
    void refreshOnboarding();

    Result<void> acceptAgreement();

    // True the first time only: the home shell's start-up tasks are scheduled
    // once per gate, however often the home shell is shown again.
    bool takeStartupTasks();

Q_SIGNALS:
    void changed();

private:
    SettingsStore& settings_;
    const Clock& clock_;
    bool agreementNeeded_ = true;
    bool onboardingCompleted_ = false;
    bool startupTasksScheduled_ = false;
};

}  // namespace vlx
