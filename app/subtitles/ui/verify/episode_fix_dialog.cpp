/*
 * Asks the user to confirm an episode rename and reduces the answer to yes or no. The constructor
 * lays out the lines it is given and ties the buttons to accept and reject; askEpisodeFix runs the
 * dialog and counts only accept as yes.
 */
#include "app/subtitles/ui/verify/episode_fix_dialog.h"

#include "app/ui_kit/basic_controls.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace vlx {

// Both buttons are made without a parent; they become children of the dialog when their row is
// added to the column, and are deleted with it.
EpisodeFixDialog::EpisodeFixDialog(const EpisodeFixConfirmation& lines, QWidget* parent)
    : QDialog(parent),
      rename_(new PrimaryButton(QStringLiteral("Rename"))),
      cancel_(secondaryButton(QStringLiteral("Cancel"))) {
    setObjectName(QStringLiteral("episodeFixDialog"));
    setWindowTitle(QStringLiteral("Rename to correct episode"));
    setMaximumSize(368, 756);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 18, 20, 16);
    column->setSpacing(10);
    column->addWidget(toneLabel(QStringLiteral("Rename to correct episode"), 15, TextTone::Primary, 600));
    QLabel* current = toneLabel(lines.current, 13, TextTone::Secondary);
    current->setObjectName(QStringLiteral("episodeFixCurrent"));
    column->addWidget(current);
    QLabel* corrected = toneLabel(lines.corrected, 13, TextTone::Primary, 700);
    corrected->setObjectName(QStringLiteral("episodeFixCorrected"));
    column->addWidget(corrected);
    QLabel* transition = toneLabel(lines.transition, 13, TextTone::Accent, 600);
    transition->setObjectName(QStringLiteral("episodeFixTransition"));
    column->addWidget(transition);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    cancel_->setObjectName(QStringLiteral("episodeFixCancel"));
    rename_->setObjectName(QStringLiteral("episodeFixRename"));
    // Return must not rename by accident: only a press of "Rename" says yes.
    cancel_->setAutoDefault(false);
    // Push buttons in a QDialog are auto-default unless told otherwise, so both have to be
    // switched off: with only one off, Return would press the other.
    rename_->setAutoDefault(false);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    connect(rename_, &QPushButton::clicked, this, &QDialog::accept);
    buttons->addWidget(cancel_);
    buttons->addWidget(rename_);
    column->addLayout(buttons);
}

bool askEpisodeFix(QWidget* parent, const EpisodeFixConfirmation& lines) {
    // On the heap: a screen that goes away under the question takes the dialog with it.
    QPointer<EpisodeFixDialog> dialog = new EpisodeFixDialog(lines, parent);
    const int answer = dialog->exec();
    // The pointer turns null if the parent was destroyed while exec() was waiting. The dialog is
    // then already deleted, and the question counts as answered with no.
    if (!dialog) return false;
    // exec() only hides the dialog when it closes. Without this, each question would leave one
    // more hidden child on the parent.
    delete dialog;
    return answer == QDialog::Accepted;
}

}  // namespace vlx
