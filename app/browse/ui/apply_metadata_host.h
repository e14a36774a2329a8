#pragma once

#include "app/db/tables/library_episodes.h"
#include "app/db/tables/library_movies.h"

#include <functional>
#include <vector>

class QWidget;

namespace vlx {

// The rows the "Apply metadata" menu of the TV Shows and Movies pages works
// on: the selected ones, or every one shown when nothing is selected.
struct ApplyMetadataRows {
    std::vector<LibraryEpisode> episodes;
    std::vector<LibraryMovie> films;
    bool empty() const { return episodes.empty() && films.empty(); }
};

// Makes the menu on a page; it asks `rows` when an entry is chosen. The page
// disables it while it has no rows. Filled by the metadata writer's screens;
// without it the page offers the menu disabled.
using ApplyMetadataMenu = std::function<QWidget*(QWidget* parent, std::function<ApplyMetadataRows()> rows)>;

}  // namespace vlx
