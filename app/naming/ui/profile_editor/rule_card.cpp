/*
 * Draws one rule of a rename pipeline as a card and turns clicks and edits into calls on the
 * actions it was given. The card decides nothing about the pipeline: a request goes out through
 * actions_, and the values to show come back through showRule, which stores them in rule_,
 * refreshes the widgets and ends in restyle. Whether a card is expanded is fixed when it is built,
 * so folding or unfolding takes a new card. The pickers, the list buttons and the body exist on an
 * expanded card alone, and their pointers stay null on a collapsed one.
 */
#include "app/naming/ui/profile_editor/rule_card.h"

#include "app/naming/rules/rule_enumerations.h"
#include "app/naming/rules/rule_summary.h"
#include "app/naming/ui/profile_editor/editor_glyphs.h"
#include "app/naming/ui/rule_editors/rule_body_editor.h"
#include "app/naming/ui/rule_editors/rule_condition_strip.h"
#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/elided_label.h"
#include "app/ui_kit/glyphs.h"
#include "app/ui_kit/kit_style.h"
#include "app/ui_kit/ui_scope.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QToolButton>
#include <QVBoxLayout>

#include <utility>

namespace vlx {
namespace {

constexpr int kBadgeSide = 22;
constexpr int kIconSize = 16;
// Every value of the enumerations, in their declared order.
constexpr int kRuleTypeCount = static_cast<int>(RenameRuleType::Rearrange) + 1;
// Both counts take the named value as the last of an enumeration that runs from zero without gaps.
// A value declared after Rearrange or ExtensionOnly would be missing from the pickers until the
// count names it instead.
constexpr int kRuleScopeCount = static_cast<int>(RenameRuleScope::ExtensionOnly) + 1;

// The header row reacts to a click anywhere outside its own buttons, and to
// Space or Return while it has the keyboard focus.
class ClickableHeader : public QWidget {
public:
    explicit ClickableHeader(std::function<void()> onClick) : onClick_(std::move(onClick)) {
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
    }

protected:
    // Acts on the release, not the press, and tests the position: a user who presses on the
    // header, drags off it and lets go has changed their mind, and nothing happens. The enable
    // button takes its own mouse events, so switching a rule does not also fold its card.
    void mouseReleaseEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && onClick_) onClick_();
    }

    void keyPressEvent(QKeyEvent* event) override {
        const int key = event->key();
        if ((key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter) && onClick_) {
            onClick_();
            return;
        }
        // Other keys go on to QWidget, which leaves them unhandled so that a parent can still
        // react to them, Tab navigation included.
        QWidget::keyPressEvent(event);
    }

private:
    std::function<void()> onClick_;
};

// Makes a flat tool button without a parent; the layout it is added to gives it one. The key
// becomes the object name, by which the pipeline view finds the same button again after a rebuild.
// An empty onClick gives a button that does nothing when clicked.
QToolButton* iconButton(const QString& key, const QString& tooltip, std::function<void()> onClick) {
    auto* button = new QToolButton;
    button->setObjectName(key);
    button->setToolTip(tooltip);
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setIconSize(QSize(kIconSize, kIconSize));
    QObject::connect(button, &QToolButton::clicked, button, [onClick = std::move(onClick)] {
        if (onClick) onClick();
    });
    return button;
}

}  // namespace

// Builds from top to bottom, then fills in. The index counts from zero and serves both the object
// names and the badge, so the card at index 0 is named "rule-card-0" and shows 1. A card does not
// learn of a new position later: after a move, cards must be built again.
RuleCard::RuleCard(const RenameRule& rule, int index, int ruleCount, bool expanded, RuleCardActions actions,
                   QWidget* parent)
    : PaintedPanel(parent), rule_(rule), expanded_(expanded), actions_(std::move(actions)) {
    setObjectName(QStringLiteral("rule-card-%1").arg(index));
    setRadius(8);
    column_ = new QVBoxLayout(this);
    column_->setContentsMargins(10, 8, 10, 8);
    column_->setSpacing(8);
    // The strip's "Clear condition" and every edit in the body change the
    // rule's fields alike.
    const auto handOn = [this](const RenameRule& edited) {
        // The edited rule is only passed on here; rule_ keeps its old value until showRule is
        // called.
        if (actions_.editFields) actions_.editFields(edited);
    };
    conditionStrip_ = new RuleConditionStrip(rule_);
    conditionStrip_->setClearOffered(expanded_);
    connect(conditionStrip_, &RuleConditionStrip::ruleChanged, this, handOn);
    column_->addWidget(conditionStrip_);

    // buildHeader sets badge_, summary_ and enableSwitch_, so it has to run before the lines that
    // name them.
    QWidget* header = buildHeader();
    header->setObjectName(QStringLiteral("rule-header-%1").arg(index));
    badge_->setObjectName(QStringLiteral("rule-badge-%1").arg(index));
    badge_->setText(QString::number(index + 1));
    summary_->setObjectName(QStringLiteral("rule-summary-%1").arg(index));
    enableSwitch_->setObjectName(QStringLiteral("rule-enable-%1").arg(index));
    column_->addWidget(header);

    if (expanded_) {
        column_->addWidget(divider());
        column_->addWidget(buildPickerRow(index, ruleCount));
        body_ = new RuleBodyEditor(rule_);
        connect(body_, &RuleBodyEditor::ruleChanged, this, handOn);
        column_->addWidget(body_);
    }
    // Comes after all widgets are made, since showRule writes to the strip and the header labels
    // without testing them for null.
    showRule(rule_);
    new RestyleHook(this, [this] { restyle(); });
}

