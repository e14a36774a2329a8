#include "app/library/ui/movies/film_details_page.h"

#include "app/library/movies/attention_flags.h"

namespace vlx {

FilmDetailsPage::FilmDetailsPage(FilmMatchReader matchReader, OffUiThreadCalls::Runner posterRunner, QWidget* parent)
    : ItemDetailsView(filmFallbackIcon(), std::move(posterRunner), parent), matchReader_(std::move(matchReader)) {}

void FilmDetailsPage::showFilm(const FilmDetailsInputs& inputs) {
    const LibraryMovie& film = inputs.film;
    filmId_ = film.id;
    ItemDetailsContent content;
    content.backLabel = QStringLiteral("Back to Movies");
    content.heading = filmDetailsHeading(filmCardTitle(film, inputs.titleOverride), film);
    content.summaryLine = filmSummaryLine(film);
    content.description = film.overview.value_or(QString()).trimmed();
    content.attentionFlags =
        attentionFlagsFor(inputs.audioFlagged, inputs.shrinkCandidate, film.hasSubtitle, film.integrityStatus);
    content.poster = inputs.poster;
    content.facts = filmDetailFacts(film, matchReader_(film).text);
    content.tracks = readTrackInventory(film.tracksJson);
    content.filePath = film.filePath;
    showContent(content);
    setNotice(inputs.nameConflict ? std::optional<QString>(QStringLiteral(
                                        "This name now matches another film, so the service's name is used. Choose "
                                        "another with Name…"))
                                  : std::nullopt);
}

}  // namespace vlx
