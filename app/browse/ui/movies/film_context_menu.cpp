/*
 * Builds the menus that act on one film and the callbacks behind their file entries. A caller
 * turns its playlist and removal services into callbacks, puts them with its own handlers in a
 * context, and opens either the full menu or the file actions alone. Handlers run later, when an
 * entry is chosen, so they hold copies of the film's data and guarded pointers to the widgets and
 * services they use.
 */
#include "app/browse/ui/movies/film_context_menu.h"

#include "app/browse/movies/playlist_entries.h"
#include "app/browse/ui/menu_entries.h"
#include "app/browse/ui/movies/film_actions.h"
#include "app/browse/ui/movies/playlist_picker.h"
#include "app/catalog/ui/library_entry_removal.h"
#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/clipboard_copy.h"
#include "app/ui_kit/notices.h"

#include <QMenu>
#include <QPointer>

namespace vlx {

FileActionCallbacks filmFileActionCallbacks(const LibraryMovie& movie, const QString& displayTitle,
                                            PlaylistAdder* playlists, LibraryEntryRemover* remover) {
    FileActionCallbacks callbacks;
    if (playlists != nullptr) {
        QPointer<PlaylistAdder> adder(playlists);
        // The playlist entry is built now and stored in the callback, so a later click doesn't
        // depend on `movie` still existing. With no adder the callback stays empty.
        callbacks.onAddToPlaylist = [adder, entry = moviePlaylistEntry(movie, displayTitle)] {
            if (adder) adder->addFilm(entry);
        };
    }
    if (remover != nullptr) {
        QPointer<LibraryEntryRemover> held(remover);
        callbacks.onDelete = [held, id = movie.id, name = movie.fileName] {
            if (held) held->removeEntry(LibraryEntryKind::movie, id, name);
        };
    }
    return callbacks;
}

QMenu* filmContextMenu(QWidget* parent, const LibraryMovie& movie, const FilmMenuContext& context) {
    auto* menu = new QMenu(parent);
    if (context.dispatcher != nullptr) {
        context.dispatcher->addFileActionEntries(menu, movieFileActionTarget(movie, context.displayTitle),
                                                 context.callbacks);
    }
    if (context.duplicateCopies > 0) {
        addMenuEntry(menu, appIcon(QStringLiteral("folder-list")), QStringLiteral("Show in Duplicates"),
                      context.onShowInDuplicates);
    }
    menu->addSeparator();
    if (const auto naming = movieNamingTarget(movie)) {
        std::function<void()> name;
        // The wrapper is made only around a real handler: a lambda around an empty `onName` would
        // itself count as set, and the entry would no longer show as disabled.
        if (context.onName) name = [onName = context.onName, target = *naming] { onName(target); };
        addMenuEntry(menu, appIcon(QStringLiteral("rename")), QStringLiteral("Name…"), std::move(name));
    }
    addMenuEntry(menu, appIcon(QStringLiteral("folder")), QStringLiteral("Organize…"), context.onOrganise);
    QMenu* copy = menu->addMenu(QStringLiteral("Copy"));
    QPointer<QWidget> view(parent);
    for (const MovieCopyValue& value : movieCopyValues(movie, context.displayTitle)) {
        QAction* entry = copy->addAction(value.menuLabel);
        // Using the menu as context ends the connection with the menu, while the guarded `view`
        // covers a parent that has gone by the time of the click.
        QObject::connect(entry, &QAction::triggered, menu, [view, value] {
            if (view) copyToClipboardWithNotice(view, value.value, value.noticeLabel);
        });
    }
    addMenuEntry(menu, appIcon(QStringLiteral("tv")), QStringLiteral("This is a TV episode"),
                  context.onThisIsTvEpisode);
    addMenuEntry(menu, appIcon(QStringLiteral("tv")), QStringLiteral("Reclassify whole show as TV"),
                  context.onReclassifyShowAsTv);
    if (context.dispatcher != nullptr) context.dispatcher->addAdBreakEntry(menu, movieFileActionTarget(movie, context.displayTitle));
    return menu;
}

void openFilmContextMenu(QWidget* page, const LibraryMovie& movie, const FilmMenuContext& context,
                         const QPoint& globalPosition) {
    QMenu* menu = filmContextMenu(page, movie, context);
    // `popup` returns at once, so no caller is left to delete the menu after it closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(globalPosition);
}

void openFilmActionsMenu(QWidget* page, const LibraryMovie& movie, const FilmMenuContext& context,
                         const QPoint& globalPosition) {
    // The menu would have no entries without a dispatcher, so none is created.
    if (context.dispatcher == nullptr) return;
    auto* menu = new QMenu(page);
    context.dispatcher->addFileActionEntries(menu, movieFileActionTarget(movie, context.displayTitle),
                                             context.callbacks);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(globalPosition);
}

}  // namespace vlx
