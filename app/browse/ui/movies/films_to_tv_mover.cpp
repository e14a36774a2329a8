#include "app/browse/ui/movies/films_to_tv_mover.h"

#include "app/browse/movies/film_to_tv_texts.h"
#include "app/browse/movies/films_to_episodes.h"
#include "app/catalog/names/show_folders.h"
#include "app/catalog/ui/library_notices.h"
#include "app/catalog/ui/root_question_dialog.h"
#include "app/core/clock.h"
#include "app/db/library_database.h"

#include <QWidget>

namespace vlx {

namespace {

const QString kOneFilm = QStringLiteral("movie_to_episodes");
const QString kWholeShow = QStringLiteral("reclassify_show_as_tv");

struct ShowFilms {
    QString folder;
    std::vector<qint64> ids;
    std::optional<QString> error;
};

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

void FilmsToTvMover::moveFilm(const LibraryMovie& film, const QString& displayTitle) {
    ask(filmIsEpisodeQuestion(displayTitle), {film.id}, kOneFilm, QString());
}

void FilmsToTvMover::moveShowOf(const LibraryMovie& film) {
    calls_.run<ShowFilms>(
        [database = database_, path = film.filePath](std::stop_token) {
            ShowFilms found{showFolderOfPath(path), {}, std::nullopt};
            auto films = database->run([&](DbSession& session) { return filmsInFolder(session, found.folder); });
            if (!films) {
                found.error = films.error().message;
                return found;
            }
            for (const LibraryMovie& each : *films) found.ids.push_back(each.id);
            return found;
        },
        [this](const ShowFilms& found) {
            if (view_ == nullptr || !view_->isVisible()) {
                Q_EMIT finished(0);
                return;
            }
            if (found.error) {
                showLibraryNotice(view_, moveToEpisodesFailedNotice(*found.error));
                Q_EMIT finished(0);
                return;
            }
            if (found.ids.empty()) {
                Q_EMIT finished(0);
                return;
            }
            ask(showIsTvQuestion(static_cast<int>(found.ids.size()), found.folder), found.ids, kWholeShow,
                found.folder);
        });
}

void FilmsToTvMover::ask(const RootQuestionText& question, std::vector<qint64> ids, QString operation, QString folder) {
    if (view_ == nullptr || !view_->isVisible()) {
        Q_EMIT finished(0);
        return;
    }
    auto* dialog = new RootQuestionDialog(question, view_);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QDialog::accepted, this,
            [this, ids = std::move(ids), operation = std::move(operation), folder = std::move(folder)] {
                move(ids, operation, folder);
            });
    connect(dialog, &QDialog::rejected, this, [this] { Q_EMIT finished(0); });
    dialog->open();
    Q_EMIT questionShown(dialog);
}

void FilmsToTvMover::move(std::vector<qint64> ids, QString operation, QString folder) {
    const QDateTime now = clock_.now();
    calls_.run<MoveResult>(
        [database = database_, ids = std::move(ids), operation = std::move(operation), folder = std::move(folder),
         now](std::stop_token) {
            auto moved = database->run(
                [&](DbSession& session) { return moveFilmsToEpisodes(session, ids, operation, folder, now); });
            if (!moved) return MoveResult{0, moved.error().message};
            return MoveResult{moved->moved, std::nullopt};
        },
        [this](const MoveResult& result) {
            if (result.error) {
                showLibraryNotice(view_, moveToEpisodesFailedNotice(*result.error));
            } else if (result.moved > 0) {
                showLibraryNotice(view_, movedToEpisodesNotice(result.moved));
            }
            Q_EMIT finished(result.moved);
        });
}

}  // namespace vlx
