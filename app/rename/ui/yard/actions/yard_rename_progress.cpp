#include "app/rename/ui/yard/actions/yard_rename_progress.h"

#include "app/rename/yard/actions/yard_action_texts.h"
#include "app/rename/yard/switching_yard_state.h"
#include "app/ui_kit/basic_controls.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>

namespace vlx {

YardRenameProgress::YardRenameProgress(SwitchingYardState& state, QWidget* parent) : QWidget(parent), state_(state) {
    setObjectName(QStringLiteral("yard-rename-progress"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 6, 12, 6);
    text_ = toneLabel({}, 13, TextTone::Secondary, 400, this);
    text_->setObjectName(QStringLiteral("yard-rename-progress-text"));
    bar_ = new QProgressBar(this);
    bar_->setTextVisible(false);
    bar_->setMaximumWidth(200);
    row->addWidget(text_, 1);
    row->addWidget(bar_);
    connect(&state_, &SwitchingYardState::renamingChanged, this, &YardRenameProgress::redraw);
    connect(&state_, &SwitchingYardState::renameProgressChanged, this, &YardRenameProgress::redraw);
    redraw();
}

void YardRenameProgress::redraw() {
    const RenameProgress progress = state_.renameProgress();
    text_->setText(renameProgressText(progress));
    bar_->setRange(0, std::max(progress.total, 1));
    bar_->setValue(progress.current);
    setVisible(state_.isRenaming());
}

}  // namespace vlx
