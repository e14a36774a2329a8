#pragma once

#include "app/browse/movies/file_actions.h"
#include "app/browse/movies/file_actions_for_movies.h"
#include "app/db/tables/library_movies.h"

#include <QPoint>
#include <QString>

#include <functional>

class QMenu;
class QWidget;

namespace vlx {

class FileActionDispatcher;
class LibraryEntryRemover;
class PlaylistAdder;

// What the Movies page knows about a film beyond its row, and what it can do
// with it. An empty callback is an action of a part of the application that
// this build does not have: its entry is shown disabled with the reason.
struct FilmMenuContext {
    QString displayTitle;
    int duplicateCopies = 0;  // copies in the film's duplicate group, 0 when none
    FileActionDispatcher* dispatcher = nullptr;
    FileActionCallbacks callbacks;
    std::function<void()> onShowInDuplicates;
    std::function<void(const MovieNamingTarget&)> onName;
    std::function<void()> onOrganise;
    std::function<void()> onThisIsTvEpisode;
    std::function<void()> onReclassifyShowAsTv;
};

// The callbacks of a film's file actions that this build carries out: adding
// it to a playlist through `playlists` and removing it from the library
// through `remover` (each none when null).
FileActionCallbacks filmFileActionCallbacks(const LibraryMovie& movie, const QString& displayTitle,
                                            PlaylistAdder* playlists, LibraryEntryRemover* remover);

// The film's right-click menu: its file actions, "Show in Duplicates" for a
// duplicate, a separator, "Name…" when it can be named, "Organize…", the
// "Copy" submenu, "This is a TV episode" and "Reclassify whole show as TV".
// Copying puts the value on the clipboard and confirms it over `parent`.
QMenu* filmContextMenu(QWidget* parent, const LibraryMovie& movie, const FilmMenuContext& context);

// Shows the menu at a global pointer position; it deletes itself once closed.
void openFilmContextMenu(QWidget* page, const LibraryMovie& movie, const FilmMenuContext& context,
                         const QPoint& globalPosition);
// The film's action list alone (the row's More button), shown the same way.
void openFilmActionsMenu(QWidget* page, const LibraryMovie& movie, const FilmMenuContext& context,
                         const QPoint& globalPosition);

}  // namespace vlx
