/*
 * Lets the user edit one item's new name, save it to the database and, if the host allows it,
 * rename the file straight away. A change of the box text, typed or set by code, runs showView,
 * which derives the hint lines and button states from the item and the text. Apply and Rename now
 * share saveEditedName, which asks about a changed extension, writes to the database and updates
 * item_ only once the write has succeeded. A changed naming rule takes another path: the host
 * proposes a name again, and the box shows it without storing it.
 */
#include "app/naming/ui/rename_box/rename_box.h"

#include "app/core/guarded_continuation.h"
#include "app/db/library_database.h"
#include "app/naming/item_names.h"
#include "app/naming/name_box.h"
#include "app/naming/settings/naming_settings.h"
#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/clipboard_copy.h"
#include "app/ui_kit/confirm_question.h"
#include "app/ui_kit/glyphs.h"
#include "app/ui_kit/notices.h"
#include "app/ui_kit/ui_scope.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace vlx {

namespace {

QPushButton* boxAction(const QString& label, const QString& objectName, const QString& tooltip) {
    QPushButton* button = secondaryButton(label);
    if (!objectName.isEmpty()) button->setObjectName(objectName);
    button->setToolTip(tooltip);
    return button;
}

// The text points to the rename actions because saving only stores the name; the file on disk
// keeps its old one until a rename runs.
void showNameSaved(QWidget* context) {
    NoticeSpec spec;
    spec.title = QStringLiteral("Name saved");
    spec.content = toneLabel(QStringLiteral("Use Rename files (or Rename selected) to rename it on disk. Nothing was "
                                            "looked up."),
                             12, TextTone::Secondary);
    spec.severity = NoticeSeverity::Success;
    spec.longContent = true;
    spec.closable = true;
    NoticeHost::of(context)->show(spec);
}

}  // namespace

// Both extensions go into the text exactly as given. With `to` ".mkv" and an empty `from`, it
// reads "ends in .mkv, but the file is without an extension", and the accepting button says "Use
// .mkv".
bool confirmExtensionChangeDialog(QWidget* parent, const QString& from, const QString& to) {
    return askToConfirm(parent, QStringLiteral("Change the file's extension?"),
                        QStringLiteral("The new name ends in %1, but the file is %2. Renaming does not convert the "
                                       "file; a player may not open it under another extension.")
                            .arg(to, from.isEmpty() ? QStringLiteral("without an extension") : from),
                        QStringLiteral("Keep the name unsaved"), QStringLiteral("Use %1").arg(to));
}

