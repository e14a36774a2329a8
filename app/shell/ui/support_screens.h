#pragma once

#include <functional>

class QWidget;

namespace vlx {

class ShellContext;

namespace support {
class SupportButton;
}

// The Support screen over the application's ticket client; `back` runs on
// its Back button.
QWidget* makeSupportScreen(ShellContext& shell, std::function<void()> back);

// The title bar's Support button, counting the tickets with an unseen reply.
support::SupportButton* makeSupportButton(ShellContext& shell);

}  // namespace vlx
