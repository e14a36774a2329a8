/*
 * Reads the live modifier state at call time; both yes-or-no helpers go through the same query.
 */
#include "app/ui_kit/keyboard_state.h"

#include <QGuiApplication>

namespace vlx {
Qt::KeyboardModifiers heldKeyboardModifiers() {
    return QGuiApplication::queryKeyboardModifiers();
}

bool shiftHeld() {
    return heldKeyboardModifiers().testFlag(Qt::ShiftModifier);
}

bool toggleHeld() {
    // One reading serves both tests.
    const Qt::KeyboardModifiers held = heldKeyboardModifiers();
    return held.testFlag(Qt::ControlModifier) || held.testFlag(Qt::MetaModifier);
}

}  // namespace vlx
