#include "app/ui_kit/keyboard_state.h"

#include <QGuiApplication>

namespace vlx {
namespace {

std::function<Qt::KeyboardModifiers()>& source() {
    static std::function<Qt::KeyboardModifiers()> current;
    return current;
}

}  // namespace

Qt::KeyboardModifiers heldKeyboardModifiers() {
    if (source()) return source()();
    return QGuiApplication::queryKeyboardModifiers();
}

void setKeyboardStateSource(std::function<Qt::KeyboardModifiers()> replacement) {
    source() = std::move(replacement);
}

bool shiftHeld() {
    return heldKeyboardModifiers().testFlag(Qt::ShiftModifier);
}

bool toggleHeld() {
    const Qt::KeyboardModifiers held = heldKeyboardModifiers();
    return held.testFlag(Qt::ControlModifier) || held.testFlag(Qt::MetaModifier);
}

}  // namespace vlx
