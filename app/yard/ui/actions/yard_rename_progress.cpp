/*
 * Mirrors a rename run in a small bar: redraw() copies the run's progress from the Yard state into
 * the widgets after either of two signals and shows the bar just while a run is on. "Stop" passes
 * the request to the run and remembers it in stopping_, which keeps the button disabled until the
 * state reports that no run is on. The constructor draws once, so a bar created during a run shows
 * that run.
 */
#include "app/yard/ui/actions/yard_rename_progress.h"

#include "app/ui_kit/basic_controls.h"
#include "app/yard/actions/yard_action_texts.h"
#include "app/yard/batch/batch_rename_run.h"
#include "app/yard/switching_yard_state.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

namespace vlx {

YardRenameProgress::YardRenameProgress(SwitchingYardState& state, BatchRenameRun& run, QWidget* parent)
    : QWidget(parent), state_(state), run_(run) {
    setObjectName(QStringLiteral("yard-rename-progress"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 6, 12, 6);
    text_ = toneLabel({}, 13, TextTone::Secondary, 400, this);
    text_->setObjectName(QStringLiteral("yard-rename-progress-text"));
    bar_ = new QProgressBar(this);
    bar_->setTextVisible(false);
    bar_->setMaximumWidth(200);
    stop_ = secondaryButton(QStringLiteral("Stop"), this);
    stop_->setObjectName(QStringLiteral("yard-rename-stop"));
    row->addWidget(text_, 1);
    row->addWidget(bar_);
    row->addWidget(stop_);
    connect(stop_, &QPushButton::clicked, this, &YardRenameProgress::stop);
    connect(&state_, &SwitchingYardState::renamingChanged, this, &YardRenameProgress::redraw);
    connect(&state_, &SwitchingYardState::renameProgressChanged, this, &YardRenameProgress::redraw);
    redraw();
}

void YardRenameProgress::stop() {
    stopping_ = true;
    run_.requestStop();
    redraw();
}

void YardRenameProgress::redraw() {
    const bool renaming = state_.isRenaming();
    // The next run starts with its own "Stop".
    if (!renaming) stopping_ = false;
    const RenameProgress progress = state_.renameProgress();
    text_->setText(renameProgressText(progress));
    // A range of 0 to 0 makes a QProgressBar show its busy animation, so a total of 0 becomes a
    // range of 0 to 1.
    bar_->setRange(0, std::max(progress.total, 1));
    bar_->setValue(progress.current);
    stop_->setText(stopping_ ? QStringLiteral("Stopping after this file…") : QStringLiteral("Stop"));
    stop_->setEnabled(!stopping_);
    setVisible(renaming);
}

}  // namespace vlx
