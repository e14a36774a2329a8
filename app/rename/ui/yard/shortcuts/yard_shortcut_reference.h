#pragma once

#include "app/ui_kit/keyboard_shortcuts_dialog.h"

#include <vector>

class QWidget;

namespace vlx {

// The name of the Yard's section of the reference.
inline constexpr auto kYardShortcutSection = "Switching Yard";

// Every screen's shortcuts, in the reference's order.
std::vector<KeyboardShortcutSection> applicationShortcutSections();

// The reference over `context` with the Yard's section first.
void showYardShortcutReference(QWidget* context);

}  // namespace vlx
