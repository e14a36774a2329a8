#pragma once

#include "app/shell/ui/shell_registry.h"

class QObject;
class QWidget;

namespace vlx {

class AppProviders;
class CoachTipCatalogue;
class UiScaleState;

// The shell's own pages: the General settings.
void registerShellPages(ShellScreens& screens);

// The coach tips of the features this build wires in, with the views they
// point at.
void registerCoachTips(CoachTipCatalogue& tips);

// Lets the deletes and protected actions of the areas below the app lock ask
// it, through the gate over the providers' credential service, for as long as
// `owner` lives.
void installAppLockGate(AppProviders& providers, QObject* owner);

// The screen of the main window: the first-screen gate inside the zoom
// shortcuts, with the shell's state for this window.
QWidget* createApplicationScreen(AppProviders& providers, UiScaleState& scale, ShellScreens screens);

}  // namespace vlx
