/*
 * Shows a rename pipeline as a column of cards with insert points between them. A change of the
 * list's shape goes through showPipeline, which throws the old list_ away and builds a new one,
 * while a change inside one rule goes through showRule, which updates the existing card. The cards
 * belong to list_, and cards_ merely points to them in pipeline order, so both are replaced
 * together. User actions leave through insertAt_ and through the action sets that cardActions_
 * makes for each position.
 */
#include "app/naming/ui/profile_editor/rule_pipeline_view.h"

#include "app/naming/ui/profile_editor/editor_glyphs.h"
#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/kit_style.h"
#include "app/ui_kit/painted_panel.h"
#include "app/ui_kit/ui_scope.h"

#include <QApplication>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

#include <utility>

namespace vlx {
namespace {

constexpr int kInsertPointSide = 22;
constexpr int kConnectorLength = 10;
constexpr int kEmptyIconSize = 32;

}  // namespace

// insertAt may be empty, which leaves the insert points without effect. cardActions is called
// untested for each rule and must be callable as soon as a pipeline with rules is shown.
RulePipelineView::RulePipelineView(std::function<void(int)> insertAt, std::function<RuleCardActions(int)> cardActions,
                                   QWidget* parent)
    : QWidget(parent), insertAt_(std::move(insertAt)), cardActions_(std::move(cardActions)) {
    column_ = new QVBoxLayout(this);
    column_->setContentsMargins(0, 0, 0, 0);
}

void RulePipelineView::showPipeline(const RulePipeline& pipeline) {
    // A keyboard user keeps their place: the control that had the focus in
    // the old list hands it to its namesake in the new one.
    QString focusedKey;
    // Read before the old list is hidden, because hiding a widget takes the focus from it. Without
    // a focused widget isAncestorOf gets null and answers false, so no key is kept.
    if (QWidget* focused = QApplication::focusWidget(); list_ != nullptr && list_->isAncestorOf(focused))
        focusedKey = focused->objectName();
    if (list_ != nullptr) {
        // The action that asked for the new list may come from a widget of
        // the old one, so the old list goes once that action has returned.
        list_->hide();
        list_->setParent(nullptr);
        list_->deleteLater();
    }
    // The pointers lead to cards of the old list, which is about to be deleted, so they must not
    // outlive this call.
    cards_.clear();
    list_ = new QWidget;
    auto* items = new QVBoxLayout(list_);
    items->setContentsMargins(0, 0, 0, 0);
    items->setSpacing(0);
    if (pipeline.rules.isEmpty()) {
        items->addWidget(emptyNote());
    } else {
        const int count = static_cast<int>(pipeline.rules.size());
        // A list of n rules has n + 1 insert points: with three rules they carry the indexes 0 to
        // 3, where 0 stands before the first card and 3 after the last.
        items->addWidget(insertPoint(0), 0, Qt::AlignHCenter);
        for (int i = 0; i < count; ++i) {
            items->addWidget(connector(), 0, Qt::AlignHCenter);
            // An unset expandedIndex equals no i, so all cards are then collapsed.
            auto* card = new RuleCard(pipeline.rules.at(i), i, count, pipeline.expandedIndex == i, cardActions_(i));
            cards_.append(card);
            items->addWidget(card);
            items->addWidget(connector(), 0, Qt::AlignHCenter);
            items->addWidget(insertPoint(i + 1), 0, Qt::AlignHCenter);
        }
    }
    column_->addWidget(list_);
    // At once, not after the events queued: the old list is gone already.
    list_->show();
    if (focusedKey.isEmpty()) return;
    // The namesake can be missing. If the expanded card has just become the last one, it has no
    // "rule-move-down" button any more, and the focus goes to that card's header instead. Without
    // an expanded card the focus is not set.
    QWidget* namesake = list_->findChild<QWidget*>(focusedKey);
    if (namesake == nullptr && pipeline.expandedIndex)
        namesake = list_->findChild<QWidget*>(QStringLiteral("rule-header-%1").arg(*pipeline.expandedIndex));
    if (namesake != nullptr) namesake->setFocus(Qt::OtherFocusReason);
}

// Gives null for an index outside the list, thus for any index while the empty note is shown.
QWidget* RulePipelineView::cardAt(int index) const {
    return index >= 0 && index < cards_.size() ? cards_.at(index) : nullptr;
}

// Keeps the card and its widgets, so focus and cursor are not disturbed by a rebuild. An index
// without a card is ignored.
void RulePipelineView::showRule(int index, const RenameRule& rule) {
    if (index >= 0 && index < cards_.size()) cards_.at(index)->showRule(rule);
}

QWidget* RulePipelineView::insertPoint(int index) {
    auto* button = new QToolButton;
    button->setObjectName(QStringLiteral("insert-rule-%1").arg(index));
    button->setToolTip(QStringLiteral("Insert rule here"));
    button->setCursor(Qt::PointingHandCursor);
    button->setFixedSize(kInsertPointSide, kInsertPointSide);
    connect(button, &QToolButton::clicked, this, [this, index] {
        if (insertAt_) insertAt_(index);
    });
    new RestyleHook(button, [button] {
        const AppPalette palette = paletteOf(button);
        button->setIcon(pipelineGlyphIcon(PipelineGlyph::Plus, palette.textSecondaryColor(), 12));
        button->setStyleSheet(
            QStringLiteral("QToolButton { background: %1; border: 1px solid %2; border-radius: %3px; }"
                           "QToolButton:hover { border-color: %4; }")
                .arg(cssColor(palette.surfaceColor()), cssColor(palette.borderColor()))
                .arg(kInsertPointSide / 2)
                .arg(cssColor(palette.accentColor())));
    });
    return button;
}

// With the list's spacing at 0, the gap between two cards is a connector, an insert point and a
// connector: 10 + 22 + 10 = 42 pixels.
QWidget* RulePipelineView::connector() {
    auto* line = new PaintedPanel;
    line->setFixedSize(2, kConnectorLength);
    new RestyleHook(line, [line] {
        QColor colour = paletteOf(line).textMutedColor();
        colour.setAlphaF(0.3F);
        line->setFill(colour);
    });
    return line;
}

// Stands in for the whole list, insert points included, which is why the text sends the user to
// "Add rule".
QWidget* RulePipelineView::emptyNote() {
    auto* note = new QWidget;
    auto* column = new QVBoxLayout(note);
    column->setContentsMargins(0, 16, 0, 16);
    auto* icon = new QLabel;
    icon->setAlignment(Qt::AlignCenter);
    new RestyleHook(icon, [icon] {
        icon->setPixmap(pipelineGlyphIcon(PipelineGlyph::Pipeline, paletteOf(icon).textMutedColor(), kEmptyIconSize)
                            .pixmap(kEmptyIconSize, kEmptyIconSize));
    });
    column->addWidget(icon);
    QLabel* text = toneLabel(QStringLiteral("No rules yet. Click \"Add rule\" to start building your pipeline."), 13,
                             TextTone::Muted);
    text->setObjectName(QStringLiteral("rule-pipeline-empty"));
    text->setAlignment(Qt::AlignCenter);
    column->addWidget(text);
    return note;
}

}  // namespace vlx
