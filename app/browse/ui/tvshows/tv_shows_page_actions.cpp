/*
 * Turns the shows picked on the page into calls on the handlers in parts_ and services_. The
 * selection bar starts from the selected keys and the card menu from the key of one row; either
 * way the key is looked up in the state's grouping, and the episodes found go out as ids, file
 * paths, copies or fix requests. Handlers may answer long after the call, so the replies to a
 * merge and to a round of fixes reach the page through a QPointer, while revealing a folder runs
 * through calls_, which the page owns.
 */
#include "app/browse/ui/tvshows/tv_shows_page.h"

#include "app/browse/movies/file_actions.h"
#include "app/browse/tvshows/show_facts.h"
#include "app/browse/tvshows/show_fix_request.h"
#include "app/browse/tvshows/tv_show_roles.h"
#include "app/browse/ui/tvshows/show_card_menu.h"
#include "app/browse/ui/tvshows/tv_shows_list_model.h"
#include "app/catalog/ui/library_entry_removal.h"
#include "app/catalog/ui/library_notices.h"
#include "app/catalog/ui/selection_bar.h"
#include "app/platform/file_manager.h"

#include <QMenu>
#include <QPointer>

#include <algorithm>

// What the page does with the shows the user picks: the selection bar's
// actions, the card menu and the ways out to other screens.

