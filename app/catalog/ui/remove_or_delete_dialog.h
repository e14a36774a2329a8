#pragma once

#include "app/catalog/library_delete_notices.h"
#include "app/catalog/roots/remove_or_delete_texts.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QPushButton;

namespace vlx {

// What the remove-or-delete question answered.
enum class RemoveOrDeleteChoice { removeFromLibrary, deleteFile };
struct RemoveOrDeleteAnswer {
    RemoveOrDeleteChoice choice = RemoveOrDeleteChoice::removeFromLibrary;
    // For a delete: trash when the trash was on as the question opened, else
    // permanent (it only words the notices); entriesOnly for a removal.
    LibraryDeleteMode mode = LibraryDeleteMode::entriesOnly;
    bool keepOutOfScans = false;  // for a removal: the tick box
};

// Asks whether entries leave only the library (their files stay, optionally
// kept out of later scans) or their files are deleted: to the trash for
// `trashDays` days, or for good when the trash is off (no days). "Cancel" or
// closing it answers nothing.
class RemoveOrDeleteDialog : public QDialog {
    Q_OBJECT
public:
    RemoveOrDeleteDialog(const RemoveOrDeleteSubject& subject, std::optional<int> trashDays, QWidget* parent = nullptr);

    std::optional<RemoveOrDeleteAnswer> answer() const { return answer_; }
    const RemoveOrDeleteTexts& texts() const { return texts_; }
    QPushButton* cancelButton() const { return cancel_; }
    QPushButton* removeButton() const { return remove_; }
    QPushButton* deleteButton() const { return delete_; }
    QCheckBox* keepOutBox() const { return keepOut_; }

private:
    void answerWith(std::optional<RemoveOrDeleteAnswer> answer);

    RemoveOrDeleteTexts texts_;
    bool trash_;
    std::optional<RemoveOrDeleteAnswer> answer_;
    QCheckBox* keepOut_;
    QPushButton* cancel_;
    QPushButton* remove_;
    QPushButton* delete_;
};

}  // namespace vlx