// Creates the header with empty labels and no icons. The texts come from showRule and the colours,
// fonts and icons from restyle, so that each is set in one place for the first display and for
// later changes.
QWidget* RuleCard::buildHeader() {
    auto* header = new ClickableHeader([this] {
        if (actions_.toggleExpansion) actions_.toggleExpansion();
    });
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);

    badge_ = new QLabel;
    badge_->setFixedSize(kBadgeSide, kBadgeSide);
    badge_->setAlignment(Qt::AlignCenter);
    row->addWidget(badge_);

    typeLabel_ = plainLabel(QString());
    row->addWidget(typeLabel_);

    summary_ = new ElidedLabel(QString(), 1);
    // Ignored makes the layout disregard the text's own width, so a long summary cannot widen the
    // card. The label takes what the other items leave, by its stretch of 1, but keeps at least 40
    // pixels.
    summary_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    summary_->setMinimumWidth(40);
    row->addWidget(summary_, 1);

    scopeChip_ = plainLabel(QString());
    row->addWidget(scopeChip_);

    enableSwitch_ = iconButton(QString(), QString(), [this] {
        if (actions_.toggleEnabled) actions_.toggleEnabled();
    });
    // 16 + 6 = 22 pixels, the size at which restyle draws the switch icon; the two must agree or
    // the icon is scaled.
    enableSwitch_->setIconSize(QSize(kIconSize + 6, kIconSize + 6));
    row->addWidget(enableSwitch_);

    chevron_ = new QLabel;
    row->addWidget(chevron_);
    return header;
}

// Called for an expanded card only. The object names of the list buttons carry no index, so they
// are unique in the list just as long as one card at most is expanded.
QWidget* RuleCard::buildPickerRow(int index, int ruleCount) {
    auto* holder = new QWidget;
    auto* row = new QHBoxLayout(holder);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);

    QList<ComboOption> types;
    // The loop casts each number from 0 to the count less one back to the enumeration. The
    // option's value is the type's name and its label is what the user reads; the callback turns
    // the name back into a type.
    for (int i = 0; i < kRuleTypeCount; ++i) {
        const auto type = static_cast<RenameRuleType>(i);
        types.append(comboOption(renameRuleTypeName(type), renameRuleTypeLabel(type)));
    }
    typePicker_ = comboBox(renameRuleTypeName(rule_.type), types, [this](const QString& value) {
        // A value that names no type is dropped, and so is a choice when the action is not set.
        if (auto type = renameRuleTypeFromName(value); type && actions_.chooseType) actions_.chooseType(*type);
    });
    typePicker_->setObjectName(QStringLiteral("rule-type-%1").arg(index));
    row->addWidget(typePicker_);

    QList<ComboOption> scopes;
    for (int i = 0; i < kRuleScopeCount; ++i) {
        const auto scope = static_cast<RenameRuleScope>(i);
        scopes.append(comboOption(renameRuleScopeName(scope), renameRuleScopeLabel(scope)));
    }
    scopePicker_ = comboBox(
        renameRuleScopeName(rule_.scope), scopes,
        [this](const QString& value) {
            if (auto scope = renameRuleScopeFromName(value); scope && actions_.chooseScope)
                actions_.chooseScope(*scope);
        },
        VlxComboWidth::Header);
    scopePicker_->setObjectName(QStringLiteral("rule-scope-%1").arg(index));
    row->addWidget(scopePicker_);
    row->addStretch(1);

    // The first card has no way up and the last no way down. With three rules, index 0 gets "Move
    // down", index 1 both, and index 2 "Move up", as 2 + 1 < 3 is false; a single rule gets
    // neither.
    if (index > 0) {
        moveUpButton_ = iconButton(QStringLiteral("rule-move-up"), QStringLiteral("Move up"), actions_.moveUp);
        row->addWidget(moveUpButton_);
    }
    if (index + 1 < ruleCount) {
        moveDownButton_ = iconButton(QStringLiteral("rule-move-down"), QStringLiteral("Move down"), actions_.moveDown);
        row->addWidget(moveDownButton_);
    }
    duplicateButton_ =
        iconButton(QStringLiteral("rule-duplicate"), QStringLiteral("Duplicate rule"), actions_.duplicate);
    row->addWidget(duplicateButton_);
    removeButton_ = iconButton(QStringLiteral("rule-remove"), QStringLiteral("Remove rule"), actions_.remove);
    row->addWidget(removeButton_);
    return holder;
}

