/*
 * Fills a MoviesPageParts with functions that connect the Movies page's buttons, menus, selection
 * bar and details to the application services. Each function keeps the services alive through one
 * shared pointer and finds its page by walking up the widget parents, so the widget it is given
 * must already sit under a MoviesPage for page actions to work. The helper objects that do the
 * work are direct children of that page and are shared by its parts through toolsOf. Bulk actions
 * read the selection from MoviesPageState, and the state's signals in turn make the selection bar
 * rebuild itself. Callbacks that may run later hold guarded pointers and do nothing once their
 * target is gone.
 */
#include "app/browse/ui/movies/movies_page_parts.h"

#include "app/browse/movies/file_actions_for_movies.h"
#include "app/browse/movies/film_details_text.h"
#include "app/browse/movies/movie_facts.h"
#include "app/browse/movies/movie_roles.h"
#include "app/browse/movies/playlist_entries.h"
#include "app/browse/ui/file_action_bar.h"
#include "app/browse/ui/library_page_setup.h"
#include "app/browse/ui/movies/film_actions.h"
#include "app/browse/ui/movies/film_context_menu.h"
#include "app/browse/ui/movies/film_details_page.h"
#include "app/browse/ui/movies/film_row_delegate.h"
#include "app/browse/ui/movies/films_to_tv_mover.h"
#include "app/browse/ui/movies/movies_list_model.h"
#include "app/browse/ui/movies/playlist_picker.h"
#include "app/catalog/ui/library_entry_removal.h"
#include "app/catalog/ui/selection_bar.h"
#include "app/core/guarded_continuation.h"
#include "app/identify/metadata/poster_art_lookups.h"
#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/shortcut_reference_dialog.h"

#include <QPointer>
#include <QPushButton>

#include <memory>

