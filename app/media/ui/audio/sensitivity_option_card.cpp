#include "app/media/ui/audio/sensitivity_option_card.h"

#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/color_math.h"
#include "app/ui_kit/ui_scope.h"

#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace vlx {

SensitivityOptionCard::SensitivityOptionCard(const QString& title, const QString& description, bool selected,
                                             std::function<void()> onTap, QWidget* parent)
    : PaintedPanel(parent), selected_(selected), onTap_(std::move(onTap)) {
    setRadius(8);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(title);
    setAccessibleDescription(description);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(12, 10, 12, 10);
    column->setSpacing(2);
    column->addWidget(toneLabel(title, 12, TextTone::Primary, 600, this));
    column->addWidget(toneLabel(description, 11, TextTone::Secondary, 400, this));
    new RestyleHook(this, [this] { restyle(); });
}

void SensitivityOptionCard::setSelected(bool selected) {
    if (selected == selected_) return;
    selected_ = selected;
    restyle();
}

void SensitivityOptionCard::restyle() {
    const AppPalette palette = paletteOf(this);
    setFill(selected_ ? withOpacity(palette.accentColor(), 0.16) : palette.subtleSurfaceColor());
    // The keyboard's card is marked by a border one unit wider.
    const qreal focusWidth = hasFocus() ? 1.0 : 0.0;
    setBorder(selected_ || hasFocus() ? palette.accentColor() : palette.borderColor(),
              (selected_ ? 1.5 : 1.0) + focusWidth);
}

void SensitivityOptionCard::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && onTap_) onTap_();
}

void SensitivityOptionCard::keyPressEvent(QKeyEvent* event) {
    if ((event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && onTap_) {
        onTap_();
        return;
    }
    PaintedPanel::keyPressEvent(event);
}

void SensitivityOptionCard::focusInEvent(QFocusEvent* event) {
    PaintedPanel::focusInEvent(event);
    restyle();
}

void SensitivityOptionCard::focusOutEvent(QFocusEvent* event) {
    PaintedPanel::focusOutEvent(event);
    restyle();
}

}  // namespace vlx
