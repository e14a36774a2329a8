#pragma once

#include <Qt>

namespace vlx {

// The modifier keys held on the keyboard right now, read from the keyboard
// state rather than from an input event (a click may come from a pointer that
// carries no modifiers). Left and right keys count alike.
Qt::KeyboardModifiers heldKeyboardModifiers();

// Shift held (either key).
bool shiftHeld();
// Control or Meta (the Windows key) held, either side: the toggle-selection modifier.
bool toggleHeld();

}  // namespace vlx
