/*
 * Turns one film, or the films of its show folder, into TV episodes away from the UI thread. Both
 * public calls end in move(), where a first lambda does the database work and hands its MoveResult
 * to a second one. That one shows a notice if the view is visible, then emits finished().
 */
#include "app/browse/ui/movies/films_to_tv_mover.h"

#include "app/browse/fix_match/fix_match_service.h"
#include "app/browse/movies/film_to_tv_texts.h"
#include "app/catalog/ui/library_notices.h"
#include "app/core/clock.h"
#include "app/db/library_database.h"

#include <QWidget>

namespace vlx {

namespace {

// With an error set, moved is 0; 0 without an error means nothing was left to move, which shows no
// notice.
struct MoveResult {
    int moved = 0;
    std::optional<QString> error;
};

}  // namespace

FilmsToTvMover::FilmsToTvMover(QWidget* view, std::shared_ptr<LibraryDatabase> database,
                               BackgroundRunner runInBackground, const Clock& clock)
    : QObject(view),
      view_(view),
      database_(std::move(database)),
      clock_(clock),
      calls_(this, std::move(runInBackground)) {}

void FilmsToTvMover::moveFilm(const LibraryMovie& film) {
    move(film.id, Reach::film);
}

void FilmsToTvMover::moveShowOf(const LibraryMovie& film) {
    move(film.id, Reach::showFolder);
}

void FilmsToTvMover::move(qint64 movieId, Reach reach) {
    // Read before the hand-over, so the background lambda holds a plain value and its own share of
    // the database and touches no member of the mover.
    const QDateTime now = clock_.now();
    calls_.run<MoveResult>(
        [database = database_, movieId, reach, now](std::stop_token) {
            auto moved = database->run([&](DbSession& session) {
                return reach == Reach::film ? reclassifyToEpisode(session, movieId, now)
                                            : reclassifyShowFolderToEpisodes(session, movieId, now);
            });
            if (!moved) return MoveResult{0, moved.error().message};
            return MoveResult{moved->changed, std::nullopt};
        },
        [this, reach](const MoveResult& result) {
            if (view_ != nullptr && view_->isVisible()) {
                if (result.error) {
                    showLibraryNotice(view_, moveToEpisodesFailedNotice(*result.error));
                } else if (result.moved > 0) {
                    showLibraryNotice(view_, reach == Reach::film ? movedToEpisodesNotice()
                                                                  : showMovedToEpisodesNotice(result.moved));
                }
            }
            // Emitted whether or not a notice was shown, so listeners also hear of failures and of
            // moves that end under a hidden view.
            Q_EMIT finished(result.moved);
        });
}

}  // namespace vlx
