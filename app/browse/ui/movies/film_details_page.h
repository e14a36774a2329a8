#pragma once

#include "app/browse/movies/film_details_text.h"
#include "app/browse/ui/media_details/media_details_page.h"
#include "app/browse/ui/movies/poster_thumbnail.h"

#include <QPointer>

#include <optional>

class QLabel;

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
// media details page filled by `buildFilmDetails` ("Back to Movies", its
// heading with the year, its summary, overview, facts, tracks and path), with
// a notice under the description when the chosen name is taken. Showing the
// film again with a newer row updates everything in place.
class FilmDetailsPage : public MediaDetailsPage {
    Q_OBJECT
public:
    FilmDetailsPage(FilmMatchReader matchReader, BackgroundRunner posterRunner, QWidget* parent = nullptr);

    void showFilm(const FilmDetailsInputs& inputs);
    qint64 filmId() const { return filmId_; }
    // The name-clash notice, while it shows.
    std::optional<QString> notice() const;

private:
    FilmMatchReader matchReader_;
    qint64 filmId_ = 0;
    QPointer<QLabel> notice_;
};

}  // namespace vlx
