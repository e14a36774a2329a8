/*
 * Builds the right-click menu of one episode from what the page passes in, and opens it at a
 * point. File actions and the ad break entry come from the dispatcher and are left out when there
 * is none. The copy entries carry their own text, so they need neither the episode nor the context
 * once the menu is built.
 */
#include "app/browse/ui/tvshows/episode_context_menu.h"

#include "app/browse/tvshows/episode_file_actions.h"
#include "app/browse/tvshows/episode_text.h"
#include "app/browse/ui/menu_entries.h"
#include "app/browse/ui/movies/film_actions.h"
#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/clipboard_copy.h"

#include <QMenu>
#include <QPointer>

namespace vlx {

QMenu* episodeContextMenu(QWidget* parent, const LibraryEpisode& episode, const EpisodeMenuContext& context) {
    auto* menu = new QMenu(parent);
    if (context.dispatcher != nullptr) {
        context.dispatcher->addFileActionEntries(menu, episodeFileActionTarget(episode, episodeTitle(episode)),
                                                 context.callbacks);
    }
    if (context.duplicateCopies > 0) {
        addMenuEntry(menu, appIcon(QStringLiteral("folder-list")), QStringLiteral("Show in Duplicates"),
                      context.onShowInDuplicates);
    }
    menu->addSeparator();
    addMenuEntry(menu, appIcon(QStringLiteral("tv")), QStringLiteral("Move to another show…"),
                  context.onMoveToAnotherShow);
    QMenu* copy = menu->addMenu(QStringLiteral("Copy"));
    QPointer<QWidget> view(parent);
    for (const EpisodeCopyEntry& value : episodeCopyEntries(episode, context.showKey)) {
        QAction* entry = copy->addAction(value.label);
        // Everything is captured by value because the action fires after this function has
        // returned. The guarded pointer turns null if the parent is destroyed, and then nothing is
        // copied.
        QObject::connect(entry, &QAction::triggered, menu, [menu, view, value] {
            menu->close();
            if (view) copyToClipboardWithNotice(view, value.text, value.noticeLabel);
        });
    }
    if (context.dispatcher != nullptr) context.dispatcher->addAdBreakEntry(menu, episodeFileActionTarget(episode, episodeTitle(episode)));
    return menu;
}

void openEpisodeContextMenu(QWidget* page, const LibraryEpisode& episode, const EpisodeMenuContext& context,
                            const QPoint& globalPosition) {
    QMenu* menu = episodeContextMenu(page, episode, context);
    // Set here and not in the builder, so a menu taken straight from `episodeContextMenu` lives
    // until its parent or its caller deletes it.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(globalPosition);
}

}  // namespace vlx
