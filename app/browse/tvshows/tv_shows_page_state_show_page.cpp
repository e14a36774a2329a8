/*
 * Keeps track of which show and episode are open and derives the page's view from that on each
 * request. The open key and id are only wishes: currentView and openEpisodeRow check them against
 * the filtered entries, so the page falls back to the list when the show is not there. Folded
 * seasons are stored per show and filled in by the first showPageView, which the folding methods
 * rely on.
 */
#include "app/browse/tvshows/tv_shows_page_state.h"

// The open show and episode, and the show page: its folded seasons, filters
// and episode selection.

namespace vlx {

// The key is not checked here. The episode id is cleared so that the new show opens on its own
// page.
void TvShowsPageState::openShow(const QString& key) {
    openShow_ = key;
    openEpisodeId_.reset();
    Q_EMIT showOpened(key);
    Q_EMIT viewChanged();
}

// An open episode id may stay behind; it has no effect without an open show, and openShow clears
// it.
void TvShowsPageState::closeShowPage() {
    if (!openShow_) return;
    openShow_.reset();
    Q_EMIT viewChanged();
}

void TvShowsPageState::openEpisode(qint64 id) {
    openEpisodeId_ = id;
    Q_EMIT viewChanged();
}

void TvShowsPageState::closeEpisode() {
    if (!openEpisodeId_) return;
    openEpisodeId_.reset();
    Q_EMIT viewChanged();
}

void TvShowsPageState::leaveShowPage(bool keepEpisodeSelection) {
    if (!keepEpisodeSelection) clearEpisodeSelection();
    resetShowPage();
}

void TvShowsPageState::resetShowPage() {
    openShow_.reset();
    openEpisodeId_.reset();
    showPageChoices_ = ShowPageChoices{};
    Q_EMIT showPageChanged();
    Q_EMIT viewChanged();
}

// A show hidden by an episode filter gives the list but stays open, so its page returns when the
// filter is lifted.
TvPageView TvShowsPageState::currentView() const {
    if (!openShow_ || entryIndex(*openShow_) < 0) return TvPageView::list;
    return openEpisodeRow() != nullptr ? TvPageView::details : TvPageView::showPage;
}

// Searches the filtered episodes, so an open episode that no longer passes gives null and the view
// becomes the show page.
const LibraryEpisode* TvShowsPageState::openEpisodeRow() const {
    if (!openShow_ || !openEpisodeId_) return nullptr;
    for (const LibraryEpisode* episode : episodesOf(*openShow_)) {
        if (episode->id == *openEpisodeId_) return episode;
    }
    return nullptr;
}

// Not const, because the first look at a show stores its folded seasons. Until the setting has
// been read it counts as on.
ShowPageView TvShowsPageState::showPageView() {
    if (!openShow_ || entryIndex(*openShow_) < 0) return {};
    const ShowEpisodes& episodes = episodesOf(*openShow_);
    auto folded = collapsedSeasons_.find(*openShow_);
    if (folded == collapsedSeasons_.end()) {
        folded = collapsedSeasons_.insert(
            *openShow_, initialFoldedSeasons(seasonsOf(episodes), lastSeasonsStartCollapsed_.value_or(true)));
    }
    return buildShowPageView(*openShow_, episodes, *folded, showPageChoices_, duplicates_, selectedEpisodePaths_);
}

void TvShowsPageState::toggleSeasonFolded(int season) {
    if (!openShow_) return;
    // Called first for its side effect as well: it creates the show's initial folded set, which
    // the line below would otherwise start as empty.
    const ShowPageView view = showPageView();
    QSet<int>& folded = collapsedSeasons_[*openShow_];
    // A folded season can always be unfolded, but only one the view has can be folded. With 1 and
    // 2 folded, toggling 2 leaves 1.
    if (!folded.remove(season) && view.seasons.contains(season)) folded.insert(season);
    Q_EMIT showPageChanged();
}

void TvShowsPageState::collapseAllSeasons() {
    if (!openShow_) return;
    const ShowPageView view = showPageView();
    collapsedSeasons_[*openShow_] = QSet<int>(view.seasons.begin(), view.seasons.end());
    Q_EMIT showPageChanged();
}

void TvShowsPageState::expandAllSeasons() {
    if (!openShow_) return;
    // The empty set is kept on purpose: its presence tells showPageView that the show was seen, so
    // the initial folding is not applied again.
    collapsedSeasons_[*openShow_].clear();
    Q_EMIT showPageChanged();
}

void TvShowsPageState::chooseShowPageFilter(const QString& label, const QString& option) {
    // The qualifier is needed because the member of the same name hides the free function.
    vlx::chooseShowPageFilter(showPageChoices_, label, option);
    Q_EMIT showPageChanged();
}

void TvShowsPageState::toggleEpisodeSelected(const QString& path) {
    if (!selectedEpisodePaths_.remove(path)) selectedEpisodePaths_.insert(path);
    Q_EMIT episodeSelectionChanged();
}

void TvShowsPageState::clearEpisodeSelection() {
    if (selectedEpisodePaths_.isEmpty()) return;
    selectedEpisodePaths_.clear();
    Q_EMIT episodeSelectionChanged();
}

void TvShowsPageState::pressSelectAllEpisodes() {
    const ShowPageView view = showPageView();
    // Also covers the case without an open show, where the view comes back empty.
    if (view.visible.empty()) return;
    const bool allSelected = view.selectAll == TickState::all;
    for (const LibraryEpisode* episode : view.visible) {
        if (allSelected) {
            selectedEpisodePaths_.remove(episode->filePath);
        } else {
            selectedEpisodePaths_.insert(episode->filePath);
        }
    }
    Q_EMIT episodeSelectionChanged();
}

void TvShowsPageState::finishEpisodeRemoval(int removedCount, int showEpisodeCount) {
    clearEpisodeSelection();
    // Removing 8 of 8 episodes closes the page; removing 3 of 8 leaves it open.
    if (removedCount == showEpisodeCount) closeShowPage();
}

}  // namespace vlx
