#pragma once

#include "app/library/movies/film_details_text.h"
#include "app/library/ui/item_details_view.h"
#include "app/library/ui/movies/poster_thumbnail.h"

#include <optional>

namespace vlx {

// What the details page of one film shows besides the row itself.
struct FilmDetailsInputs {
    LibraryMovie film;
    std::optional<QString> titleOverride;
    // The film's chosen name now belongs to another film.
    bool nameConflict = false;
    bool audioFlagged = false;
    bool shrinkCandidate = false;
    PosterThumbnail::Source poster;
};

// The details of one film, shown by the Movies page in place of its list: the
// library's details panel filled for the film ("Back to Movies", its heading
// with the year, a notice when the chosen name is taken, its summary, overview,
// facts, tracks and path). Showing the film again with a newer row updates
// everything in place.
class FilmDetailsPage : public ItemDetailsView {
    Q_OBJECT
public:
    FilmDetailsPage(FilmMatchReader matchReader, OffUiThreadCalls::Runner posterRunner, QWidget* parent = nullptr);

    void showFilm(const FilmDetailsInputs& inputs);
    qint64 filmId() const { return filmId_; }

private:
    FilmMatchReader matchReader_;
    qint64 filmId_ = 0;
};

}  // namespace vlx