// Members are initialised in the order the header declares them, so item_ must stay declared ahead
// of box_, which takes its first text from it.
RenameBox::RenameBox(MediaItem item, RenameBoxServices services, QWidget* parent)
    : QWidget(parent),
      item_(std::move(item)),
      services_(std::move(services)),
      box_(new QLineEdit(itemDisplayName(item_))),
      savedAs_(toneLabel(QString(), 12, TextTone::Secondary)),
      yearHint_(toneLabel(QString(), 12, TextTone::Muted)),
      useProposed_(boxAction(QStringLiteral("Use proposed name"), QStringLiteral("inspector-rename-use-proposed"),
                             QStringLiteral("Put the name VLX proposed back in the box"))),
      apply_(boxAction(QStringLiteral("Apply"), QStringLiteral("inspector-rename-apply"), QString())),
      renameNow_(boxAction(QStringLiteral("Rename now"), QStringLiteral("inspector-rename-now"),
                           QStringLiteral("Rename this one file on disk now with the name in the box, even if it is "
                                          "unchanged (you confirm first; undo in Track Record)"))),
      applyNote_(toneLabel(QString(), 12, TextTone::Muted)) {
    // From here on a question is always set, which is why saveEditedName calls it without testing
    // for an empty function.
    if (!services_.confirmExtensionChange) services_.confirmExtensionChange = &confirmExtensionChangeDialog;
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);

    column->addWidget(toneLabel(QStringLiteral("Current name"), 13, TextTone::Primary, 600));
    auto* current = new QLineEdit(item_.fileName);
    current->setObjectName(QStringLiteral("inspector-current-name"));
    current->setReadOnly(true);
    auto* copy = new QToolButton;
    copy->setObjectName(QStringLiteral("inspector-copy-current-name"));
    copy->setToolTip(QStringLiteral("Copy the current file name"));
    copy->setAutoRaise(true);
    new RestyleHook(copy, [copy] { copy->setIcon(glyphIcon(Glyph::Copy, paletteOf(copy).textSecondaryColor(), 16)); });
    connect(copy, &QToolButton::clicked, this,
            [this] { copyToClipboardWithNotice(this, item_.fileName, QStringLiteral("filename")); });
    auto* currentRow = new QHBoxLayout;
    currentRow->addWidget(current, 1);
    currentRow->addWidget(copy);
    column->addLayout(currentRow);

    column->addWidget(toneLabel(QStringLiteral("New name"), 13, TextTone::Primary, 600));
    column->addWidget(toneLabel(QStringLiteral("Edit the name and Apply. Characters a file name cannot contain are "
                                               "removed automatically. This never looks anything up."),
                                12, TextTone::Secondary));
    box_->setObjectName(QStringLiteral("inspector-rename-box"));
    box_->setPlaceholderText(QStringLiteral("New file name"));
    column->addWidget(box_);
    savedAs_->setObjectName(QStringLiteral("inspector-rename-saved-as"));
    // This line is derived from what the user typed, so it is shown as plain text; a name
    // containing tags is not rendered as rich text.
    savedAs_->setTextFormat(Qt::PlainText);
    column->addWidget(savedAs_);
    yearHint_->setObjectName(QStringLiteral("inspector-rename-year-hint"));
    QFont italic = yearHint_->font();
    italic.setItalic(true);
    yearHint_->setFont(italic);
    column->addWidget(yearHint_);

    auto* actions = new QHBoxLayout;
    actions->addWidget(useProposed_);
    actions->addWidget(apply_);
    actions->addWidget(renameNow_);
    renameNow_->setVisible(static_cast<bool>(services_.renameNow));
    if (services_.customRename) {
        QPushButton* custom = boxAction(
            QStringLiteral("Custom rename…"), QStringLiteral("inspector-rename-custom"),
            QStringLiteral("Build the name from pieces: text, dates, a counter and parts of the current name"));
        // customRename is called unchecked, which holds because this button is built only when the
        // host supplied the action.
        connect(custom, &QPushButton::clicked, this, [this] { services_.customRename(); });
        actions->addWidget(custom);
    }
    actions->addStretch(1);
    column->addLayout(actions);
    applyNote_->setObjectName(QStringLiteral("inspector-rename-apply-note"));
    column->addWidget(applyNote_);

    rules_ = new RenamingRulesPanel(localNamingKind(item_), services_.rules, [this] { reproposeAfterRuleChange(); });
    column->addWidget(rules_);
    column->addStretch(1);

    // textChanged, unlike textEdited, also fires when code sets a different text, so a proposal or
    // a cleaned-up name refreshes the hints and buttons too. The box got its first text before
    // this connection, hence the explicit showView at the end.
    connect(box_, &QLineEdit::textChanged, this, &RenameBox::showView);
    connect(useProposed_, &QPushButton::clicked, this, [this] { box_->setText(itemDisplayName(item_)); });
    connect(apply_, &QPushButton::clicked, this, &RenameBox::apply);
    connect(renameNow_, &QPushButton::clicked, this, &RenameBox::renameNowFromBox);
    showView();
}

