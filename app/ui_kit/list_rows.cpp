/*
 * Provides a check row, a confirm button, a choice chip and a bordered panel. The first three set
 * their look in restyle(), which a RestyleHook receives at construction. User input leaves through
 * callbacks and does not change the stored selection; after construction only setSelected() does
 * that.
 */
#include "app/ui_kit/list_rows.h"

#include "app/ui_kit/color_math.h"
#include "app/ui_kit/keyboard_state.h"
#include "app/ui_kit/kit_style.h"
#include "app/ui_kit/selectable_text.h"
#include "app/ui_kit/ui_scope.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>

namespace vlx {

SelectableCheckRow::SelectableCheckRow(bool selected, TapCallback onTap, ToggleCallback onToggle, QWidget* content,
                                       const QString& checkboxKey, QWidget* parent)
    : QWidget(parent), selected_(selected), onTap_(std::move(onTap)), onToggle_(std::move(onToggle)) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    check_ = new QCheckBox;
    check_->setObjectName(checkboxKey);
    check_->setChecked(selected);
    row->addWidget(check_, 0, Qt::AlignVCenter);
    if (content != nullptr) setContent(content, Qt::AlignVCenter);
    // clicked comes from a user action and not from setChecked(), so putting the old state back
    // here cannot call this handler again.
    connect(check_, &QCheckBox::clicked, this, [this] {
        // The screen owns the selection: show its state until it rebuilds.
        check_->setChecked(selected_);
        if (onToggle_) onToggle_(shiftHeld());
    });
    new RestyleHook(this, [this] { restyle(); });
}

void SelectableCheckRow::setContent(QWidget* content, Qt::Alignment alignment) {
    // The whole row is one click target: its text stays out of selection.
    static_cast<QHBoxLayout*>(layout())->addWidget(new RowSelectionScope(false, content), 1, alignment);
}

void SelectableCheckRow::setSelected(bool selected) {
    selected_ = selected;
    // This does not emit clicked, so onToggle_ is not called for a change made by the screen.
    check_->setChecked(selected);
    restyle();
}

void SelectableCheckRow::restyle() {
    const AppPalette palette = paletteOf(this);
    const ResponsiveScale scale = responsiveScaleOf(this);
    fill_ = selected_ ? withOpacity(palette.accentColor(), 0.12) : QColor(Qt::transparent);
    radius_ = scale.scaleByBlendFloor60(6);
    layout()->setContentsMargins(px(scale.scaledSpacing(8)), 0, 0, 0);
    update();
}

// Accepting the press keeps it from the parent and makes this row receive the matching release.
void SelectableCheckRow::mousePressEvent(QMouseEvent* event) {
    // The whole row is one opaque click target.
    event->accept();
}

void SelectableCheckRow::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
    // The release arrives here even when the pointer has left the row, so the position test lets
    // the user drag off to cancel.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && onTap_) {
        onTap_(shiftHeld(), toggleHeld());
    }
}

void SelectableCheckRow::paintEvent(QPaintEvent*) {
    // An unselected row has a transparent fill and nothing to paint.
    if (fill_.alpha() == 0) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill_);
    painter.drawRoundedRect(QRectF(rect()), radius_, radius_);
}

DangerButton::DangerButton(const QString& label, std::function<void()> onPressed, QWidget* parent)
    : QPushButton(label, parent) {
    // This must read onPressed before it is moved into the lambda below, because a moved-from
    // function may test as empty.
    setEnabled(static_cast<bool>(onPressed));
    // The lambda takes no argument, which drops the checked flag that clicked carries.
    if (onPressed) connect(this, &QPushButton::clicked, this, [fn = std::move(onPressed)] { fn(); });
    new RestyleHook(this, [this] { restyle(); });
}

void DangerButton::restyle() {
    const AppPalette palette = paletteOf(this);
    const QColor fill = palette.destructiveButtonColor();
    // Only the enabled state is coloured; a disabled button keeps the style's look.
    setStyleSheet(QStringLiteral("QPushButton:enabled { background: %1; color: %2; border: none; border-radius: 4px;"
                                 " padding: 6px 14px; }")
                      .arg(cssColor(fill), cssColor(textColorOn(fill))));
}

ToggleChip::ToggleChip(const QString& label, bool selected, std::function<void()> onPressed, QWidget* parent)
    : QPushButton(label, parent), selected_(selected) {
    setEnabled(static_cast<bool>(onPressed));
    // A click only reports to the caller; the chip changes its look once setSelected() is called.
    if (onPressed) connect(this, &QPushButton::clicked, this, [fn = std::move(onPressed)] { fn(); });
    new RestyleHook(this, [this] { restyle(); });
}

void ToggleChip::setSelected(bool selected) {
    // Setting a style sheet makes Qt polish the widget again, so an unchanged state skips it.
    if (selected == selected_) return;
    selected_ = selected;
    restyle();
}

void ToggleChip::restyle() {
    const AppPalette palette = paletteOf(this);
    setFont(fontOfSize(responsiveScaleOf(this).scaleByBlend(11)));
    if (selected_) {
        setStyleSheet(QStringLiteral("QPushButton { background: %1; color: #FFFFFF; border: none; border-radius: 4px;"
                                     " padding: 4px 10px; }")
                          .arg(cssColor(palette.accentColor())));
    } else {
        // Drops the accent sheet left from a selected state, which returns the chip to the style's
        // own button look.
        setStyleSheet(QString());
    }
}

TintedPanel::TintedPanel(const QColor& fill, const QColor& borderColour, QWidget* child, QWidget* parent)
    : PaintedPanel(parent) {
    setFill(fill);
    setBorder(borderColour, 1.0);
    setRadius(6);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    if (child != nullptr) layout->addWidget(child);
}

}  // namespace vlx