namespace vlx {

namespace {

// The page a part lives on, found through its parents.
MoviesPage* pageOf(QObject* object) {
    // The walk starts at the object itself, so passing the page returns the page. A null object,
    // or one with no MoviesPage above it, gives null, which callers must test.
    for (; object != nullptr; object = object->parent()) {
        if (auto* page = qobject_cast<MoviesPage*>(object)) return page;
    }
    return nullptr;
}

std::optional<LibraryMovie> optionalMovieAt(const QModelIndex& index) {
    // An index without a film, such as an invalid one, yields an invalid variant. Testing it here
    // keeps callers from acting on a default-constructed film with no real id or path.
    const QVariant movie = index.data(movie_roles::Movie);
    if (!movie.isValid()) return std::nullopt;
    return movie.value<LibraryMovie>();
}

QString displayTitleOn(const MoviesPage& page, const LibraryMovie& movie) {
    // The state's entry wins because it carries the title the page shows. A film that has no entry
    // in the state falls back to the title worked out from the film alone.
    const MovieListEntry* entry = page.state().entryOf(movie.id);
    return entry != nullptr ? entry->displayTitle : movieDisplayTitle(movie);
}

// The action dispatcher, the playlist adder, the remover (none without a
// removal service) and the mover to TV of one page: made with its first part
// that needs them, children of the page so that they go with it.
struct PageTools {
    FileActionDispatcher* dispatcher = nullptr;
    PlaylistAdder* playlists = nullptr;
    LibraryEntryRemover* remover = nullptr;
    FilmsToTvMover* toTv = nullptr;
};

PageTools toolsOf(MoviesPage& page, const MoviesPartsServices& services) {
    // The page's child list is the only record of these tools, so calling this repeatedly returns
    // the same objects. The search covers direct children only: a tool parented deeper would not
    // be found, and a second one would be made on the next call.
    PageTools tools{page.findChild<FileActionDispatcher*>(QString(), Qt::FindDirectChildrenOnly),
                    page.findChild<PlaylistAdder*>(QString(), Qt::FindDirectChildrenOnly),
                    page.findChild<LibraryEntryRemover*>(QString(), Qt::FindDirectChildrenOnly),
                    page.findChild<FilmsToTvMover*>(QString(), Qt::FindDirectChildrenOnly)};
    if (tools.dispatcher == nullptr) {
        tools.dispatcher = new FileActionDispatcher(
            &page, services.fileActions);
    }
    if (tools.playlists == nullptr) {
        tools.playlists = new PlaylistAdder(&page, services.database, services.runInBackground, services.clock);
    }
    // The remover is the one tool that can still be null on return. Callers either test it or run
    // only where this same availability check has passed.
    if (tools.remover == nullptr && libraryEntryRemoval(services.removal, services.fileDeletes).available()) {
        tools.remover =
            new LibraryEntryRemover(&page, services.removal, services.runInBackground, services.fileDeletes);
    }
    if (tools.toTv == nullptr) {
        tools.toTv = new FilmsToTvMover(&page, services.database, services.runInBackground, services.clock);
    }
    // The dispatcher, the playlist adder and the mover are non-null from here on, so callers use
    // them without a test.
    return tools;
}

// What a film's file actions do on this page, in its menus and on its details.
FileActionCallbacks fileActionCallbacksOn(MoviesPage& page, const LibraryMovie& movie, const QString& title,
                                          const MoviesPartsServices& services) {
    const PageTools tools = toolsOf(page, services);
    // The general film callbacks come first, and the page's own rename and fix match are then set
    // over them. Without the matching service, whatever filmFileActionCallbacks put there stays.
    FileActionCallbacks callbacks = filmFileActionCallbacks(movie, title, tools.playlists, tools.remover);
    QPointer<MoviesPage> held(&page);
    // Renaming one file is the Switching Yard's work, with that file alone.
    if (services.sendToSwitchingYard) {
        // The lambda copies the path and the service function instead of referring to the
        // parameters, because a menu or button calls it after this function has returned.
        callbacks.onRename = [held, path = movie.filePath, send = services.sendToSwitchingYard] {
            if (held) send(held, {path});
        };
    }
    if (services.fixMatch) {
        callbacks.onFixMatch = [held, movie, fix = services.fixMatch] {
            if (held) fix(held, movie);
        };
    }
    return callbacks;
}

// What the film's menus can do on this page.
FilmMenuContext menuContextOn(MoviesPage& page, const LibraryMovie& movie, const MoviesPartsServices& services) {
    const PageTools tools = toolsOf(page, services);
    FilmMenuContext context;
    context.displayTitle = displayTitleOn(page, movie);
    // A path that is not among the duplicates gives 0, so the menu entry for showing duplicates
    // needs both a count above 0 and a way to open that page.
    context.duplicateCopies = page.state().duplicates().value(movie.filePath);
    if (context.duplicateCopies > 0 && page.canShowDuplicates()) {
        context.onShowInDuplicates = [held = QPointer<MoviesPage>(&page), movie] {
            if (held) held->showInDuplicates(movie);
        };
    }
    context.dispatcher = tools.dispatcher;
    // The title found above is handed on, so the menu and the file actions name the film alike.
    context.callbacks = fileActionCallbacksOn(page, movie, context.displayTitle, services);
    // These two entries guard the mover itself, since it is the object they call. They are set for
    // every film, as toolsOf always supplies a mover.
    QPointer<FilmsToTvMover> toTv(tools.toTv);
    context.onThisIsTvEpisode = [toTv, movie] {
        if (toTv) toTv->moveFilm(movie);
    };
    context.onReclassifyShowAsTv = [toTv, movie] {
        if (toTv) toTv->moveShowOf(movie);
    };
    if (services.organiseFilms) {
        context.onOrganise = [view = QPointer<MoviesPage>(&page), movie, organise = services.organiseFilms] {
            if (view) organise(view, {movie});
        };
    }
    if (services.chooseFilmName) {
        // The naming target the menu passes is ignored: the chooser gets the whole film captured
        // here.
        context.onName = [view = QPointer<MoviesPage>(&page), movie,
                          choose = services.chooseFilmName](const MovieNamingTarget&) {
            if (view) choose(view, movie);
        };
    }
    return context;
}

// The details page's "Name…", for a film that can be named; offered disabled
// when the application has no name chooser.
QPushButton* filmNameButton(MoviesPage& page, const LibraryMovie& movie, const MoviesPartsServices& services) {
    // Null means the film has nothing to name, and the caller then leaves the button out. That
    // differs from a missing chooser, which still gives a button, only disabled.
    if (!movieNamingTarget(movie)) return nullptr;
    const QString tooltip =
        QStringLiteral("Choose the name VLX uses for this film: another of its titles, or one you type.");
    const QString key = QStringLiteral("movie-name-button");
    if (!services.chooseFilmName) return unavailablePageButton(QStringLiteral("Name…"), tooltip, key);
    QPushButton* button = secondaryButton(QStringLiteral("Name…"));
    button->setObjectName(key);
    button->setToolTip(tooltip);
    // The page is the connection's context, so the click handler is dropped when the page goes,
    // even if the button were to outlive it.
    QObject::connect(button, &QPushButton::clicked, &page,
                     [view = QPointer<MoviesPage>(&page), movie, choose = services.chooseFilmName] {
                         if (view) choose(view, movie);
                     });
    return button;
}

// What the selection bar's actions do; an empty one is offered disabled.
struct SelectionBarCalls {
    std::function<void()> sendToYard;
    std::function<void()> addToPlaylist;
    std::function<void()> removeSelection;
    std::function<void()> organise;
    std::function<void()> fixMatch;
};

SelectionBarConfig selectionBarConfig(MoviesPageState& state, SelectionBarCalls calls) {
    SelectionBarConfig config;
    // The check box has three states held in an optional bool: false for none, true for all, and
    // nullopt for a partial selection.
    switch (state.selectionState()) {
        case MoviesSelectionState::none:
            config.allSelected = false;
            break;
        case MoviesSelectionState::some:
            config.allSelected = std::nullopt;
            break;
        case MoviesSelectionState::all:
            config.allSelected = true;
            break;
    }
    QPointer<MoviesPageState> held(&state);
    config.onSelectAll = [held] {
        if (held) held->selectAllVisible();
    };
    config.onClear = [held] {
        if (held) held->clearSelection();
    };
    config.selectAllEnabled = !state.visible().empty();
    config.selectAllTooltip = QStringLiteral("Select every movie the filters show (Ctrl+A)");
    // This counts the whole selection, films hidden by the filters included. With 5 selected and 2
    // of them hidden, the bar says 5 while the actions built on filmsForBulkAction take the 3
    // visible ones.
    config.selectedCount = static_cast<int>(state.selection().size());
    // The callbacks are turned into flags before calls is moved into the lambda below. Reading
    // them after the move could report actions as missing.
    const MovieBulkAbilities abilities{static_cast<bool>(calls.sendToYard), static_cast<bool>(calls.addToPlaylist),
                                       static_cast<bool>(calls.removeSelection), static_cast<bool>(calls.organise),
                                       static_cast<bool>(calls.fixMatch)};
    config.actions = movieBulkBarActions(moviesBulkActions(config.selectedCount, abilities),
                                         [calls = std::move(calls)](MovieBulkAction action) {
                                             // The chosen callback is copied into a local before
                                             // it runs. An action may change the selection, which
                                             // gives the bar a new config while the callback is
                                             // still executing; the copy keeps it alive until it
                                             // returns.
                                             std::function<void()> run;
                                             if (action == MovieBulkAction::sendToSwitchingYard) run = calls.sendToYard;
                                             if (action == MovieBulkAction::addToPlaylist) run = calls.addToPlaylist;
                                             if (action == MovieBulkAction::removeOrDelete) run = calls.removeSelection;
                                             if (action == MovieBulkAction::organise) run = calls.organise;
                                             if (action == MovieBulkAction::fixMatch) run = calls.fixMatch;
                                             if (run) run();
                                         });
    return config;
}

// The visible selected films go to the Switching Yard; the selection is
// cleared first, the films the filters hide included.
void sendSelectionToYard(MoviesPage& page, const MoviesPartsServices& services) {
    MoviesPageState& state = page.state();
    QStringList paths;
    // filmsForBulkAction gives positions in entries(), not film ids. The paths are gathered before
    // the selection is cleared, since afterwards there would be nothing left to gather.
    for (int film : state.filmsForBulkAction()) paths << state.entries()[static_cast<size_t>(film)].movie.filePath;
    if (paths.isEmpty()) return;
    state.clearSelection();
    // The service is called without a test, so this function may only be wired up when
    // sendToSwitchingYard is set, as the selection bar does.
    services.sendToSwitchingYard(&page, paths);
}

// The visible selected films go to the Organise dialog; the selection stays.
void organiseSelection(MoviesPage& page, const MoviesPartsServices& services) {
    MoviesPageState& state = page.state();
    std::vector<LibraryMovie> movies;
    for (int film : state.filmsForBulkAction()) movies.push_back(state.entries()[static_cast<size_t>(film)].movie);
    if (movies.empty()) return;
    // The films are copies, so the dialog does not depend on the state's entries staying as they
    // are. The caller must have checked that organiseFilms is set.
    services.organiseFilms(&page, std::move(movies));
}

// The visible selected films leave the library once the user confirms; when
// they went and the page is still shown, the selection is cleared.
void removeSelection(MoviesPageState& state, LibraryEntryRemover& remover) {
    std::vector<qint64> ids;
    QString firstName;
    for (int film : state.filmsForBulkAction()) {
        const LibraryMovie& movie = state.entries()[static_cast<size_t>(film)].movie;
        // Only the first film's file name is passed along with the ids. For a.mkv, b.mkv and c.mkv
        // the remover gets three ids and the name a.mkv.
        if (ids.empty()) firstName = movie.fileName;
        ids.push_back(movie.id);
    }
    QPointer<MoviesPageState> held(&state);
    remover.removeEntries(
        LibraryEntryKind::movie, std::move(ids),
        [held](int) {
            if (held) held->clearSelection();
        },
        std::nullopt, firstName);
}

// The selected films, hidden ones too, go through Fix match one after another
// in title order; afterwards the films skipped or not reached stay selected.
void fixSelection(MoviesPage& page, const MoviesPartsServices& services) {
    MoviesPageState& state = page.state();
    std::vector<FixMatchRequest> requests;
    // This takes the full selection rather than filmsForBulkAction, which is how films hidden by
    // the filters are included.
    for (LibraryMovie& movie : filmsToFixInTitleOrder(state.entries(), state.selection())) {
        FixMatchRequest request;
        request.kind = FixMatchKind::movie;
        request.movie = std::move(movie);
        requests.push_back(std::move(request));
    }
    if (requests.empty()) return;
    QPointer<MoviesPage> held(&page);
    services.fixInTurn(&page, std::move(requests), {}, [held](std::vector<FixMatchRequest> remaining) {
        if (!held) return;
        // Clearing has to come before the toggles. With A, B and C selected and B and C remaining,
        // clearing first and toggling then selects B and C; toggling alone would deselect those
        // two and leave A selected.
        held->state().clearSelection();
        for (const FixMatchRequest& request : remaining) {
            if (request.movie) held->state().toggleSelected(request.movie->filePath);
        }
    });
}

// The visible selected films go to the playlist the user picks; once they
// are in, the selection is cleared.
void addSelectionToPlaylist(MoviesPageState& state, PlaylistAdder& playlists) {
    std::vector<PlaylistItem> entries;
    for (int film : state.filmsForBulkAction()) {
        const MovieListEntry& entry = state.entries()[static_cast<size_t>(film)];
        // The entry's display title goes into the playlist item, so the playlist receives the
        // title the page shows.
        entries.push_back(moviePlaylistEntry(entry.movie, entry.displayTitle));
    }
    QPointer<MoviesPageState> held(&state);
    playlists.addFilms(std::move(entries), [held](const std::vector<PlaylistItem>&) {
        if (held) held->clearSelection();
    });
}

}  // namespace

MoviesPageParts moviesPageParts(MoviesPartsServices services) {
    // All the parts share one copy of the services. It lives as long as any part or any connection
    // made by a part still holds it, so the parts may be copied and may outlive this call.
    auto shared = std::make_shared<MoviesPartsServices>(std::move(services));
    MoviesPageParts parts;

    parts.rowActions = [shared](FilmRowDelegate& rows) {
        if (!shared->fixMatch) {
            rows.setButtonUnavailable(FilmRowButton::FixMatch, notInThisBuildReason());
        } else {
            // The delegate is both sender and context, so the raw rows pointer in the lambda is
            // valid whenever the lambda runs. The page is looked up at click time, not when the
            // connection is made.
            QObject::connect(&rows, &FilmRowDelegate::fixMatchRequested, &rows,
                             [rows = &rows, shared](const QModelIndex& index) {
                                 MoviesPage* page = pageOf(rows);
                                 const auto movie = optionalMovieAt(index);
                                 if (page != nullptr && movie) shared->fixMatch(page, *movie);
                             });
        }
        // This must stay the same check as in toolsOf. The handler below uses the remover without
        // a null test, relying on it having been created under that condition.
        if (!libraryEntryRemoval(shared->removal, shared->fileDeletes).available()) {
            rows.setButtonUnavailable(FilmRowButton::RemoveOrDelete, notInThisBuildReason());
        } else {
            QObject::connect(&rows, &FilmRowDelegate::removeOrDeleteRequested, &rows,
                             [rows = &rows, shared](const QModelIndex& index) {
                                 MoviesPage* page = pageOf(rows);
                                 const auto movie = optionalMovieAt(index);
                                 if (page == nullptr || !movie) return;
                                 toolsOf(*page, *shared)
                                     .remover->removeEntry(LibraryEntryKind::movie, movie->id, movie->fileName);
                             });
        }
        QObject::connect(&rows, &FilmRowDelegate::actionsMenuRequested, &rows,
                         [rows = &rows, shared](const QModelIndex& index, const QPoint& at) {
                             MoviesPage* page = pageOf(rows);
                             const auto movie = optionalMovieAt(index);
                             if (page == nullptr || !movie) return;
                             openFilmActionsMenu(page, *movie, menuContextOn(*page, *movie, *shared), at);
                         });
        QObject::connect(
            &rows, &FilmRowDelegate::addToPlaylistRequested, &rows, [rows = &rows, shared](const QModelIndex& index) {
                MoviesPage* page = pageOf(rows);
                const auto movie = optionalMovieAt(index);
                if (page == nullptr || !movie) return;
                toolsOf(*page, *shared).playlists->addFilm(moviePlaylistEntry(*movie, displayTitleOn(*page, *movie)));
            });
    };

    // Without the service the part stays an empty function, which is how MoviesPageParts expresses
    // that something is not offered.
    if (shared->fixMatch) {
        parts.fixMatch = [shared](QWidget* page, const LibraryMovie& movie) { shared->fixMatch(page, movie); };
    }

    parts.selectionBar = [shared](QWidget* parent, MoviesPageState& state) -> QWidget* {
        // The bar starts with an empty config; the first refresh below fills it.
        auto* bar = new SelectionBar({}, parent);
        bar->setObjectName(QStringLiteral("movies-selection-bar"));
        QPointer<PlaylistAdder> playlists;
        QPointer<LibraryEntryRemover> remover;
        // If the parent is not under a Movies page, these pointers stay null, and the actions that
        // need the page or the remover are left empty and so offered disabled.
        if (MoviesPage* page = pageOf(parent)) {
            const PageTools tools = toolsOf(*page, *shared);
            playlists = tools.playlists;
            remover = tools.remover;
        }
        QPointer<MoviesPage> page(pageOf(parent));
        // Each refresh builds the whole config anew from the state instead of patching the old
        // one. The state is captured by reference, which holds because refresh runs only from this
        // call or from the state's own signals.
        const auto refresh = [bar, &state, playlists, remover, page, shared] {
            SelectionBarCalls calls;
            // The outer test decides whether the action is offered at all; the inner one runs at
            // click time, when the page may have gone.
            if (page && shared->sendToSwitchingYard) {
                calls.sendToYard = [page, shared] {
                    if (page) sendSelectionToYard(*page, *shared);
                };
            }
            if (page && shared->organiseFilms) {
                calls.organise = [page, shared] {
                    if (page) organiseSelection(*page, *shared);
                };
            }
            calls.addToPlaylist = [&state, playlists] {
                if (playlists) addSelectionToPlaylist(state, *playlists);
            };
            if (remover) {
                calls.removeSelection = [&state, remover] {
                    if (remover) removeSelection(state, *remover);
                };
            }
            if (page && shared->fixInTurn) {
                calls.fixMatch = [page, shared] {
                    if (page) fixSelection(*page, *shared);
                };
            }
            bar->setConfig(selectionBarConfig(state, std::move(calls)));
        };
        QObject::connect(&state, &MoviesPageState::selectionChanged, bar, refresh);
        // A filter change can alter the bar without touching the selection: whether everything
        // visible is selected, and whether there is anything to select.
        QObject::connect(&state, &MoviesPageState::visibleChanged, bar, refresh);
        // Neither signal need fire before the bar is first shown, so it is filled once by hand.
        refresh();
        return bar;
    };

    parts.details = [shared](QWidget* parent, const LibraryMovie& movie, std::function<void()> back) -> QWidget* {
        auto* details = new FilmDetailsPage(&filmMatchReading, shared->runInBackground, parent);
        QObject::connect(details, &FilmDetailsPage::closeRequested, details, std::move(back));
        MoviesPage* page = pageOf(parent);
        const QString title = page != nullptr ? displayTitleOn(*page, movie) : movieDisplayTitle(movie);
        // The inputs are shared because every copy of show, in the model connection and in the
        // poster continuation, must work on the same data. A poster found late is thus kept when a
        // flag change redraws the details afterwards.
        auto inputs = std::make_shared<FilmDetailsInputs>();
        inputs->film = movie;
        inputs->titleOverride = titleOverrideIn(title, movie);
        // The flags and the name clash are read from the page each time, so the
        // details follow the audio and conversion findings as they come.
        const auto show = [details, inputs, held = QPointer<MoviesPage>(page)] {
            // If the page is gone, the last values read are shown again. A film that no longer has
            // an entry counts as having no name clash.
            if (held) {
                const MovieListEntry* entry = held->state().entryOf(inputs->film.id);
                inputs->nameConflict = entry != nullptr && entry->nameConflict;
                inputs->audioFlagged = held->films().audioFlagged(inputs->film.filePath);
                inputs->shrinkCandidate = held->films().shrinkCandidate(inputs->film.filePath);
            }
            details->showFilm(*inputs);
        };
        // The details appear at once, without waiting for the poster.
        show();
        if (page != nullptr) {
            QObject::connect(
                &page->films(), &QAbstractItemModel::dataChanged, details,
                [show](const QModelIndex&, const QModelIndex&, const QList<int>& roles) {
                    // Changes naming neither role are skipped. The changed rows are not compared
                    // with this film: a finding for another film also redraws, which only reads
                    // this film's own flags again.
                    if (roles.contains(movie_roles::AudioFlagged) || roles.contains(movie_roles::ShrinkCandidate))
                        show();
                });
        }
        if (page != nullptr && movie.posterUrl) {
            // The poster file is looked up off the UI thread; the details show it once found.
            continueOnThreadOf(details, page->posterLookups().posterFileFor(*movie.posterUrl),
                               [inputs, show](const std::optional<QString>& file) {
                                   // When no file is found, the details keep what they already
                                   // show.
                                   if (!file) return;
                                   inputs->poster.file = *file;
                                   show();
                               });
        }
        if (page != nullptr) {
            const PageTools tools = toolsOf(*page, *shared);
            FileActionCallbacks callbacks = fileActionCallbacksOn(*page, movie, title, *shared);
            // This replaces the rename set by fileActionCallbacksOn, for the details only. Here
            // the service gets the details widget and the title along with the path, while the
            // film's menus keep sending to the Switching Yard from the page.
            if (shared->sendOneFileToYard) {
                callbacks.onRename = [held = QPointer<FilmDetailsPage>(details), path = movie.filePath, title,
                                      send = shared->sendOneFileToYard] {
                    if (held) send(held, path, title);
                };
            }
            QList<QWidget*> actions{
                new FileActionBar(movieFileActionTarget(movie, title), std::move(callbacks), *tools.dispatcher)};
            // The name button follows the file actions and is left out when the film cannot be
            // named.
            if (QPushButton* name = filmNameButton(*page, movie, *shared)) actions << name;
            details->setActions(actions);
        }
        return details;
    };

    parts.contextMenu = [shared](QWidget* pageWidget, const LibraryMovie& movie, const QPoint& globalPosition) {
        // The menu context needs the page's state and tools, so without a page no menu opens.
        MoviesPage* page = pageOf(pageWidget);
        if (page == nullptr) return;
        openFilmContextMenu(page, movie, menuContextOn(*page, movie, *shared), globalPosition);
    };
    parts.showShortcuts = [](QWidget* page) { showShortcutReference(page, QStringLiteral("Corvanta — Movies")); };
    return parts;
}

}  // namespace vlx