// The year setting is read on each call, so a change to it shows at the next refresh. The settings
// pointer is dereferenced here, and the constructor already calls this, so the services must carry
// one from the start.
void RenameBox::showView() {
    const NameBoxView view =
        nameBoxView(item_, box_->text(), naming_settings::moviesIncludeYear(*services_.rules.settings));
    savedAs_->setText(view.savedAsLine.value_or(QString()));
    savedAs_->setVisible(view.savedAsLine.has_value());
    yearHint_->setText(view.movieYearHint.value_or(QString()));
    yearHint_->setVisible(view.movieYearHint.has_value());
    useProposed_->setEnabled(view.useProposedEnabled);
    apply_->setEnabled(view.applyEnabled);
    renameNow_->setEnabled(view.renameNowEnabled);
    applyNote_->setText(view.applyNote);
    applyNote_->setVisible(!view.applyNote.isEmpty());
}

// `done` may run before this returns (nothing usable typed, a refused extension, an unchanged
// name) or later, when the database has answered. Callers must therefore put whatever depends on
// the outcome into `done`, not after the call.
void RenameBox::saveEditedName(std::function<void(bool saved)> done) {
    const TypedName typed = typedName(box_->text(), item_.extension);
    if (typed.saved.isEmpty()) {
        done(false);
        return;
    }
    // The question comes before anything is stored or the box is touched, so a refusal leaves the
    // typed text in place to be corrected.
    if (typed.changedExtension && !services_.confirmExtensionChange(this, item_.extension, *typed.changedExtension)) {
        done(false);
        return;
    }
    // An unchanged name needs no write but still counts as saved, so Rename now goes ahead with
    // it. customNameApplied is left alone: accepting a proposal does not turn it into a typed
    // name, and later rule changes can still replace it.
    if (typed.saved == boxBaseline(item_)) {
        box_->setText(typed.saved);
        done(true);
        return;
    }
    const qint64 id = item_.id;
    const QString saved = typed.saved;
    // The database job works on its own copies of the id and name and touches no member of the
    // widget; item_ and the box change only in the continuation.
    continueOnThreadOf(
        this,
        services_.rules.database->submit([id, saved](DbSession& session) { return saveTypedName(session, id, saved); }),
        [this, saved, done = std::move(done)](const DbResult<bool>& result) {
            if (!result) {
                showTextNotice(this, QStringLiteral("The name could not be saved"),
                               {result.error().message, std::chrono::milliseconds(8000), std::nullopt});
                done(false);
                return;
            }
            // `result` tells whether the database call worked, `*result` whether the item was
            // still there to be updated.
            if (!*result) {
                showTextNotice(this, QStringLiteral("This item is no longer in the Switching Yard"));
                done(false);
                return;
            }
            // item_ is updated ahead of the box because a changed box text runs showView at once,
            // and that reads item_. The other way round, the view would be worked out against the
            // previous name.
            item_.newName = saved;
            item_.customNameApplied = true;
            box_->setText(saved);
            done(true);
        });
}

void RenameBox::apply() {
    saveEditedName([this](bool saved) {
        // Nothing is shown for false, as saveEditedName raises its own notice when the database
        // write fails or the item is gone.
        if (saved) showNameSaved(this);
    });
}

void RenameBox::renameNowFromBox() {
    saveEditedName([this](bool saved) {
        // renameNow receives no name, so it may run only after the name in the box stands saved.
        if (saved && services_.renameNow) services_.renameNow();
    });
}

// Every path ends in rederiveOthers, so the host's other items are named again even when this one
// keeps its name. When this item is proposed again, the others wait until its answer has arrived.
void RenameBox::reproposeAfterRuleChange() {
    const auto rederiveOthers = [this] {
        if (services_.rederiveOtherNames) services_.rederiveOtherNames();
    };
    // A typed name stays, and a video is not named by these rules.
    if (!services_.reproposeLocalItem || item_.customNameApplied || !localNamingKind(item_)) {
        rederiveOthers();
        return;
    }
    continueOnThreadOf(this, services_.reproposeLocalItem(item_),
                       [this, rederiveOthers](const std::optional<QString>& proposal) {
                           // Without a proposal the box keeps the text it has.
                           if (proposal) box_->setText(*proposal);
                           rederiveOthers();
                       });
}

}  // namespace vlx
