/*
 * Runs the profile dialog around a single value, state_, which holds the fields, the rule pipeline
 * and the test's input and output. Field signals write straight into it, while rule actions
 * compute a new pipeline from the current one and pass it to reshape() or changeRule(), which
 * store it and update the view. The view and the test panel report back only through the callbacks
 * given to them here. openRenameProfileEditor() runs the dialog and reads the edited profile out
 * of state_ before deleting it.
 */
#include "app/naming/ui/profile_editor/rename_profile_editor.h"

#include "app/naming/ui/profile_editor/editor_glyphs.h"
#include "app/naming/ui/profile_editor/profile_test_panel.h"
#include "app/naming/ui/profile_editor/rule_pipeline_view.h"
#include "app/naming/ui/rule_editors/rule_field_widgets.h"
#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/scroll_pane.h"
#include "app/ui_kit/ui_scope.h"

#include <QCheckBox>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <utility>

namespace vlx {
namespace {

constexpr int kEditorMaxWidth = 780;
constexpr int kEditorMaxHeight = 720;
constexpr int kDescriptionLines = 2;
constexpr int kHeaderIconSize = 18;
constexpr int kScrollMargin = 24;

}  // namespace

RenameProfileEditor::RenameProfileEditor(const std::optional<RenameProfile>& profile, QWidget* parent)
    : QDialog(parent), state_(profileEditorStartState(profile)) {
    setWindowTitle(profile ? QStringLiteral("Edit profile") : QStringLiteral("New profile"));
    setModal(true);
    // The maximum equals the starting size, so the user can make the dialog smaller but not
    // larger.
    setMaximumSize(kEditorMaxWidth, kEditorMaxHeight);
    resize(kEditorMaxWidth, kEditorMaxHeight);

    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setSpacing(12);
    column->addWidget(buildFields());
    column->addWidget(buildPipelineHeader());
    pipelineView_ = new RulePipelineView([this](int index) { reshape(insertNewRule(state_.pipeline, index)); },
                                         [this](int index) { return cardActions(index); });
    column->addWidget(pipelineView_);
    // Typing only records the samples in state_; the output on display stays until the button is
    // pressed. The second callback uses scroll_, which is created further down, so it must not be
    // called during construction.
    testPanel_ = new ProfileTestPanel(
        [this](const QString& text) { state_.testInput = text; },
        [this] {
            runProfileTest(state_);
            testPanel_->showOutput(state_.testOutput);
            // The output opens under the button, often below the fold.
            QTimer::singleShot(0, this, [this] { scroll_->ensureWidgetVisible(testPanel_, 0, kScrollMargin); });
        });
    column->addWidget(testPanel_);
    column->addStretch(1);

    auto* outer = new QVBoxLayout(this);
    scroll_ = new ScrollPane(content);
    outer->addWidget(scroll_, 1);
    auto* foot = new QHBoxLayout;
    foot->addStretch(1);
    auto* cancel = secondaryButton(QStringLiteral("Cancel"));
    cancel->setObjectName(QStringLiteral("profile-cancel"));
    cancel->setAutoDefault(false);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    foot->addWidget(cancel);
    save_ = new PrimaryButton(QStringLiteral("Save"));
    save_->setObjectName(QStringLiteral("profile-save"));
    // Return in a field types into it; Save is pressed on purpose.
    save_->setAutoDefault(false);
    // Sets the button for the starting state. From here on the name field's handler keeps it
    // current.
    save_->setEnabled(canSaveProfile(state_));
    connect(save_, &QPushButton::clicked, this, &QDialog::accept);
    foot->addWidget(save_);
    outer->addLayout(foot);

    // Calls the view directly instead of going through reshape(), so the dialog opens at the top
    // and does not scroll to an expanded card.
    pipelineView_->showPipeline(state_.pipeline);
}

QWidget* RenameProfileEditor::buildFields() {
    auto* fields = new QWidget;
    auto* column = new QVBoxLayout(fields);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);

    auto* name = new QLineEdit(state_.name);
    name->setObjectName(QStringLiteral("profile-name"));
    name->setPlaceholderText(QStringLiteral("My Rename Profile"));
    // save_ is still null while the fields are being built. The name is given to the constructor
    // before this connection is made, so the handler cannot run until the user edits the field,
    // when save_ exists. Setting the text after the connection would break that.
    connect(name, &QLineEdit::textChanged, this, [this](const QString& text) {
        state_.name = text;
        save_->setEnabled(canSaveProfile(state_));
    });
    column->addWidget(labelledField(QStringLiteral("Name"), name));

    auto* description = new QPlainTextEdit(state_.description);
    description->setObjectName(QStringLiteral("profile-description"));
    description->setPlaceholderText(QStringLiteral("What this profile does…"));
    description->setTabChangesFocus(true);
    description->setFixedHeight(QFontMetrics(description->font()).lineSpacing() * kDescriptionLines +
                                2 * (description->frameWidth() + 4));
    // This signal carries no text, unlike QLineEdit's, so the handler captures the widget and
    // reads it.
    connect(description, &QPlainTextEdit::textChanged, this,
            [this, description] { state_.description = description->toPlainText(); });
    column->addWidget(labelledField(QStringLiteral("Description"), description));

    auto* extensions = new QLineEdit(state_.extensionFilters);
    extensions->setObjectName(QStringLiteral("profile-extensions"));
    extensions->setPlaceholderText(QStringLiteral(".txt, .doc, .pdf  or  *"));
    connect(extensions, &QLineEdit::textChanged, this, [this](const QString& text) { state_.extensionFilters = text; });
    column->addWidget(labelledField(QStringLiteral("Extension Filters (comma-separated, or * for all)"), extensions));

