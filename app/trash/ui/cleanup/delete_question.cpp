/*
 * Copies the texts of a ConfirmationText into the kit's ConfirmQuestion and leaves the tone and
 * the button at their defaults unless the text destroys something.
 */
#include "app/trash/ui/cleanup/delete_question.h"

namespace vlx {

ConfirmQuestion confirmQuestionOf(const ConfirmationText& text) {
    ConfirmQuestion question;
    question.title = text.title;
    question.text = text.body;
    question.accept = text.confirm;
    if (text.destroys) {
        question.tone = QuestionTone::warning;
        question.destructive = true;
    }
    return question;
}

}  // namespace vlx