// Takes over the rule first, as everything below reads rule_, including restyle for the enabled
// state. The constructor passes rule_ itself, which is harmless here. Setting the pickers again
// also puts back a choice that the pipeline did not adopt.
void RuleCard::showRule(const RenameRule& rule) {
    rule_ = rule;
    conditionStrip_->setRule(rule_);
    // The body keeps its widgets for an edit it made itself; another type
    // gives it other fields.
    if (body_ != nullptr && !(body_->rule() == rule_)) body_->setRule(rule_);
    if (typePicker_ != nullptr) typePicker_->setValue(renameRuleTypeName(rule_.type));
    if (scopePicker_ != nullptr) scopePicker_->setValue(renameRuleScopeName(rule_.scope));
    typeLabel_->setText(renameRuleTypeLabel(rule_.type));
    summary_->setFullText(summarizeRenameRule(rule_));
    // The label may cut the summary short, so the tooltip carries the whole text.
    summary_->setToolTip(summarizeRenameRule(rule_));
    scopeChip_->setText(renameRuleScopeLabel(rule_.scope));
    enableSwitch_->setToolTip(rule_.enabled ? QStringLiteral("Enabled") : QStringLiteral("Disabled"));
    restyle();
}

// Sets every colour, font and icon from the current palette, rule_.enabled and expanded_, keeping
// nothing from the run before, so it can be repeated at will. It uses the header widgets untested
// and must not run before buildHeader.
void RuleCard::restyle() {
    const AppPalette palette = paletteOf(this);
    const QColor muted = palette.textMutedColor();
    QColor border = expanded_ ? palette.accentColor() : palette.borderColor();
    QColor fill = palette.surfaceColor();
    if (!rule_.enabled) {
        fill = palette.subtleSurfaceColor();
        // A disabled rule fades its border to half strength while collapsed. An expanded one keeps
        // the full accent border, so the open card stays easy to find.
        if (!expanded_) border.setAlphaF(0.5);
    }
    setFill(fill);
    setBorder(border, expanded_ ? 1.5 : 1.0);

    const QColor badgeFill = rule_.enabled ? palette.accentColor() : muted;
    badge_->setFont(fontOfSize(11, QFont::DemiBold));
    // The radius is half the side, 22 / 2 = 11, which makes the square badge a circle.
    badge_->setStyleSheet(QStringLiteral("QLabel { background: %1; color: %2; border-radius: %3px; }")
                              .arg(cssColor(badgeFill), cssColor(palette.backgroundColor()))
                              .arg(kBadgeSide / 2));
    typeLabel_->setFont(fontOfSize(13, QFont::DemiBold));
    setTextColour(typeLabel_, rule_.enabled ? palette.textPrimaryColor() : muted);

    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    mono.setPixelSize(11);
    summary_->setFont(mono);
    setTextColour(summary_, muted);

    scopeChip_->setFont(fontOfSize(11));
    scopeChip_->setStyleSheet(
        QStringLiteral("QLabel { background: %1; color: %2; border: 1px solid %3; border-radius: 8px; "
                       "padding: 1px 8px; }")
            .arg(cssColor(palette.subtleSurfaceColor()), cssColor(muted), cssColor(palette.borderColor())));

    enableSwitch_->setIcon(pipelineGlyphIcon(rule_.enabled ? PipelineGlyph::SwitchOn : PipelineGlyph::SwitchOff,
                                             rule_.enabled ? palette.successColor() : muted, kIconSize + 6));
    chevron_->setPixmap(
        pipelineGlyphIcon(expanded_ ? PipelineGlyph::ChevronUp : PipelineGlyph::ChevronDown, muted, kIconSize)
            .pixmap(kIconSize, kIconSize));

    const QColor secondary = palette.textSecondaryColor();
    // These four are null on a collapsed card, and one or both arrows are also missing at the ends
    // of the list.
    if (moveUpButton_ != nullptr)
        moveUpButton_->setIcon(pipelineGlyphIcon(PipelineGlyph::ArrowUp, secondary, kIconSize));
    if (moveDownButton_ != nullptr)
        moveDownButton_->setIcon(pipelineGlyphIcon(PipelineGlyph::ArrowDown, secondary, kIconSize));
    if (duplicateButton_ != nullptr) duplicateButton_->setIcon(glyphIcon(Glyph::Copy, secondary, kIconSize));
    if (removeButton_ != nullptr)
        removeButton_->setIcon(QIcon(
            tintedPixmap(appIcon(QStringLiteral("trash")), palette.dangerTextColor(), kIconSize, devicePixelRatioF())));
}

}  // namespace vlx