    auto* autoApply = new QCheckBox(QStringLiteral("Auto-apply to matching files on import"));
    autoApply->setObjectName(QStringLiteral("profile-auto-apply"));
    autoApply->setChecked(state_.autoApply);
    connect(autoApply, &QCheckBox::toggled, this, [this](bool on) { state_.autoApply = on; });
    column->addWidget(autoApply);
    return fields;
}

QWidget* RenameProfileEditor::buildPipelineHeader() {
    auto* header = new QWidget;
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, 4, 0, 0);
    auto* icon = new QLabel;
    row->addWidget(icon);
    row->addWidget(toneLabel(QStringLiteral("Rule pipeline"), 14, TextTone::Primary, 600));
    row->addStretch(1);
    auto* add = secondaryButton(QStringLiteral("Add rule"));
    add->setObjectName(QStringLiteral("add-rule"));
    add->setAutoDefault(false);
    connect(add, &QPushButton::clicked, this, [this] { reshape(appendNewRule(state_.pipeline)); });
    row->addWidget(add);
    // Both icons are painted in palette colours, so they are made inside the hook; setting them
    // once outside it would leave them in the colours of that moment.
    new RestyleHook(header, [icon, add] {
        const AppPalette palette = paletteOf(icon);
        icon->setPixmap(pipelineGlyphIcon(PipelineGlyph::Pipeline, palette.accentColor(), kHeaderIconSize)
                            .pixmap(kHeaderIconSize, kHeaderIconSize));
        add->setIcon(pipelineGlyphIcon(PipelineGlyph::Plus, palette.textPrimaryColor(), 14));
    });
    return header;
}

// Binds every action to the card's position, not to the rule. The index is right only while the
// list keeps its order, so an action that adds, removes or moves rules must go through reshape(),
// which has the cards built again with new indexes. Each action reads state_.pipeline when it is
// called, so successive edits build on one another.
RuleCardActions RenameProfileEditor::cardActions(int index) {
    RuleCardActions actions;
    // Expansion changes no rule, but it goes through reshape() because expandedIndex belongs to
    // the pipeline and not to the single rule that changeRule() would show.
    actions.toggleExpansion = [this, index] { reshape(toggleRuleExpansion(state_.pipeline, index)); };
    actions.toggleEnabled = [this, index] { changeRule(index, toggleRuleEnabled(state_.pipeline, index)); };
    actions.chooseType = [this, index](RenameRuleType type) {
        changeRule(index, setRuleType(state_.pipeline, index, type));
    };
    actions.chooseScope = [this, index](RenameRuleScope scope) {
        changeRule(index, setRuleScope(state_.pipeline, index, scope));
    };
    actions.moveUp = [this, index] { reshape(moveRuleUp(state_.pipeline, index)); };
    actions.moveDown = [this, index] { reshape(moveRuleDown(state_.pipeline, index)); };
    actions.duplicate = [this, index] { reshape(duplicateRule(state_.pipeline, index)); };
    actions.remove = [this, index] { reshape(removeRule(state_.pipeline, index)); };
    // The card hands over a whole edited rule, and applyRuleFieldsEdit() works it into the current
    // pipeline. As the list keeps its shape, only this card is shown again.
    actions.editFields = [this, index](const RenameRule& edited) {
        changeRule(index, applyRuleFieldsEdit(state_.pipeline, index, edited));
    };
    return actions;
}

// Takes the new pipeline by value: callers compute it from state_.pipeline first, so replacing the
// old one here cannot disturb the calculation.
void RenameProfileEditor::reshape(RulePipeline pipeline) {
    state_.pipeline = std::move(pipeline);
    pipelineView_->showPipeline(state_.pipeline);
    // Once laid out, the expanded card (a new or moved rule) is scrolled into view.
    QTimer::singleShot(0, this, [this] {
        // Read from state_ when the timer fires, not captured earlier, so after several quick
        // changes the latest expanded card counts. With none expanded there is nothing to scroll
        // to. The timer has the dialog as its context and does not fire once that is gone.
        if (!state_.pipeline.expandedIndex) return;
        if (QWidget* card = pipelineView_->cardAt(*state_.pipeline.expandedIndex))
            scroll_->ensureWidgetVisible(card, 0, kScrollMargin);
    });
}

// The pipeline is stored in any case, but a card is updated only for a valid index, since at()
// must not be called outside the list. With three rules that means 0 to 2; for -1 or 3 the view is
// left alone.
void RenameProfileEditor::changeRule(int index, RulePipeline pipeline) {
    state_.pipeline = std::move(pipeline);
    if (index >= 0 && index < state_.pipeline.rules.size())
        pipelineView_->showRule(index, state_.pipeline.rules.at(index));
}

std::optional<RenameProfile> openRenameProfileEditor(QWidget* parent, const std::optional<RenameProfile>& profile) {
    // On the heap and watched: whatever closes the parent while the dialog
    // runs takes the dialog with it.
    QPointer<RenameProfileEditor> editor = new RenameProfileEditor(profile, parent);
    const bool saved = editor->exec() == QDialog::Accepted;
    // exec() runs its own event loop, in which the parent may be destroyed and the dialog with it.
    // The QPointer is then null and nothing is returned, even if Save had been pressed.
    if (editor == nullptr) return std::nullopt;
    std::optional<RenameProfile> edited;
    // The profile is built from the dialog's state_, so it has to be taken before the delete
    // below. On Cancel `edited` stays empty.
    if (saved) edited = editor->editedProfile();
    delete editor.data();
    return edited;
}

}  // namespace vlx
