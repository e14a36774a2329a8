#pragma once

class QWidget;

namespace vlx {

class ShellContext;

// The About settings page: the version of this installation and the
// connectivity self-test.
QWidget* makeAboutSettingsPage(ShellContext& shell);

}  // namespace vlx
