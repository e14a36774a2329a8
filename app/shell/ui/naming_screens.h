#pragma once

class QWidget;

namespace vlx {

class ShellContext;

// The "Naming" category of the settings, over the application's settings
// facade: its setters store the choices and regenerate the proposed names,
// and the page shows the settings again whenever the facade announces a change.
QWidget* makeNamingSettingsPage(ShellContext& shell);

}  // namespace vlx
