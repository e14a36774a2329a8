#pragma once

#include "app/catalog/roots/root_screen_texts.h"

#include <QDialog>

class QPushButton;

namespace vlx {

enum class RootQuestionAnswer { none, second, primary };

// A question about a library root: its title and text, "Cancel", an optional
// second answer and the primary answer. Closing it any other way answers nothing.
class RootQuestionDialog : public QDialog {
    Q_OBJECT
public:
    explicit RootQuestionDialog(const RootQuestionText& question, QWidget* parent = nullptr);

    RootQuestionAnswer answer() const { return answer_; }
    QPushButton* cancelButton() const { return cancel_; }
    QPushButton* secondButton() const { return second_; }  // null without a second answer
    QPushButton* primaryButton() const { return primary_; }

private:
    void answerWith(RootQuestionAnswer answer);

    RootQuestionAnswer answer_ = RootQuestionAnswer::none;
    QPushButton* cancel_;
    QPushButton* second_ = nullptr;
    QPushButton* primary_;
};

// Opens the dialog and waits for its answer.
RootQuestionAnswer askRootQuestion(QWidget* parent, const RootQuestionText& question);

}  // namespace vlx
