/*
 * Shows the scan exclusions held by ScanExclusionsState and passes the user's additions and
 * removals on to it. The section does not edit its rows itself: it asks the state for a change,
 * and the state's entriesChanged signal rebuilds the list from its entries. The outcome comes back
 * apart from that, through addFinished and removeFinished, which show the notices. A removal first
 * goes through RemoveExclusionDialog.
 */
#include "app/catalog/ui/scan_exclusions_section.h"

#include "app/catalog/ui/scan_exclusion_row.h"
#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/list_rows.h"
#include "app/ui_kit/notices.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace vlx {
namespace {

// The notice goes to the host found for the given widget. longContent is set because these texts
// can run to several sentences.
void showNotice(QWidget* context, NoticeSeverity severity, const QString& title, const QString& text) {
    NoticeSpec spec;
    spec.title = title;
    spec.content = toneLabel(text, 12, TextTone::Primary);
    spec.severity = severity;
    spec.longContent = true;
    spec.closable = true;
    NoticeHost::of(context)->show(spec);
}

}  // namespace

// Accepting means remove. The dialog changes nothing itself; whoever opens it acts on the accepted
// signal.
RemoveExclusionDialog::RemoveExclusionDialog(const ScanExclusionEntry& entry, QWidget* parent)
    : QDialog(parent), cancel_(secondaryButton(QStringLiteral("Cancel"))) {
    setWindowTitle(QStringLiteral("Remove exclusion?"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 18, 20, 16);
    column->setSpacing(12);
    column->addWidget(toneLabel(QStringLiteral("Remove exclusion?"), 16, TextTone::Primary, 600));
    QLabel* text = toneLabel(removeExclusionQuestion(entry), 13, TextTone::Secondary);
    text->setMaximumWidth(440);
    column->addWidget(text);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    remove_ = new DangerButton(QStringLiteral("Remove"), [this] { accept(); });
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(cancel_);
    buttons->addWidget(remove_);
    column->addLayout(buttons);
    // Focus starts on Cancel, so Space pressed by habit does not remove the entry.
    cancel_->setFocus();
}

// The section keeps a reference to the state, which must outlive it.
ScanExclusionsSection::ScanExclusionsSection(ScanExclusionsState& state, QWidget* parent)
    : QWidget(parent),
      state_(state),
      list_(new QWidget),
      rows_(new QVBoxLayout(list_)),
      input_(new QLineEdit),
      add_(secondaryButton(QStringLiteral("Add"))) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    column->addWidget(toneLabel(QStringLiteral("Scan exclusions"), 16, TextTone::Primary, 600));
    column->addWidget(toneLabel(
        QStringLiteral("Files and folders matching these are skipped by library scans. \"Remove and ignore\" lists the "
                       "file, or a show's folder, here so it stays out; each entry says which it is and when it was "
                       "added. Take one off this list and the next scan brings it back. A plain \"Remove from "
                       "library\" adds nothing here. Folders that hold no one's media (trash folders, .git, "
                       "node_modules, .cache and the like) are always skipped."),
        12, TextTone::Secondary));
    rows_->setContentsMargins(0, 0, 0, 0);
    rows_->setSpacing(2);
    column->addWidget(list_);
    auto* inputRow = new QHBoxLayout;
    input_->setPlaceholderText(QStringLiteral("Path or keyword to exclude (e.g. Downloads, .cache)"));
    inputRow->addWidget(input_, 1);
    inputRow->addWidget(add_);
    column->addLayout(inputRow);

    connect(add_, &QPushButton::clicked, this, &ScanExclusionsSection::addTypedExclusion);
    connect(input_, &QLineEdit::returnPressed, this, &ScanExclusionsSection::addTypedExclusion);
    // These connections come before reload, so that a change it reports reaches the section.
    connect(&state_, &ScanExclusionsState::entriesChanged, this, &ScanExclusionsSection::rebuildRows);
    connect(&state_, &ScanExclusionsState::addFinished, this, &ScanExclusionsSection::onAddFinished);
    connect(&state_, &ScanExclusionsState::removeFinished, this, &ScanExclusionsSection::onRemoveFinished);
    // Shows the entries the state already holds; the reload after it can bring newer ones through
    // entriesChanged.
    rebuildRows();
    state_.reload();
}

// The rows are found as direct children of list_, so there is no second list to keep in step. This
// relies on rebuildRows giving each row list_ as its parent.
QList<ScanExclusionRow*> ScanExclusionsSection::rows() const {
    return list_->findChildren<ScanExclusionRow*>(Qt::FindDirectChildrenOnly);
}

// The text is passed on as typed, and the input is not cleared until onAddFinished knows the
// outcome.
void ScanExclusionsSection::addTypedExclusion() {
    state_.addTyped(input_->text());
}

// open() returns at once, so the dialog is made on the heap and deletes itself on closing. As a
// child of the section it also goes away with it.
void ScanExclusionsSection::askToRemove(const ScanExclusionEntry& entry) {
    auto* dialog = new RemoveExclusionDialog(entry, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // The entry is copied into the callback because the list may be rebuilt, and the row that
    // asked deleted, while the dialog is open.
    connect(dialog, &QDialog::accepted, this, [this, entry] { state_.remove(entry); });
    dialog->open();
}

void ScanExclusionsSection::rebuildRows() {
    // Deleted at once and not with deleteLater, since rows() would still find the old rows until
    // the event loop ran. Deleting a widget also takes it out of its layout.
    for (ScanExclusionRow* row : rows()) delete row;
    for (const ScanExclusionEntry& entry : state_.entries()) {
        rows_->addWidget(new ScanExclusionRow(
            entry, [this, entry] { askToRemove(entry); }, list_));
    }
    // An empty list takes no space and says nothing.
    list_->setVisible(!state_.entries().empty());
}

// With "Downloads" typed, Added clears the input and shows the success notice. AlreadyListed
// leaves "Downloads" in the input so it can be edited.
void ScanExclusionsSection::onAddFinished(TypedExclusionOutcome outcome, const ScanExclusionEntry& entry) {
    // NotSaved clears the input too, because the entry is on the list even though the settings
    // were not written. This comes before the visibility check, so a hidden section is not left
    // with old text.
    if (outcome != TypedExclusionOutcome::AlreadyListed) input_->clear();
    // A hidden section stays quiet; its rows are still kept up to date through entriesChanged.
    if (!isVisible()) return;
    switch (outcome) {
        case TypedExclusionOutcome::Added:
            showNotice(this, NoticeSeverity::Success, QStringLiteral("Exclusion added"), exclusionAddedText(entry));
            return;
        case TypedExclusionOutcome::AlreadyListed:
            showNotice(this, NoticeSeverity::Warning, QStringLiteral("Already on the list"),
                       QStringLiteral("That exclusion is already listed."));
            return;
        case TypedExclusionOutcome::NotSaved:
            showNotice(this, NoticeSeverity::Error, QStringLiteral("The exclusion list could not be saved"),
                       QStringLiteral("\"%1\" is on the list and scans skip it, but the settings could not be "
                                      "written, so it is lost if Velmora closes before they can be. Try again; if it "
                                      "keeps failing, copy the details into a support message.")
                           .arg(entry.value));
            return;
    }
}

// The row is not touched here, as taking it away is left to rebuildRows.
void ScanExclusionsSection::onRemoveFinished(const ScanExclusionEntry& entry) {
    if (!isVisible()) return;
    showNotice(this, NoticeSeverity::Success, QStringLiteral("Exclusion removed"), exclusionRemovedText(entry));
}

}  // namespace vlx
