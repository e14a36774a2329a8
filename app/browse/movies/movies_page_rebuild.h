#pragma once

#include "app/browse/movies/movies_page_state.h"
#include "app/core/guarded_continuation.h"

#include <QObject>

#include <atomic>
#include <memory>
#include <vector>

namespace vlx {

// Keeps the Movies page's state up with the film list and the users' chosen
// titles without shaping the films on the UI thread: every change of either
// is shaped on the background runner (shapeMovieEntries), and the finished
// entries go to the state in one swap on the UI thread. A shaping that a
// newer change overtook is dropped, on its worker when it is overtaken there
// and else when it comes back, so the state always ends on the latest list.
// Made, used and destroyed on the UI thread; a shaping under way when it
// goes delivers nothing.
class MoviesPageRebuild {
public:
    MoviesPageRebuild(MoviesPageState& state, BackgroundRunner runner);

    void setMovies(std::vector<LibraryMovie> movies);
    void setTitleOverrides(MovieTitleOverrides overrides);

    // Whether a change is still being shaped.
    bool isRebuilding() const { return delivered_ != started_; }

private:
    void rebuild();

    MoviesPageState& state_;
    std::shared_ptr<const std::vector<LibraryMovie>> movies_ = std::make_shared<const std::vector<LibraryMovie>>();
    std::shared_ptr<const MovieTitleOverrides> overrides_ = std::make_shared<const MovieTitleOverrides>();
    quint64 started_ = 0;
    quint64 delivered_ = 0;
    // The latest generation started, as the workers see it.
    std::shared_ptr<std::atomic<quint64>> latest_ = std::make_shared<std::atomic<quint64>>(0);
    QObject guard_;  // the deliveries end with this object
    BackgroundCalls calls_;
};

}  // namespace vlx
