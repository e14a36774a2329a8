/*
 * Removes episode rows from the library for one screen: it asks in a dialog, does the database
 * work in the background, then reports over the view. removeEpisodes() reduces the episodes to ids
 * and opens the dialog without blocking; the dialog's handler passes those ids to remove() only on
 * the primary answer. The result travels back to the UI callback as a RemovalOutcome. The view can
 * be hidden or destroyed between these steps, so both handlers check it again before they touch
 * it.
 */
#include "app/library/ui/tvshows/episode_removal.h"

#include "app/library/roots/library_removal.h"
#include "app/library/scan/scan_rows.h"
#include "app/library/ui/library_notices.h"
#include "app/library/ui/root_question_dialog.h"

namespace vlx {

namespace {

// Carries the result from the background call to the UI callback. When `error` is set, `removed`
// is 0 and `messages` is empty.
struct RemovalOutcome {
    int removed = 0;
    std::optional<QString> error;
    QStringList messages;
};

}  // namespace

RootQuestionText episodeRemovalQuestion(int count, const std::optional<QString>& showName) {
    RootQuestionText question;
    const QString keep = QStringLiteral(
        " The files stay where they are. Deleting files is not part of this build yet, so only the library entries "
        "go.");
    // A show name wins over the count, so a series with a single episode still gets the series
    // wording.
    if (showName) {
        question.title = QStringLiteral("Remove \"%1\" from the library?").arg(*showName);
        question.text = QStringLiteral("The series leaves the library.") + keep;
    } else if (count == 1) {
        question.title = QStringLiteral("Remove this episode from the library?");
        question.text = QStringLiteral("Its library entry is removed.") + keep;
    } else {
        question.title = QStringLiteral("Remove %1 episodes from the library?").arg(count);
        question.text = QStringLiteral("Their library entries are removed.") + keep;
    }
    question.primaryLabel = QStringLiteral("Remove from library");
    return question;
}

QString episodesRemovedNotice(int count) {
    return count == 1 ? QStringLiteral("Removed 1 episode from the library")
                      : QStringLiteral("Removed %1 episodes from the library").arg(count);
}

EpisodeRemover::EpisodeRemover(QWidget* view, std::shared_ptr<LibraryRemoval> removal,
                               OffUiThreadCalls::Runner runInBackground)
    : QObject(view), view_(view), removal_(std::move(removal)), calls_(std::move(runInBackground)) {}

void EpisodeRemover::removeEpisodes(const std::vector<LibraryEpisode>& episodes, const std::optional<QString>& showName,
                                    std::function<void(int)> onRemoved) {
    // Nothing is asked here and finished() is not emitted, so a caller must not wait for the
    // signal after passing an empty list.
    if (episodes.empty() || view_ == nullptr) return;
    std::vector<qint64> ids;
    ids.reserve(episodes.size());
    for (const LibraryEpisode& episode : episodes) ids.push_back(episode.id);
    auto* question = new RootQuestionDialog(episodeRemovalQuestion(static_cast<int>(ids.size()), showName), view_);
    // open() returns at once, so the dialog has to dispose of itself. Qt defers that deletion to
    // the event loop, which is why the handler below can still read answer().
    question->setAttribute(Qt::WA_DeleteOnClose);
    connect(question, &QDialog::finished, this,
            [this, question, ids = std::move(ids), onRemoved = std::move(onRemoved)](int) mutable {
                // The dialog's result code is ignored and only answer() counts. A primary answer
                // given when the view is no longer visible removes nothing and ends as a
                // cancellation.
                if (question->answer() != RootQuestionAnswer::primary || view_ == nullptr || !view_->isVisible()) {
                    Q_EMIT finished(false);
                    return;
                }
                remove(std::move(ids), std::move(onRemoved));
            });
    question->open();
    Q_EMIT questionShown(question);
}

void EpisodeRemover::remove(std::vector<qint64> ids, std::function<void(int)> onRemoved) {
    // The task holds its own shared pointer and its own copy of the ids, so it needs nothing from
    // this object while it runs on another thread.
    calls_.run<RemovalOutcome>(
        [removal = removal_, ids](std::stop_token) {
            int deleted = 0;
            auto recorded = removal->recordLibraryRemoval(
                LibraryRemovalTable::episode, ids,
                [&](DbSession& session) -> DbResult<int> {
                    // `deleted` is a local captured by reference, so this callback has to run
                    // before recordLibraryRemoval() returns. The notice later shows this reported
                    // count, not the number of ids asked for.
                    auto count = deleteLibraryEpisodesByIds(session, ids);
                    if (count) deleted = *count;
                    return count;
                },
                false);
            if (!recorded) return RemovalOutcome{0, recorded.error().message, {}};
            return RemovalOutcome{deleted, std::nullopt, recorded->messages};
        },
        [this, onRemoved = std::move(onRemoved)](const RemovalOutcome& outcome) {
            // With the view gone or hidden, both the notice and onRemoved are skipped, but
            // finished() still tells whether the rows were removed.
            if (view_ == nullptr || !view_->isVisible()) {
                Q_EMIT finished(!outcome.error);
                return;
            }
            if (outcome.error) {
                LibraryNoticeText notice;
                notice.level = LibraryNoticeLevel::error;
                notice.title = QStringLiteral("Could not remove from the library");
                notice.errorText = *outcome.error;
                showLibraryNotice(view_, notice);
                Q_EMIT finished(false);
                return;
            }
            LibraryNoticeText notice;
            notice.level = LibraryNoticeLevel::success;
            notice.title = episodesRemovedNotice(outcome.removed);
            if (!outcome.messages.isEmpty()) notice.body = outcome.messages.join(QLatin1Char('\n'));
            showLibraryNotice(view_, notice);
            // Runs before finished(true), so listeners to the signal find the screen's own update
            // already done.
            if (onRemoved) onRemoved(outcome.removed);
            Q_EMIT finished(true);
        });
}

}  // namespace vlx
