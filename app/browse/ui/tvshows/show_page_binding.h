#pragma once

#include "app/browse/tvshows/tv_shows_page_state.h"
#include "app/browse/ui/tvshows/episode_details.h"
#include "app/browse/ui/tvshows/show_page.h"

namespace vlx {

// What the show page shows for the open show of the page state: its episodes
// and rows, the choices in force, and the faces of its episode rows.
ShowPageContent showPageContent(TvShowsPageState& state);

// What the details panel shows for the open episode of the page state.
EpisodeDetailsInputs episodeDetailsInputs(const TvShowsPageState& state, const LibraryEpisode& episode);

// The show page and the episode details panel of the TV Shows page, tied to
// its state: each follows the state while its view is the one shown, and what
// the user asks for in them goes to the state.
struct ShowPageParts {
    ShowPage* showPage = nullptr;
    EpisodeDetailsPanel* details = nullptr;
};
ShowPageParts createShowPageParts(QWidget* parent, TvShowsPageState& state, ShowPageServices services);

}  // namespace vlx
