#include "app/library/ui/library_entry_removal.h"

#include "app/library/roots/library_removal.h"
#include "app/library/scan/scan_rows.h"
#include "app/library/ui/library_notices.h"
#include "app/library/ui/root_question_dialog.h"

namespace vlx {

namespace {

struct RemovalOutcome {
    int removed = 0;
    std::optional<QString> error;
    QStringList messages;
};

// "episode" or "movie", with an "s" when there are several.
QString entryNoun(LibraryEntryKind kind, int count) {
    const QString noun = kind == LibraryEntryKind::episode ? QStringLiteral("episode") : QStringLiteral("movie");
    return count == 1 ? noun : noun + QLatin1Char('s');
}

LibraryRemovalTable tableOf(LibraryEntryKind kind) {
    return kind == LibraryEntryKind::episode ? LibraryRemovalTable::episode : LibraryRemovalTable::movie;
}

DbResult<int> deleteRows(DbSession& session, LibraryEntryKind kind, const std::vector<qint64>& ids) {
    return kind == LibraryEntryKind::episode ? deleteLibraryEpisodesByIds(session, ids)
                                             : deleteLibraryMoviesByIds(session, ids);
}

}  // namespace

RootQuestionText libraryEntryRemovalQuestion(LibraryEntryKind kind, int count, const std::optional<QString>& showName) {
    RootQuestionText question;
    const QString keep = QStringLiteral(
        " The files stay where they are. Deleting files is not part of this build yet, so only the library entries "
        "go.");
    if (kind == LibraryEntryKind::episode && showName) {
        question.title = QStringLiteral("Remove \"%1\" from the library?").arg(*showName);
        question.text = QStringLiteral("The series leaves the library.") + keep;
    } else if (count == 1) {
        question.title = QStringLiteral("Remove this %1 from the library?").arg(entryNoun(kind, 1));
        question.text = QStringLiteral("Its library entry is removed.") + keep;
    } else {
        question.title = QStringLiteral("Remove %1 %2 from the library?").arg(count).arg(entryNoun(kind, count));
        question.text = QStringLiteral("Their library entries are removed.") + keep;
    }
    question.primaryLabel = QStringLiteral("Remove from library");
    return question;
}

QString libraryEntriesRemovedNotice(LibraryEntryKind kind, int count) {
    return QStringLiteral("Removed %1 %2 from the library").arg(count).arg(entryNoun(kind, count));
}

LibraryEntryRemover::LibraryEntryRemover(QWidget* view, std::shared_ptr<LibraryRemoval> removal,
                                         OffUiThreadCalls::Runner runInBackground)
    : QObject(view), view_(view), removal_(std::move(removal)), calls_(std::move(runInBackground)) {}

void LibraryEntryRemover::removeEntries(LibraryEntryKind kind, std::vector<qint64> ids,
                                        std::function<void(int)> onRemoved, const std::optional<QString>& showName) {
    if (ids.empty() || view_ == nullptr) return;
    auto* question =
        new RootQuestionDialog(libraryEntryRemovalQuestion(kind, static_cast<int>(ids.size()), showName), view_);
    question->setAttribute(Qt::WA_DeleteOnClose);
    connect(question, &QDialog::finished, this,
            [this, kind, question, ids = std::move(ids), onRemoved = std::move(onRemoved)](int) mutable {
                if (question->answer() != RootQuestionAnswer::primary || view_ == nullptr || !view_->isVisible()) {
                    Q_EMIT finished(false);
                    return;
                }
                remove(kind, std::move(ids), std::move(onRemoved));
            });
    question->open();
    Q_EMIT questionShown(question);
}

void LibraryEntryRemover::remove(LibraryEntryKind kind, std::vector<qint64> ids, std::function<void(int)> onRemoved) {
    calls_.run<RemovalOutcome>(
        [removal = removal_, kind, ids](std::stop_token) {
            int deleted = 0;
            auto recorded = removal->recordLibraryRemoval(
                tableOf(kind), ids,
                [&](DbSession& session) -> DbResult<int> {
                    auto count = deleteRows(session, kind, ids);
                    if (count) deleted = *count;
                    return count;
                },
                false);
            if (!recorded) return RemovalOutcome{0, recorded.error().message, {}};
            return RemovalOutcome{deleted, std::nullopt, recorded->messages};
        },
        [this, kind, onRemoved = std::move(onRemoved)](const RemovalOutcome& outcome) {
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
            notice.title = libraryEntriesRemovedNotice(kind, outcome.removed);
            if (!outcome.messages.isEmpty()) notice.body = outcome.messages.join(QLatin1Char('\n'));
            showLibraryNotice(view_, notice);
            if (onRemoved) onRemoved(outcome.removed);
            Q_EMIT finished(true);
        });
}

}  // namespace vlx
