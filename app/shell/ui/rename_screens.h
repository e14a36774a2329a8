#pragma once

class QWidget;

namespace vlx {

class RenameProfilesController;
class ShellContext;

// The one rename profiles controller of the window, made at its first read
// over the application's database, file dialogs, clipboard and profile
// editor.
RenameProfilesController& renameProfilesController(ShellContext& shell);

// The "Rules & Profiles" category of the settings.
QWidget* makeRulesProfilesPage(ShellContext& shell);

}  // namespace vlx
