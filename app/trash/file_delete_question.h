#pragma once

#include <QString>

namespace vlx {

// A question with two answers: "Cancel" and `confirm`.
struct ConfirmationText {
    QString title;
    QString body;
    QString confirm;
    // `confirm` deletes something: it is asked with the warning look.
    bool destroys = false;
};

// The one question before a single file is deleted: "Move file to the trash?"
// with the trash on, "Delete file permanently?" with it off. The body names
// the file in double quotes, says where it goes and for how long, and ends
// with `note` (what else the delete does, such as "It is taken off this list.").
ConfirmationText fileDeleteQuestion(const QString& fileName, const QString& note, bool trashOn, int retentionDays);

}  // namespace vlx
