#include "app/ui_kit/zoom_shortcuts.h"

#include "app/ui_kit/ui_scale_state.h"

#include <QApplication>
#include <QKeyEvent>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace vlx {

ZoomShortcuts::ZoomShortcuts(UiScaleState& scale, SettingsStore& store, QWidget* child, QWidget* parent)
    : QWidget(parent), scale_(scale), store_(store) {
    setFocusPolicy(Qt::StrongFocus);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (child != nullptr) layout->addWidget(child);
    // Keys and wheel events go to whatever widget has focus or lies under the
    // pointer; watching them application-wide lets the zoom win over children.
    qApp->installEventFilter(this);
}

ZoomShortcuts::~ZoomShortcuts() {
    qApp->removeEventFilter(this);
}

bool ZoomShortcuts::coversTarget(QObject* watched) const {
    if (!watched->isWidgetType()) return false;
    auto* widget = static_cast<QWidget*>(watched);
    return widget == this || isAncestorOf(widget);
}

bool ZoomShortcuts::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && coversTarget(watched)) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Exactly Control: the keypad flag, Shift, Alt or Meta rule a key out.
        if (key->modifiers() != Qt::ControlModifier) return false;
        switch (key->key()) {
            case Qt::Key_0:
                reset();
                return true;
            case Qt::Key_Equal:
                changeBy(kStep);
                return true;
            case Qt::Key_Minus:
                changeBy(-kStep);
                return true;
            default:
                return false;
        }
    }
    if (event->type() == QEvent::Wheel && coversTarget(watched)) {
        const auto* wheel = static_cast<QWheelEvent*>(event);
        if (!(wheel->modifiers() & Qt::ControlModifier)) return false;
        // A positive angle is the wheel turned away from the user: scrolling up.
        changeBy(wheel->angleDelta().y() > 0 ? kStep : -kStep);
        return true;
    }
    return false;
}

void ZoomShortcuts::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!shownOnce_) {
        shownOnce_ = true;
        setFocus(Qt::OtherFocusReason);
    }
}

void ZoomShortcuts::changeBy(double step) {
    scale_.setFactor(scale_.factor() + step);
    saveUiScaleFactor(store_, scale_);
}

void ZoomShortcuts::reset() {
    scale_.setFactor(1.0);
    saveUiScaleFactor(store_, scale_);
}

}  // namespace vlx
