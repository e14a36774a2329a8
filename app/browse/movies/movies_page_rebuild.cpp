#include "app/browse/movies/movies_page_rebuild.h"

namespace vlx {

MoviesPageRebuild::MoviesPageRebuild(MoviesPageState& state, BackgroundRunner runner)
    : state_(state), calls_(&guard_, std::move(runner)) {}

void MoviesPageRebuild::setMovies(std::vector<LibraryMovie> movies) {
    movies_ = std::make_shared<const std::vector<LibraryMovie>>(std::move(movies));
    rebuild();
}

void MoviesPageRebuild::setTitleOverrides(MovieTitleOverrides overrides) {
    overrides_ = std::make_shared<const MovieTitleOverrides>(std::move(overrides));
    rebuild();
}

void MoviesPageRebuild::rebuild() {
    const quint64 generation = ++started_;
    latest_->store(generation);
    // Shared, not copied: the worker reads the list and the overrides while
    // the UI thread may already hold newer ones. A shaping overtaken before
    // it starts or once it is done ends on the worker, so the films it would
    // have shown are not freed on the UI thread either.
    calls_.run<std::shared_ptr<MovieEntries>>(
        [movies = movies_, overrides = overrides_, latest = latest_, generation](std::stop_token) {
            if (latest->load() != generation) return std::shared_ptr<MovieEntries>();
            auto shaped = std::make_shared<MovieEntries>(shapeMovieEntries(*movies, *overrides));
            if (latest->load() != generation) shaped.reset();
            return shaped;
        },
        [this, generation](const std::shared_ptr<MovieEntries>& shaped) {
            // A newer change is being shaped: this one is out of date.
            if (!shaped || generation != started_) return;
            delivered_ = generation;
            state_.setEntries(std::move(*shaped));
        });
}

}  // namespace vlx
