#pragma once

#include "app/browse/movies/file_actions.h"
#include "app/db/tables/library_episodes.h"

#include <QPoint>
#include <QString>

#include <functional>

class QMenu;
class QWidget;

namespace vlx {

class FileActionDispatcher;

// What the show page knows about an episode beyond its row, and what it can do
// with it. An empty callback is an action of a part of the application that
// this build does not have: its entry is shown disabled with the reason.
struct EpisodeMenuContext {
    QString showKey;
    int duplicateCopies = 0;  // copies in the episode's duplicate group, 0 when none
    FileActionDispatcher* dispatcher = nullptr;
    FileActionCallbacks callbacks;
    std::function<void()> onShowInDuplicates;
    std::function<void()> onMoveToAnotherShow;
};

// The episode's right-click menu: its file actions, "Show in Duplicates" for
// a duplicate, a separator, "Move to another show…" and the "Copy" submenu.
// Every entry closes the menu before it acts; copying puts the value on the
// clipboard and confirms it over `parent`.
QMenu* episodeContextMenu(QWidget* parent, const LibraryEpisode& episode, const EpisodeMenuContext& context);

// Shows the menu at a global pointer position; it deletes itself once closed.
void openEpisodeContextMenu(QWidget* page, const LibraryEpisode& episode, const EpisodeMenuContext& context,
                            const QPoint& globalPosition);

}  // namespace vlx
