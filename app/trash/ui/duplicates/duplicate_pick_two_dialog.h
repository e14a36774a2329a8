#pragma once

#include "app/trash/duplicates/duplicate_card_texts.h"

#include <QDialog>

#include <vector>

class QCheckBox;
class QPushButton;

namespace vlx {

// "Pick two files to compare": one row per copy, largest first, the two
// largest ticked at the start; ticking a third unticks the earliest ticked.
// "Compare" is enabled only with exactly two ticked.
class DuplicatePickTwoDialog : public QDialog {
    Q_OBJECT
public:
    explicit DuplicatePickTwoDialog(const std::vector<DuplicateGroupMember>& copies, QWidget* parent = nullptr);

    // The two ticked copies in row order; empty unless exactly two are.
    std::vector<DuplicateGroupMember> pickedCopies() const;

private:
    void showTicks();

    std::vector<DuplicateGroupMember> copies_;
    PickTwoSelection selection_;
    std::vector<QCheckBox*> boxes_;
    QPushButton* compare_ = nullptr;
};

}  // namespace vlx
