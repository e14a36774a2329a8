#pragma once

#include "app/shell/ui/shell_registry.h"

class QWidget;

namespace vlx {

class AppProviders;
class UiScaleState;

// The shell's own pages: the General settings.
void registerShellPages(ShellScreens& screens);

// The screen of the main window: the first-screen gate inside the zoom
// shortcuts, with the shell's state for this window.
QWidget* createApplicationScreen(AppProviders& providers, UiScaleState& scale, ShellScreens screens);

}  // namespace vlx
