#pragma once

#include "app/browse/movies/file_actions.h"
#include "app/browse/ui/fix_match/fix_match_dialog.h"
#include "app/browse/ui/movies/film_actions.h"
#include "app/browse/ui/movies/movies_page.h"
#include "app/core/guarded_continuation.h"

#include <QStringList>

#include <functional>
#include <memory>

namespace vlx {

class Clock;
class LibraryDatabase;
class LibraryRemoval;
struct LibraryFileDeletes;

// What the film views, the actions and the playlists of the Movies page need
// of the application.
struct MoviesPartsServices {
    std::shared_ptr<LibraryDatabase> database;
    BackgroundRunner runInBackground;
    const Clock& clock;
    // What the films' file actions need: the shell's pages and the openers
    // of the editor, the player and the conversion screens.
    FileActionEnvironment fileActions;
    // Takes films' rows out of the library, keeping their files; when empty,
    // removal is offered disabled.
    std::shared_ptr<LibraryRemoval> removal;
    // Hands the files of the selected films to the Switching Yard; when
    // empty, the send is offered disabled.
    std::function<void(QWidget* page, QStringList paths)> sendToSwitchingYard;
    // Opens the Fix match dialog for the film; when empty, "Fix match" is
    // offered disabled.
    std::function<void(QWidget* page, const LibraryMovie& movie)> fixMatch;
    // Opens the name chooser for a film; when empty, "Name…" is offered
    // disabled.
    std::function<void(QWidget* page, const LibraryMovie& movie)> chooseFilmName;
    // Opens the Organise dialog for these films; when empty, "Organize…" is
    // offered disabled.
    std::function<void(QWidget* page, std::vector<LibraryMovie> movies)> organiseFilms = {};
    // Deletes films' files with their rows; none: deleting is offered disabled.
    std::shared_ptr<const LibraryFileDeletes> fileDeletes = {};
    // Opens the Fix match dialog for each request in turn; `done` gets the
    // requests skipped or not reached. Empty: the selection's "Fix match…" is
    // offered disabled.
    std::function<void(QWidget* page, std::vector<FixMatchRequest> requests, RefreshFixRequest refresh,
                       std::function<void(std::vector<FixMatchRequest> remaining)> done)>
        fixInTurn = {};
    // Sends the one file of the details page to the Switching Yard, telling
    // whether it came in under its shown name; none: the details' "Rename"
    // sends it as the menus do.
    std::function<void(QWidget* page, const QString& path, const QString& shownName)> sendOneFileToYard = {};
};

// The Movies page's parts as this build draws them: the actions of the list
// rows' buttons, the details page with the file's quick-action bar, the
// selection bar with the bulk actions, the film's right-click menu and the
// keyboard reference. Of the actions, what this build carries out runs
// ("Send to Switching Yard", "Open folder", "Add to playlist", "Remove or delete…" as a removal from the
// library, "Copy", "This is a TV episode", "Reclassify whole show as TV"); the
// rest are shown disabled with their reason. Each page gets its own action
// dispatcher, playlist adder, library entry remover and mover to TV.
MoviesPageParts moviesPageParts(MoviesPartsServices services);

}  // namespace vlx
