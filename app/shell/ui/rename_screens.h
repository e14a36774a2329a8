#pragma once

#include "app/naming/ui/profile_picker/rename_profile_picker.h"

class QWidget;

namespace vlx {

class OrganizationTabChoice;
class RenameProfilesController;
class ShellContext;
class UiScaleState;

// The one rename profiles controller of the window, made at its first read
// over the application's database, file dialogs, clipboard and profile
// editor.
RenameProfilesController& renameProfilesController(ShellContext& shell);

// What every "Pick a rename profile" of the window works through: the one
// controller, the regex tester dialog and Pattern Assist.
RenameProfilePickerServices renameProfilePickerServices(ShellContext& shell);

// The "Rules & Profiles" category of the settings.
QWidget* makeRulesProfilesPage(ShellContext& shell);

// The window's one choice of Organization tab, kept while the window lives.
OrganizationTabChoice& organizationTabChoice(ShellContext& shell);
// The home page "Organization" over the application's services.
QWidget* makeOrganizationPage(ShellContext& shell);

// The home page "Switching Yard" over the application's Yard services.
QWidget* makeSwitchingYardPage(ShellContext& shell, UiScaleState& scale);

// The page "Duplicates" over the application's duplicates controller, taking
// the focus requests and handing its clean-ups to the dialogs that ask first.
QWidget* makeDuplicatesPage(ShellContext& shell);

}  // namespace vlx
