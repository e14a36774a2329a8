/*
 * Lists the copies with a check box each and lets selection_ decide which boxes are ticked. A
 * click goes to the selection first; showTicks() then copies its state back into the boxes and the
 * Compare button, so a box can also lose its tick because another one was clicked. One row number
 * indexes copies_, boxes_ and the selection alike, so the three must keep the same order and
 * length.
 */
#include "app/trash/ui/duplicates/duplicate_pick_two_dialog.h"

#include "app/ui_kit/basic_controls.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace vlx {

using namespace Qt::StringLiterals;

// selection_ is sized from the member copies_, which works because copies_ is declared, and so
// initialised, before it.
DuplicatePickTwoDialog::DuplicatePickTwoDialog(const std::vector<DuplicateGroupMember>& copies, QWidget* parent)
    : QDialog(parent), copies_(copiesBySizeDescending(copies)), selection_(static_cast<int>(copies_.size())) {
    setWindowTitle(u"Pick two files to compare"_s);
    setObjectName(u"dup-pick-two"_s);
    auto* column = new QVBoxLayout(this);
    column->addWidget(toneLabel(u"Select exactly two."_s, 13, TextTone::Secondary));
    for (int row = 0; row < static_cast<int>(copies_.size()); ++row) {
        const DuplicateGroupMember& copy = copies_[static_cast<std::size_t>(row)];
        auto* line = new QHBoxLayout;
        auto* box = new QCheckBox;
        box->setObjectName(u"dup-pick-"_s + copy.path);
        // clicked is emitted for the user's clicks but not for setChecked(), so showTicks() can
        // set the boxes without coming back here.
        connect(box, &QCheckBox::clicked, this, [this, row](bool ticked) {
            selection_.setTicked(row, ticked);
            showTicks();
        });
        boxes_.push_back(box);
        line->addWidget(box, 0, Qt::AlignTop);
        auto* texts = new QVBoxLayout;
        texts->addWidget(toneLabel(copy.fileName, 13, TextTone::Primary, 600));
        texts->addWidget(toneLabel(pickTwoDetail(copy), 12, TextTone::Secondary));
        line->addLayout(texts, 1);
        column->addLayout(line);
    }
    auto* buttons = new QDialogButtonBox;
    buttons->addButton(u"Cancel"_s, QDialogButtonBox::RejectRole);
    compare_ = buttons->addButton(u"Compare"_s, QDialogButtonBox::AcceptRole);
    compare_->setObjectName(u"dup-pick-compare"_s);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    column->addWidget(buttons);
    // Needed once here so that the boxes and the Compare button show the selection's starting
    // state before any click.
    showTicks();
}

std::vector<DuplicateGroupMember> DuplicatePickTwoDialog::pickedCopies() const {
    std::vector<DuplicateGroupMember> picked;
    for (int row : selection_.pickedRows()) picked.push_back(copies_[static_cast<std::size_t>(row)]);
    return picked;
}

void DuplicatePickTwoDialog::showTicks() {
    for (std::size_t row = 0; row < boxes_.size(); ++row)
        boxes_[row]->setChecked(selection_.isTicked(static_cast<int>(row)));
    compare_->setEnabled(selection_.isComplete());
}

}  // namespace vlx
