#pragma once

#include "app/browse/ui/fix_match/fix_match_dialog.h"
#include "app/subtitles/ui/edit_align_dialog.h"

#include <functional>
#include <vector>

class QWidget;

namespace vlx {

class AppProviders;
class CorvantaSettingsPage;
class EmptyLibraryView;
class ShellContext;
struct IntakeScreenCalls;
struct LibraryRootQuestions;
struct LibraryRootsServices;

// The library's roots screens as the shell opens them: over the application's
// services, asking for folders the way the window's screens were given
// (first-run setup asks the same way), the other questions with the standard
// dialogs.
LibraryRootsServices libraryRootsServices(ShellContext& shell);
LibraryRootQuestions libraryRootQuestions();

// How the Switching Yard's intake speaks to a library page that sends it
// files: its notices over the page's window while it is shown, and the Yard
// opened in the page's place.
IntakeScreenCalls libraryIntakeScreenCalls(ShellContext& shell, QWidget* page);

// Fix match over several targets, one dialog after another, with the
// application's services behind the dialog.
using FixMatchInTurn =
    std::function<void(QWidget* page, std::vector<FixMatchRequest> requests, RefreshFixRequest refresh,
                       std::function<void(std::vector<FixMatchRequest> remaining)> done)>;
FixMatchInTurn fixMatchInTurn(ShellContext& shell);

// What the subtitle editor works with: the library, the player surface and
// the FFmpeg beside the program.
EditAlignEnvironment subtitleEditorEnvironment(AppProviders& providers);

// The "Library" category of the settings.
QWidget* makeLibrarySettingsPage(ShellContext& shell);
// "Your library is empty" with its "Add library root", for the home view; it
// takes no space while roots exist or before first-run setup is done. The
// add flow asks and reports over `reportOver` when given: a screen that stays
// shown when the prompt hides itself for the new root.
EmptyLibraryView* makeEmptyLibraryView(ShellContext& shell, QWidget* reportOver = nullptr);
// The home page "TV Shows".
QWidget* makeTvShowsPage(ShellContext& shell);
// The home page "Movies".
QWidget* makeMoviesPage(ShellContext& shell);
// "Home media": home videos, photos, music and other files of the library.
QWidget* makeHomeMediaPage(ShellContext& shell);
// The home page "Missing Episodes".
QWidget* makeMissingEpisodesPage(ShellContext& shell);
// "Corvanta settings"; `back` closes it.
CorvantaSettingsPage* makeCorvantaSettingsPage(ShellContext& shell, std::function<void()> back);

// The hand-started Smart Purge over `page`, after the app lock's question
// (it deletes the entries due for removal).
void runLibrarySmartPurge(QWidget* page, AppProviders& providers);

// The warning over missing entries not yet scheduled for removal, whose
// "Investigate" runs Smart Purge over `page`.
QWidget* makeMissingEntriesBanner(QWidget* page, AppProviders& providers);

}  // namespace vlx
