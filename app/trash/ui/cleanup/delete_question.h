#pragma once

#include "app/trash/file_delete_question.h"
#include "app/ui_kit/confirm_question.h"

namespace vlx {

// The kit's question for `text`: one that deletes has the warning look and
// the danger button, so every delete of this area is asked alike.
ConfirmQuestion confirmQuestionOf(const ConfirmationText& text);

}  // namespace vlx
