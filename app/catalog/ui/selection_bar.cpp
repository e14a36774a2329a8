/*
 * Shows a selection state that a screen passes in through setConfig and reports clicks back
 * through the config's callbacks. The bar doesn't work out the count or the check state itself: a
 * click runs a callback, and the owner answers with a new config. Each setConfig drops the action
 * buttons and builds new ones if something is selected, while the box, the badge and "Clear" stay
 * for the life of the bar.
 */
#include "app/catalog/ui/selection_bar.h"

#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/color_math.h"
#include "app/ui_kit/kit_style.h"
#include "app/ui_kit/painted_panel.h"
#include "app/ui_kit/ui_scope.h"
#include "app/ui_kit/wrapping_row_layout.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>

namespace vlx {

// count_ is created inside badge_, so badge_ must stay declared before it in the class. The config
// is applied last, once the widgets it touches exist and are in the row.
SelectionBar::SelectionBar(SelectionBarConfig config, QWidget* parent)
    : QWidget(parent),
      row_(new WrappingRowLayout(this)),
      selectAll_(new QCheckBox(QStringLiteral("Select all"), this)),
      badge_(new PaintedPanel(this)),
      count_(plainLabel(QString(), badge_)),
      clear_(secondaryButton(QStringLiteral("Clear"), this)) {
    selectAll_->setTristate(true);
    row_->addWidget(selectAll_);
    auto* badgeRow = new QHBoxLayout(badge_);
    badgeRow->setContentsMargins(10, 3, 10, 3);
    badgeRow->addWidget(count_);
    row_->addWidget(badge_);
    row_->addWidget(clear_);
    // The box shows the screen's state, not the toggle the click made.
    connect(selectAll_, &QCheckBox::clicked, this, [this] {
        showCheckState();
        if (config_.onSelectAll) config_.onSelectAll();
    });
    connect(clear_, &QAbstractButton::clicked, this, [this] {
        if (config_.onClear) config_.onClear();
    });
    new RestyleHook(this, [this] { restyle(); });
    setConfig(std::move(config));
}

void SelectionBar::setConfig(SelectionBarConfig config) {
    config_ = std::move(config);
    selectAll_->setToolTip(config_.selectAllTooltip);
    selectAll_->setEnabled(config_.selectAllEnabled);
    showCheckState();
    // A button's own click may lead back here with a new config, so old buttons are hidden at once
    // but deleted later, after their click handler has returned.
    for (QAbstractButton* button : std::as_const(actionButtons_)) {
        button->hide();
        button->deleteLater();
    }
    actionButtons_.clear();
    const bool selecting = config_.selectedCount > 0;
    count_->setText(QStringLiteral("%1 selected").arg(config_.selectedCount));
    badge_->setVisible(selecting);
    clear_->setVisible(selecting);
    if (!selecting) return;
    // New buttons go in just before "Clear". On the first fill the box is at 0, the badge at 1 and
    // "Clear" at 2, so two actions land at 2 and 3 and "Clear" moves to 4.
    int position = row_->indexOf(clear_);
    for (const SelectionBarAction& action : config_.actions) {
        QPushButton* button =
            action.primary ? new PrimaryButton(action.label, this) : secondaryButton(action.label, this);
        button->setObjectName(action.key);
        button->setIcon(action.icon);
        action.offer.applyTo(*button, action.tooltip, action.enabled);
        if (action.onTriggered) connect(button, &QAbstractButton::clicked, this, [fn = action.onTriggered] { fn(); });
        row_->insertWidget(position++, button);
        actionButtons_.append(button);
    }
}

// isHidden tells whether the badge itself was hidden; isVisible would also be false while the bar
// or its window isn't shown.
bool SelectionBar::showsSelection() const {
    return !badge_->isHidden();
}

void SelectionBar::showCheckState() {
    const Qt::CheckState state = !config_.allSelected.has_value() ? Qt::PartiallyChecked
                                 : *config_.allSelected           ? Qt::Checked
                                                                  : Qt::Unchecked;
    // Blocked so that setting the state from code emits no change signals from the box.
    const QSignalBlocker quiet(selectAll_);
    selectAll_->setCheckState(state);
}

void SelectionBar::restyle() {
    const ResponsiveScale scale = responsiveScaleOf(this);
    const AppPalette palette = paletteOf(this);
    row_->setItemSpacing(px(scale.scaleByBlend(8)));
    row_->setLineSpacing(px(scale.scaleByBlend(6)));
    badge_->setRadius(scale.scaleByBlend(12));
    badge_->setFill(withOpacity(palette.accentColor(), 0.18));
    count_->setFont(fontOfSize(scale.scaleByBlend(12), QFont::Bold));
    setTextColour(count_, palette.accentColor());
}

// The shortcuts belong to `list` and go with it. Call this once per widget: a second set of the
// same keys would be ambiguous, and Qt would then emit activatedAmbiguously instead of activated.
void installListSelectionKeys(QWidget* list, std::function<void()> toggleAll, std::function<void()> clear) {
    for (const QKeySequence& keys : {QKeySequence(Qt::CTRL | Qt::Key_A), QKeySequence(Qt::META | Qt::Key_A)}) {
        auto* shortcut = new QShortcut(keys, list);
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        QObject::connect(shortcut, &QShortcut::activated, list, toggleAll);
    }
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), list);
    escape->setContext(Qt::WidgetWithChildrenShortcut);
    QObject::connect(escape, &QShortcut::activated, list, std::move(clear));
}

}  // namespace vlx
