/*
 * Builds the question's widgets from one prepared set of texts and turns the button pressed into
 * an optional answer. The three buttons go through answerWith, which stores the answer before it
 * closes the dialog, so a caller can read answer() once the dialog has finished. Escape or the
 * window's close button reaches QDialog's own reject without passing through there; the answer
 * then stays empty, the same as for Cancel.
 */
#include "app/catalog/ui/remove_or_delete_dialog.h"

#include "app/ui_kit/basic_controls.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace vlx {

namespace {

constexpr int kRemoveDialogMaxWidth = 520;

// Hands the same label back, so a label can be made, named and added to the layout in one
// expression. The object name is for lookup, as with findChild, and is not shown.
QLabel* named(QLabel* label, const char* key) {
    label->setObjectName(QLatin1String(key));
    return label;
}

}  // namespace

// The initialiser list reads the button and box labels from texts_, which works because texts_ is
// declared before those members; declared after them, it would be read before it exists. A day
// count of 0 still sets trash_, as the test is whether there is a count at all.
RemoveOrDeleteDialog::RemoveOrDeleteDialog(const RemoveOrDeleteSubject& subject, std::optional<int> trashDays,
                                           QWidget* parent)
    : QDialog(parent),
      texts_(removeOrDeleteTexts(subject, trashDays)),
      trash_(trashDays.has_value()),
      keepOut_(new QCheckBox(texts_.keepOutLabel)),
      cancel_(secondaryButton(QStringLiteral("Cancel"))),
      remove_(secondaryButton(texts_.removeButton(false))),
      delete_(new PrimaryButton(texts_.deleteButton)) {
    setWindowTitle(texts_.title);
    setMaximumWidth(kRemoveDialogMaxWidth);
    keepOut_->setObjectName(QStringLiteral("remove-or-delete-keep-out"));
    cancel_->setObjectName(QStringLiteral("remove-or-delete-cancel"));
    remove_->setObjectName(QStringLiteral("remove-or-delete-remove"));
    delete_->setObjectName(QStringLiteral("remove-or-delete-delete"));

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 18, 20, 16);
    column->setSpacing(10);
    column->addWidget(named(toneLabel(texts_.title, 16, TextTone::Primary, 600), "remove-or-delete-title"));
    if (!texts_.quotedName.isEmpty()) {
        column->addWidget(named(toneLabel(texts_.quotedName, 13, TextTone::Primary), "remove-or-delete-name"));
    }
    column->addWidget(toneLabel(texts_.removeHeading, 13, TextTone::Primary, 600));
    column->addWidget(named(toneLabel(texts_.removeText, 13, TextTone::Secondary), "remove-or-delete-remove-text"));
    column->addWidget(keepOut_);
    column->addWidget(named(toneLabel(texts_.scansSkipText, 12, TextTone::Secondary), "remove-or-delete-scans-skip"));
    column->addSpacing(6);
    column->addWidget(
        named(toneLabel(texts_.deleteHeading, 13, TextTone::Primary, 600), "remove-or-delete-delete-heading"));
    column->addWidget(named(toneLabel(texts_.deleteText, 13, TextTone::Secondary), "remove-or-delete-delete-text"));

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cancel_);
    buttons->addWidget(remove_);
    buttons->addWidget(delete_);
    column->addLayout(buttons);

    // The button starts with removeButton(false), which matches the unticked box, and follows each
    // toggle from then on.
    connect(keepOut_, &QCheckBox::toggled, this, [this](bool on) { remove_->setText(texts_.removeButton(on)); });
    connect(cancel_, &QPushButton::clicked, this, [this] { answerWith(std::nullopt); });
    connect(remove_, &QPushButton::clicked, this, [this] {
        answerWith(RemoveOrDeleteAnswer{RemoveOrDeleteChoice::removeFromLibrary, LibraryDeleteMode::entriesOnly,
                                        keepOut_->isChecked()});
    });
    // The tick box concerns removals, so a delete sends false for it even when it is ticked. With
    // trashDays of 30 the mode is trash; with no days it is permanent.
    connect(delete_, &QPushButton::clicked, this, [this] {
        answerWith(RemoveOrDeleteAnswer{RemoveOrDeleteChoice::deleteFile,
                                        trash_ ? LibraryDeleteMode::trash : LibraryDeleteMode::permanent, false});
    });
    // A key pressed by habit must not remove or delete anything.
    cancel_->setDefault(true);
    // The default button answers Enter; having the focus as well makes Space press Cancel.
    cancel_->setFocus();
}

void RemoveOrDeleteDialog::answerWith(std::optional<RemoveOrDeleteAnswer> answer) {
    answer_ = answer;
    if (answer) {
        accept();
    } else {
        reject();
    }
}

}  // namespace vlx
