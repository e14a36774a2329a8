#pragma once

class QWidget;

namespace vlx {

// The name of the Yard's section of the reference.
inline constexpr auto kYardShortcutSection = "Switching Yard";

// The reference over `context` with the Yard's section first.
void showYardShortcutReference(QWidget* context);

}  // namespace vlx
