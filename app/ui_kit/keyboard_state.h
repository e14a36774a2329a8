#pragma once

#include <Qt>

#include <functional>

namespace vlx {

// The modifier keys held on the keyboard right now, read from the keyboard
// state rather than from an input event (a click may come from a pointer that
// carries no modifiers). Left and right keys count alike.
Qt::KeyboardModifiers heldKeyboardModifiers();

// Replaces where the state is read from; an empty function restores the
// platform's. For tests, which cannot hold real keys.
void setKeyboardStateSource(std::function<Qt::KeyboardModifiers()> source);

// Shift held (either key).
bool shiftHeld();
// Control or Meta (the Windows key) held, either side: the toggle-selection modifier.
bool toggleHeld();

}  // namespace vlx
