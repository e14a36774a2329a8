#pragma once

#include "app/views/dashboard/dashboard_figures.h"

#include <QString>

#include <functional>

namespace vlx {

// The files behind a figure: the rows a section holds and which of them to
// keep (every row of a list whose predicate is empty). The drill-down list
// opens titled "<label> (<n> files)" over the rows kept.
struct DrillDownRequest {
    QString label;
    EpisodeRows episodes = std::make_shared<const std::vector<DashboardEpisode>>();
    FilmRows films = std::make_shared<const std::vector<DashboardFilm>>();
    std::function<bool(const DashboardEpisode&)> keepEpisode;
    std::function<bool(const DashboardFilm&)> keepFilm;
};

}  // namespace vlx
