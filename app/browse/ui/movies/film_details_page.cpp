/*
 * Fills the shared details page for one film and keeps the name-clash notice in step with it. Each
 * showing replaces the details first, then adds or removes the notice.
 */
#include "app/browse/ui/movies/film_details_page.h"

#include "app/browse/media/media_details_model.h"
#include "app/browse/movies/attention_flags.h"
#include "app/ui_kit/basic_controls.h"

namespace vlx {

FilmDetailsPage::FilmDetailsPage(FilmMatchReader matchReader, BackgroundRunner posterRunner, QWidget* parent)
    : MediaDetailsPage(filmFallbackIcon(), std::move(posterRunner), parent), matchReader_(std::move(matchReader)) {}

void FilmDetailsPage::showFilm(const FilmDetailsInputs& inputs) {
    const LibraryMovie& film = inputs.film;
    filmId_ = film.id;
    const AttentionFlags chips =
        attentionFlagsFor(inputs.audioFlagged, inputs.shrinkCandidate, film.hasSubtitle, film.integrityStatus);
    // The match text is read again on each showing, so a changed match appears without a new page.
    showDetails(buildFilmDetails(film, inputs.titleOverride, matchReader_(film).text, chips), inputs.poster);
    // Changes only on a transition: a second showing with the conflict still present keeps the
    // existing label. The guarded pointer reads null once the label is destroyed, which lets a
    // later conflict create a new one.
    if (inputs.nameConflict && !notice_) {
        notice_ = toneLabel(QStringLiteral("This name now matches another film, so the service's name is used. Choose "
                                           "another with Name…"),
                            12, TextTone::Secondary);
        setExtra(notice_);
    } else if (!inputs.nameConflict && notice_) {
        setExtra(nullptr);
    }
}

std::optional<QString> FilmDetailsPage::notice() const {
    return notice_ ? std::optional<QString>(notice_->text()) : std::nullopt;
}

}  // namespace vlx