namespace vlx {

// Builds the whole configuration anew from the state, so it has to run again after a change to the
// selection or to the visible shows. For each action, the offer tells whether its part was
// supplied and enabled tells whether the current selection suits it.
void TvShowsPage::refreshSelectionBar() {
    SelectionBarConfig config;
    const TickState tick = state_.showTickState();
    // The tick has three states: true for all, false for none, and an empty optional for anything
    // between, such as two shows ticked out of five.
    config.allSelected = tick == TickState::all    ? std::optional<bool>(true)
                         : tick == TickState::none ? std::optional<bool>(false)
                                                   : std::nullopt;
    config.onSelectAll = [this] { state_.pressSelectAllVisible(); };
    config.selectAllTooltip = QStringLiteral("Select every show the filters show");
    config.selectAllEnabled = !state_.visible().empty();
    config.selectedCount = static_cast<int>(state_.selectedShows().size());
    config.onClear = [this] { state_.clearShowSelection(); };
    const QString sendTooltip = QStringLiteral(
        "Look these up and rebuild their names in one pass. This is the right screen for files VLX "
        "never understood.");
    SelectionBarAction send;
    send.label = QStringLiteral("Send to Switching Yard");
    send.tooltip = sendTooltip;
    send.key = QStringLiteral("tv-send-to-switching-yard");
    send.offer = OfferedAction::backedBy(parts_.sendToSwitchingYard);
    send.enabled = !state_.selectedShows().isEmpty();
    send.onTriggered = [this] { sendSelectedShowsToYard(); };
    config.actions.push_back(send);
    SelectionBarAction merge;
    merge.label = QStringLiteral("Merge into one show…");
    merge.key = QStringLiteral("tv-merge-shows");
    merge.offer = OfferedAction::backedBy(parts_.mergeShows);
    const bool enoughToMerge = state_.selectedShows().size() >= 2;
    merge.enabled = enoughToMerge;
    // A missing part is tested first: without it, selecting more shows would not make the button
    // usable, so that hint would mislead. Otherwise two or more shows get the full explanation and
    // fewer get the hint.
    if (!merge.offer.available()) {
        merge.tooltip = QStringLiteral("Treat these as one show.");
    } else if (enoughToMerge) {
        merge.tooltip = QStringLiteral(
            "Treat these as one show. Nothing on disk moves — only the show name stored against each episode "
            "changes.");
    } else {
        merge.tooltip = QStringLiteral("Select two or more shows to merge them");
    }
    merge.onTriggered = [this] { mergeSelectedShows(); };
    config.actions.push_back(merge);
    SelectionBarAction organise;
    organise.label = QStringLiteral("Organize…");
    organise.tooltip = QStringLiteral(
        "Move the files of the selected shows into folders by a layout you pick. Names stay as they are.");
    organise.key = QStringLiteral("tv-organise");
    organise.offer = OfferedAction::backedBy(parts_.organise);
    organise.enabled = !state_.selectedShows().isEmpty();
    organise.onTriggered = [this] { organiseSelectedShows(); };
    config.actions.push_back(organise);
    const auto selected = state_.selectedShows().size();
    SelectionBarAction fix;
    fix.label = QStringLiteral("Fix match…");
    fix.tooltip = selected == 1 ? QStringLiteral("Match this show to a different series, or say it is not a show.")
                                : QStringLiteral(
                                      "Go through the %1 selected shows one at a time. For each, fix the match, "
                                      "skip it, or stop.")
                                      .arg(selected);
    fix.key = QStringLiteral("tv-fix-match");
    fix.offer = OfferedAction::backedBy(parts_.fixInTurn);
    fix.enabled = !state_.selectedShows().isEmpty();
    fix.onTriggered = [this] { fixSelectedShows(); };
    config.actions.push_back(fix);
    selectionBar_->setConfig(std::move(config));
}

// The episode ids come from the grouping and not from the filtered list, so episodes hidden by a
// filter are merged along with the rest of their show. Calling this needs parts_.mergeShows to be
// set, which the bar's offer is based on.
void TvShowsPage::mergeSelectedShows() {
    const QStringList keys = state_.selectedShowKeys();
    std::vector<ShowToMerge> shows;
    for (const QString& key : keys) {
        ShowToMerge show{key, state_.displayName(key), {}};
        for (const LibraryEpisode* episode : state_.grouping().showEpisodes.value(key))
            show.episodeIds.push_back(episode->id);
        shows.push_back(std::move(show));
    }
    // The user is asked before the merge, so the page may be gone by the time of the reply; the
    // pointer then reads null and nothing is touched. Clearing the selection in the reply keeps it
    // when no merge takes place.
    QPointer<TvShowsPage> page(this);
    parts_.mergeShows(this, std::move(shows), [page] {
        if (page) page->state_.clearShowSelection();
    });
}

// An unknown key gives an empty list, and so no request. Callers rely on this to drop a show that
// has lost its episodes since it was picked.
std::optional<FixMatchRequest> TvShowsPage::showFixRequest(const QString& key) const {
    const std::vector<const LibraryEpisode*> episodes = state_.grouping().showEpisodes.value(key);
    if (episodes.empty()) return std::nullopt;
    return showFixMatchRequest(key, episodes);
}

void TvShowsPage::fixSelectedShows() {
    QStringList keys = state_.selectedShowKeys();
    // The sorted order is the order in which the requests are handed over. Ignoring case puts
    // "alien" before "Bones", where a plain comparison would put the capital first.
    std::sort(keys.begin(), keys.end(),
              [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    std::vector<FixMatchRequest> requests;
    for (const QString& key : keys) {
        if (auto request = showFixRequest(key)) requests.push_back(std::move(*request));
    }
    if (requests.empty()) return;
    QPointer<TvShowsPage> page(this);
    // Each group is read again from the page before its turn: an earlier fix
    // may have taken its episodes away. It keeps the "not a show" flag it
    // was offered with.
    RefreshFixRequest refresh = [page](const FixMatchRequest& request) -> std::optional<FixMatchRequest> {
        // The request's showName is used as the show key, here and in the reply below, so the two
        // must remain the same string. A page that is gone gives no request.
        std::optional<FixMatchRequest> fresh = page ? page->showFixRequest(request.showName) : std::nullopt;
        if (fresh) fresh->notAShow = request.notAShow;
        return fresh;
    };
    // What was not done becomes the selection: with A, B and C queued and the round stopped after
    // A, remaining holds B and C, and the user can pick up from there.
    parts_.fixInTurn(this, std::move(requests), std::move(refresh),
                     [page](const std::vector<FixMatchRequest>& remaining) {
                         if (!page) return;
                         QStringList left;
                         for (const FixMatchRequest& request : remaining) left << request.showName;
                         page->state_.selectOnlyShows(left);
                     });
}

// A single request has no earlier fix that could make it stale, so no refresh function is passed.
// The reply is ignored, which leaves the page's selection as it was.
void TvShowsPage::fixShow(const QString& key, bool notAShow) {
    if (!parts_.fixInTurn) return;
    std::optional<FixMatchRequest> request = showFixRequest(key);
    if (!request) return;
    // The flag can be raised here but not lowered: a request already marked as not a show keeps
    // its mark when the caller passes false.
    request->notAShow = request->notAShow || notAShow;
    parts_.fixInTurn(this, {std::move(*request)}, {}, [](const std::vector<FixMatchRequest>&) {});
}

void TvShowsPage::sendSelectedShowsToYard() {
    QStringList paths;
    for (const LibraryEpisode* episode : state_.episodesOfShows(state_.selectedShowKeys())) paths << episode->filePath;
    if (paths.isEmpty()) return;
    // The paths must be gathered before this line, because clearing the selection removes the keys
    // they are found by. With no paths the method has already returned and the selection stays.
    state_.clearShowSelection();
    parts_.sendToSwitchingYard(this, paths);
}

// Hands over copies because the pointers lead into the state's grouping, which a new delivery can
// replace while the dialog is open. Unlike sending to the yard, this keeps the selection.
void TvShowsPage::organiseSelectedShows() {
    std::vector<LibraryEpisode> episodes;
    for (const LibraryEpisode* episode : state_.episodesOfShows(state_.selectedShowKeys()))
        episodes.push_back(*episode);
    if (episodes.empty()) return;
    parts_.organise(this, std::move(episodes));
}

// The menu's callbacks run later, when the rows may have moved, so they hold the key, or the ids,
// paths and episode copies taken now, and not the model index. A callback is left empty when the
// part or service behind it is not there.
void TvShowsPage::openCardMenu(const QModelIndex& index, const QPoint& globalPosition) {
    const QString key = shows_->keyAt(index.row());
    if (key.isEmpty()) return;
    const ShowCardData card = state_.showCard(key);
    ShowCardMenuContext context;
    context.hasMatchedSeries = matchedShowOf(card.episodes, key).has_value();
    context.duplicateCount = card.duplicatedEpisodes;
    const QString firstFile = index.data(tv_show_roles::FirstFilePath).toString();
    context.onOpenFolder = [this, firstFile] {
        if (!firstFile.isEmpty()) openFolderOf(firstFile);
    };
    if (remover_ != nullptr) {
        // The whole series leaves, also the episodes the filters hide.
        std::vector<qint64> ids;
        for (const LibraryEpisode* episode : state_.grouping().showEpisodes.value(key)) ids.push_back(episode->id);
        // The ids are fixed when the menu opens, while the display name is read when the entry is
        // chosen.
        context.onRemoveSeries = [this, key, ids = std::move(ids)] {
            remover_->removeEntries(LibraryEntryKind::episode, ids, {}, state_.displayName(key));
        };
    }
    if (parts_.fixInTurn) context.onFixMatch = [this, key] { fixShow(key, false); };
    if (parts_.sendToSwitchingYard) {
        // Every file of the show, also those the filters hide; the selection stays.
        QStringList paths;
        for (const LibraryEpisode* episode : state_.grouping().showEpisodes.value(key)) paths << episode->filePath;
        context.onRenameAll = [this, paths = std::move(paths)] {
            if (!paths.isEmpty()) parts_.sendToSwitchingYard(this, paths);
        };
    }
    if (parts_.chooseShowName) {
        context.onName = [this, episodes = showEpisodeCopies(key), name = state_.displayName(key)] {
            parts_.chooseShowName(this, episodes, name);
        };
    }
    if (parts_.organise) {
        context.onOrganise = [this, episodes = showEpisodeCopies(key)] { parts_.organise(this, episodes); };
    }
    // Captures just the key, so the duplicate files are looked up when the entry is chosen and not
    // when the menu opens.
    if (services_.duplicates.open) context.onShowInDuplicates = [this, key] { showInDuplicates(key); };
    QMenu* menu = showCardMenu(this, context);
    // popup() returns while the menu is still open, so the menu cannot be deleted here and has to
    // delete itself on closing.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(globalPosition);
}

std::vector<LibraryEpisode> TvShowsPage::showEpisodeCopies(const QString& key) const {
    std::vector<LibraryEpisode> episodes;
    for (const LibraryEpisode* episode : state_.grouping().showEpisodes.value(key)) episodes.push_back(*episode);
    return episodes;
}

// If three of a show's ten files are in a duplicate group, those three paths are passed on. With
// none, nothing opens.
void TvShowsPage::showInDuplicates(const QString& showKey) {
    if (!services_.duplicates.open || showKey.isEmpty()) return;
    QStringList paths;
    for (const LibraryEpisode* episode : state_.grouping().showEpisodes.value(showKey))
        if (state_.duplicates().contains(episode->filePath)) paths << episode->filePath;
    if (!paths.isEmpty()) services_.duplicates.open(state_.displayName(showKey), paths);
}

void TvShowsPage::openFolderOf(const QString& filePath) {
    // The first function works on its own copies of the path and the shared backend and does not
    // touch the page. The second does use the page, and relies on calls_ being destroyed before
    // the page's other members.
    calls_.run<bool>([filePath, backend = services_.fileManager](
                         std::stop_token) { return platform::revealInFileManager(filePath, *backend); },
                     [this](bool shown) {
                         if (shown) return;
                         LibraryNoticeText notice;
                         notice.level = LibraryNoticeLevel::warning;
                         notice.title = QStringLiteral("Folder no longer exists");
                         notice.body =
                             QStringLiteral("The show folder was not found — it may have been moved or deleted.");
                         showLibraryNotice(this, notice);
                     });
}

}  // namespace vlx
