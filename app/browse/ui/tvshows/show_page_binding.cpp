/*
 * Ties the show page and the episode details panel to one TvShowsPageState. Control runs in a
 * circle: a widget's signal calls a method of the state, the state signals a change, and the
 * refresh lambda builds new content and hands it to the widget whose view is current. That content
 * copies the view's episodes and rows, except for two callbacks that reach back into the state
 * through a guarded pointer when they are called. A changed selection takes a shorter path that
 * passes on the ticks and the question text alone.
 */
#include "app/browse/ui/tvshows/show_page_binding.h"

#include "app/browse/movies/film_chips.h"
#include "app/browse/movies/film_details_text.h"
#include "app/browse/movies/movie_facts.h"
#include "app/browse/tvshows/episode_file_actions.h"
#include "app/browse/tvshows/episode_text.h"
#include "app/browse/tvshows/show_facts.h"
#include "app/browse/ui/file_action_bar.h"
#include "app/browse/ui/tvshows/episode_context_menu.h"

#include <QListView>
#include <QPointer>

namespace vlx {

namespace {

// The switch has no default, so a compiler that checks enum switches can point out a new
// enumerator; the return after it covers a value outside the enumerators.
Qt::CheckState checkStateOf(TickState tick) {
    switch (tick) {
        case TickState::none:
            return Qt::Unchecked;
        case TickState::some:
            return Qt::PartiallyChecked;
        case TickState::all:
            return Qt::Checked;
    }
    return Qt::Unchecked;
}

// Reads the flagged paths and duplicates as they are at the moment of the call, so a later change
// to them shows when the face is asked for again.
EpisodeRowFace episodeFace(const TvShowsPageState& state, const LibraryEpisode& episode) {
    EpisodeRowFace face;
    face.title = episodeTitle(episode);
    face.titleLine = episodeTitleLine(episode);
    face.factsLine = episodeFactsLine(episode);
    for (const TechnicalBadge& badge : technicalBadges(episode)) {
        face.badges.push_back({badge.text, QColor(QRgb(badge.darkRgb)), QColor(QRgb(badge.lightRgb))});
    }
    face.quality = qualityVerdictChip(episode.qualityVerdict);
    face.path = episodeShownPath(episode);
    face.pathFacts = episodePathFacts(episode);
    const MatchFacts match = matchFactsOf(episode);
    face.matchBadge = matchStatusLabel(match);
    // Without an attention level the face keeps its default here, as the two tooltips do when no
    // fix is offered or no copies are counted.
    if (const std::optional<MatchAttention> attention = matchAttentionOf(match)) face.matchAttention = *attention;
    if (episodeOffersFixMatch(episode)) face.fixMatchTooltip = episodeFixMatchTooltip(episode);
    face.attention = attentionFlagsOfEpisode(episode, state.audioFlaggedPaths(), state.compressCandidatePaths());
    // A path the duplicates map does not hold reads as 0 copies, which also leaves the tooltip
    // out.
    face.duplicateCopies = state.duplicates().value(episode.filePath);
    if (face.duplicateCopies > 0) face.duplicateTooltip = duplicateBadgeText(face.duplicateCopies);
    return face;
}

void openContextMenu(const TvShowsPageState& state, const QString& showKey, ShowPage* page,
                     const LibraryEpisode& episode, const QPoint& at) {
    EpisodeMenuContext context;
    context.showKey = showKey;
    context.duplicateCopies = state.duplicates().value(episode.filePath);
    // Needs both a counted copy and a way to the Duplicates page; otherwise the callback stays
    // unset.
    if (context.duplicateCopies > 0 && page->canShowDuplicates()) {
        // The callback may run after the caller's episode reference has ended, so it holds its own
        // copy of the episode and a guarded pointer to the page.
        context.onShowInDuplicates = [held = QPointer<ShowPage>(page), episode] {
            if (held) held->showInDuplicates(episode);
        };
    }
    context.dispatcher = page->dispatcher();
    context.callbacks = page->callbacksFor(episode, episodeTitle(episode));
    context.onMoveToAnotherShow = page->moveToAnotherShow(episode);
    openEpisodeContextMenu(page, episode, context, at);
}

}  // namespace

ShowPageContent showPageContent(TvShowsPageState& state) {
    ShowPageContent content;
    const ShowPageView view = state.showPageView();
    content.showKey = view.showKey;
    content.displayName = state.displayName(view.showKey);

    std::vector<AttentionFlags> present;
    std::vector<std::optional<qint64>> tvdbIds;
    std::vector<std::optional<qint64>> tmdbIds;
    // The ids come from all the show's episodes, the attention flags just from those not missing.
    // With 10 episodes of which 2 are missing, the header is given a count of 10 and flag sums
    // over 8.
    for (const LibraryEpisode* episode : view.episodes) {
        content.showEpisodes.push_back(*episode);
        tvdbIds.push_back(episode->seriesTvdbId);
        tmdbIds.push_back(episode->seriesTmdbId);
        if (!episode->isMissing) {
            present.push_back(
                attentionFlagsOfEpisode(*episode, state.audioFlaggedPaths(), state.compressCandidatePaths()));
        }
    }
    for (const LibraryEpisode* episode : view.visible) content.visibleEpisodes.push_back(*episode);
    // A header row carries no episode, its season's two texts and the fold state; an episode row
    // carries a copy of the episode and its season, with the texts empty and the fold false.
    for (const ShowPageRow& row : view.rows) {
        if (row.header) {
            content.rows.push_back({std::nullopt, row.header->season, seasonLabel(row.header->season),
                                    seasonEpisodeCountText(row.header->episodeCount),
                                    view.folded.contains(row.header->season)});
        } else {
            content.rows.push_back({*row.episode, seasonOf(*row.episode), {}, {}, false});
        }
    }
    const int episodes = static_cast<int>(view.episodes.size());
    content.folderLine = showFolderLine(view.episodes);
    // Filled by position: the TVDB id comes before the TMDB id, and as both have the same type, a
    // swap would still compile.
    content.header = {view.showKey,
                      mostCommonId(tvdbIds),
                      mostCommonId(tmdbIds),
                      showHeaderCountsText(view.episodes, static_cast<int>(view.seasons.size())),
                      sumAttentionFlags(present),
                      episodes};
    // Without a matched series both flags stay false. With one, a clash also needs a chosen-name
    // row for its ids that the index holds back; no such row means no clash.
    if (const auto matched = matchedShowOf(view.episodes, view.showKey)) {
        content.hasMatchedSeries = true;
        const ChosenNameIndex& chosen = state.chosenNames();
        const auto row = chosen.lookup(QStringLiteral("show"), matched->seriesTvdbId, matched->seriesTmdbId);
        content.nameClash = row && chosen.heldBack().contains(row->id);
    }
    content.selectedPaths = state.selectedEpisodePaths();
    content.selectAll = checkStateOf(view.selectAll);
    content.seasonControls = view.seasonControls;
    content.collapseAllEnabled = view.collapseAllEnabled;
    content.expandAllEnabled = view.expandAllEnabled;
    content.filters = view.filters;
    content.countsLine = view.countsText;
    // Counts the whole selection, so 2 episodes ticked here and 3 in another show ask about 5.
    content.keepSelectionText = keepSelectionQuestion(static_cast<int>(content.selectedPaths.size()));
    QPointer<TvShowsPageState> held(&state);
    // The content can outlive the state, so both callbacks check the guarded pointer first: the
    // reader then gives an empty face, and the menu does not open.
    content.faceReader = [held](const LibraryEpisode& episode) {
        return held ? episodeFace(*held, episode) : EpisodeRowFace{};
    };
    content.openContextMenu = [held, key = view.showKey](QWidget* page, const LibraryEpisode& episode,
                                                         const QPoint& at) {
        auto* showPage = qobject_cast<ShowPage*>(page);
        if (held && showPage != nullptr) openContextMenu(*held, key, showPage, episode, at);
    };
    return content;
}

// With no open show the key is empty, and the name and the series ids are looked up under that
// empty key.
EpisodeDetailsInputs episodeDetailsInputs(const TvShowsPageState& state, const LibraryEpisode& episode) {
    EpisodeDetailsInputs inputs;
    inputs.showKey = state.openShowKey().value_or(QString());
    inputs.showDisplayName = state.displayName(inputs.showKey);
    inputs.episode = episode;
    const EpisodeSeriesIds series = episodeSeriesIds(episode, state.episodesOf(inputs.showKey));
    inputs.seriesTvdbId = series.tvdb;
    inputs.seriesTmdbId = series.tmdb;
    inputs.attention = attentionFlagsOfEpisode(episode, state.audioFlaggedPaths(), state.compressCandidatePaths());
    return inputs;
}

// Both widgets are children of the given parent, which deletes them; the returned struct holds
// plain pointers and owns nothing. The services are copied into the page, not moved, because the
// panel and the refresh lambda still read them.
ShowPageParts createShowPageParts(QWidget* parent, TvShowsPageState& state, ShowPageServices services) {
    ShowPageParts parts;
    parts.showPage = new ShowPage(services, parent);
    parts.details = new EpisodeDetailsPanel({services.database, services.runInBackground, services.posters}, parent);
    ShowPage* page = parts.showPage;
    EpisodeDetailsPanel* details = parts.details;
    QPointer<TvShowsPageState> held(&state);

    // Redraws just the view now shown. A hidden page or panel keeps its old content until its view
    // is current again, which is why the change of view must run this too.
    const auto refresh = [page, details, held, sendOne = services.sendOneFileToYard] {
        if (!held) return;
        switch (held->currentView()) {
            case TvPageView::list:
                break;
            case TvPageView::showPage:
                page->showContent(showPageContent(*held));
                break;
            case TvPageView::details:
                // With no row for the open episode, the panel is left as it is.
                if (const LibraryEpisode* episode = held->openEpisodeRow()) {
                    details->showEpisode(episodeDetailsInputs(*held, *episode));
                    const QString title = episodeTitle(*episode);
                    const FileActionTarget target = episodeFileActionTarget(*episode, title);
                    FileActionCallbacks callbacks = page->callbacksFor(*episode, title);
                    // Replaces the rename callback that the page supplied. The path and title are
                    // copied because the row pointer belongs to the state; the inner guarded
                    // pointer is to the panel, not the state.
                    if (sendOne) {
                        callbacks.onRename = [held = QPointer<EpisodeDetailsPanel>(details), sendOne,
                                              path = episode->filePath, title] {
                            if (held) sendOne(held, path, title);
                        };
                    }
                    // Background work updates the row often; made again, the bar would drop the keyboard.
                    auto* shown = qobject_cast<FileActionBar*>(details->extra());
                    // The null test must come first: the cast gives null when the panel has no
                    // extra widget or one of another kind. The callbacks are moved from only when
                    // a new bar is made.
                    if (shown == nullptr || !shown->refreshFor(target, callbacks))
                        details->setExtra(new FileActionBar(target, std::move(callbacks), *page->dispatcher()));
                }
                break;
        }
    };
    // The three signals share one list and one loop variable, so they must have the same
    // signature; one with other parameters needs its own connect. With the page as context, the
    // connections end when it is destroyed.
    for (const auto signal :
         {&TvShowsPageState::showsChanged, &TvShowsPageState::viewChanged, &TvShowsPageState::showPageChanged}) {
        QObject::connect(&state, signal, page, refresh);
    }
    // A tick changes no row: only the selection is shown again.
    QObject::connect(&state, &TvShowsPageState::episodeSelectionChanged, page, [page, held] {
        if (!held || held->currentView() != TvPageView::showPage) return;
        const ShowPageContent content = showPageContent(*held);
        page->showSelection(content.selectedPaths, content.selectAll, content.keepSelectionText);
    });
    // An opened show starts at the top of its list, with the keyboard on the page.
    QObject::connect(&state, &TvShowsPageState::showOpened, page, [page] {
        page->episodeList()->scrollToTop();
        page->setFocus();
    });

    // The flag is inverted on the way: a request to clear the selection, true, reaches the state
    // as false. The pointer needs no test because the state is the connection's context, so the
    // lambda is not called once the state is gone.
    QObject::connect(page, &ShowPage::leaveRequested, &state,
                     [held](bool clearSelection) { held->leaveShowPage(!clearSelection); });
    QObject::connect(page, &ShowPage::closeRequested, &state, &TvShowsPageState::closeShowPage);
    QObject::connect(page, &ShowPage::selectedEpisodesRemoved, &state, &TvShowsPageState::finishEpisodeRemoval);
    QObject::connect(page, &ShowPage::selectionClearRequested, &state, &TvShowsPageState::clearEpisodeSelection);
    QObject::connect(page, &ShowPage::episodeSelectionToggled, &state, &TvShowsPageState::toggleEpisodeSelected);
    QObject::connect(page, &ShowPage::selectAllPressed, &state, &TvShowsPageState::pressSelectAllEpisodes);
    QObject::connect(page, &ShowPage::seasonFoldToggled, &state, &TvShowsPageState::toggleSeasonFolded);
    QObject::connect(page, &ShowPage::collapseAllRequested, &state, &TvShowsPageState::collapseAllSeasons);
    QObject::connect(page, &ShowPage::expandAllRequested, &state, &TvShowsPageState::expandAllSeasons);
    QObject::connect(page, &ShowPage::filterChosen, &state, &TvShowsPageState::chooseShowPageFilter);
    QObject::connect(page, &ShowPage::episodeOpened, &state, &TvShowsPageState::openEpisode);
    QObject::connect(details, &MediaDetailsPage::closeRequested, &state, &TvShowsPageState::closeEpisode);
    // Draws the state as it already stands, since changes made before the connections existed sent
    // nothing here.
    refresh();
    return parts;
}

}  // namespace vlx
