#pragma once

#include "app/base/result.h"

#include <QFutureWatcher>
#include <QStringList>
#include <QWidget>

namespace vlx {

class SetupWizard;
class ShellContext;

// The Corvanta hub's body while the library has no roots and first-run
// setup never finished: the four setup steps, whose "Finish" adds the chosen
// folders, saves a tested server and stores the subtitle and backup choices.
// It neither marks onboarding completed nor leaves: the hub shows its pane
// once the first root exists, and with no folder added the wizard stays on
// its last step.
class CorvantaSetupWizard : public QWidget {
    Q_OBJECT
public:
    explicit CorvantaSetupWizard(ShellContext& shell, QWidget* parent = nullptr);
    ~CorvantaSetupWizard() override;

    SetupWizard* wizard() const { return wizard_; }

private:
    void finish();
    void onFinishDone(const Result<QStringList>& outcome);

    ShellContext& shell_;
    SetupWizard* wizard_;
    QFutureWatcher<Result<QStringList>> finishing_;
};

}  // namespace vlx
