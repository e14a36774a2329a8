/*
 * Lays out the title, text and buttons of a prepared question and records which button closed it.
 * Each button goes through answerWith; Escape or the window's close button bypasses it and leaves
 * the initial none in place. askRootQuestion blocks until the dialog closes and then reads that
 * answer.
 */
#include "app/catalog/ui/root_question_dialog.h"

#include "app/ui_kit/basic_controls.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace vlx {

RootQuestionDialog::RootQuestionDialog(const RootQuestionText& question, QWidget* parent)
    : QDialog(parent),
      cancel_(secondaryButton(question.cancelLabel)),
      primary_(new PrimaryButton(question.primaryLabel)) {
    setWindowTitle(question.title);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 18, 20, 16);
    column->setSpacing(12);
    column->addWidget(toneLabel(question.title, 16, TextTone::Primary, 600));
    QLabel* text = toneLabel(question.text, 13, TextTone::Secondary);
    text->setMaximumWidth(480);
    column->addWidget(text);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cancel_);
    connect(cancel_, &QPushButton::clicked, this, [this] { answerWith(RootQuestionAnswer::none); });
    // Without a second label no button is made and second_ stays null, so callers must check
    // secondButton() before using it.
    if (question.secondLabel) {
        second_ = secondaryButton(*question.secondLabel);
        buttons->addWidget(second_);
        connect(second_, &QPushButton::clicked, this, [this] { answerWith(RootQuestionAnswer::second); });
    }
    buttons->addWidget(primary_);
    connect(primary_, &QPushButton::clicked, this, [this] { answerWith(RootQuestionAnswer::primary); });
    column->addLayout(buttons);
    // A key pressed by habit must not remove anything.
    cancel_->setDefault(true);
    cancel_->setFocus();
}

// The answer is stored first, because accept and reject end exec and notify listeners, who may
// read it at once.
void RootQuestionDialog::answerWith(RootQuestionAnswer answer) {
    answer_ = answer;
    if (answer == RootQuestionAnswer::none) {
        reject();
    } else {
        accept();
    }
}

RootQuestionAnswer askRootQuestion(QWidget* parent, const RootQuestionText& question) {
    RootQuestionDialog dialog(question, parent);
    dialog.exec();
    return dialog.answer();
}

}  // namespace vlx
