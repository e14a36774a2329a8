#pragma once

#include "app/shell/first_run_setup.h"
#include "app/shell/ui/setup_server_step.h"
#include "app/shell/ui/setup_steps.h"

#include <QWidget>

class QLabel;
class QPushButton;
class QStackedWidget;

namespace vlx {

class ProgressRing;

// One item of the wizard's step strip: a numbered circle (a check mark once
// passed) and the step's name.
class StepStripItem : public QWidget {
    Q_OBJECT
public:
    enum class State { Earlier, Current, Later };

    StepStripItem(int index, const QString& name, QWidget* parent = nullptr);
    void setState(State state);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void restyle();

    int index_;
    State state_ = State::Later;
    QLabel* name_;
};

// The four-step setup wizard: the step strip, the step bodies ("Media
// location", "Media Servers", "Subtitles", "Backups") and the buttons "Back"
// (from the second step on) and "Next", which reads "Finish" on the last step
// and asks for the finish. While busy "Next" is disabled and a progress ring
// turns beside it.
class SetupWizard : public QWidget {
    Q_OBJECT
public:
    static constexpr int kStepCount = 4;

    explicit SetupWizard(SetupFolderQuestions questions, SetupWizardChoices initial = {},
                         SetupServerStepServices servers = {}, QWidget* parent = nullptr);

    int step() const { return step_; }
    const SetupWizardChoices& choices() const { return choices_; }
    void setBusy(bool busy);
    bool busy() const { return busy_; }

    void next();
    void back();

    QPushButton* nextButton() const { return next_; }
    QPushButton* backButton() const { return back_; }
    QWidget* stepBody(int index) const;

Q_SIGNALS:
    void finishRequested();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void showStep();

    SetupWizardChoices choices_;
    int step_ = 0;
    bool busy_ = false;
    QList<StepStripItem*> strip_;
    QStackedWidget* pages_;
    QPushButton* back_;
    QPushButton* next_;
    ProgressRing* ring_;
};

}  // namespace vlx
