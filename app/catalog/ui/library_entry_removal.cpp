/*
 * Takes library entries through a question, a PIN or password check and then either a removal from
 * the library or a deletion of their files. Both public entry points build a Request and pass it
 * to start, which looks up a series' folder first; ask shows the dialog, and its answer leads to
 * remove or deleteFiles. The slow work runs through calls_, and its continuations check that the
 * view is still shown before they put up a notice. The outcome goes out through the finished
 * signal, and an undo reports separately through removalUndone.
 */
#include "app/catalog/ui/library_entry_removal.h"

#include "app/db/queries/library_file_queries.h"

#include "app/catalog/roots/library_removal.h"
#include "app/catalog/scan/scan_rows.h"
#include "app/catalog/ui/library_notices.h"
#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/notices.h"

#include <QAbstractButton>
#include <QDebug>
#include <QPushButton>

namespace vlx {

namespace {

// Carries the result of a removal from the background task to the continuation. When error is set,
// the removal failed and the other two fields keep their empty values.
struct EntryRemovalOutcome {
    int removed = 0;
    std::optional<QString> error;
    QStringList messages;
};

// How long after a removal its notice still offers Undo.
constexpr std::chrono::seconds kRemovalUndoWindow{60};

// How the removal notices name one entry: "Episode", "Film" or "File".
QString removalKindLabel(LibraryEntryKind kind) {
    switch (kind) {
    case LibraryEntryKind::episode: return QStringLiteral("Episode");
    case LibraryEntryKind::movie: return QStringLiteral("Film");
    case LibraryEntryKind::homeMedia: return QStringLiteral("File");
    }
    // The cases above cover the named kinds and return; this line serves a value outside them,
    // which is then treated like home media, as in the two mappings below.
    return QStringLiteral("File");
}

// How the question names one entry: "episode", "film" or "file".
QString questionKind(LibraryEntryKind kind) {
    return removalKindLabel(kind).toLower();
}

LibraryRemovalTable tableOf(LibraryEntryKind kind) {
    switch (kind) {
    case LibraryEntryKind::episode: return LibraryRemovalTable::episode;
    case LibraryEntryKind::movie: return LibraryRemovalTable::movie;
    case LibraryEntryKind::homeMedia: return LibraryRemovalTable::home;
    }
    return LibraryRemovalTable::home;
}

LibraryItemKind itemKindOf(LibraryEntryKind kind) {
    switch (kind) {
    case LibraryEntryKind::episode: return LibraryItemKind::episode;
    case LibraryEntryKind::movie: return LibraryItemKind::movie;
    case LibraryEntryKind::homeMedia: return LibraryItemKind::media;
    }
    return LibraryItemKind::media;
}

// Episodes and films are deleted with one call for the whole list, home media one id at a time.
// The first failing item ends the loop and its error is returned in place of the count reached so
// far. An empty list of home media gives 0.
DbResult<int> deleteRows(DbSession& session, LibraryEntryKind kind, const std::vector<qint64>& ids) {
    if (kind == LibraryEntryKind::episode) return deleteLibraryEpisodesByIds(session, ids);
    if (kind == LibraryEntryKind::movie) return deleteLibraryMoviesByIds(session, ids);
    int deleted = 0;
    for (const qint64 id : ids) {
        const auto one = deleteLibraryMediaItem(session, id);
        if (!one) return one;
        deleted += *one;
    }
    return deleted;
}

// The single-item wording is tested first, so a series of 24 episodes still asks about "this
// item". Otherwise the count decides: removing 3 films asks to "remove these 3 films from the
// library", the plural being the kind plus an s.
QString pinPrompt(const RemoveOrDeleteAnswer& answer, LibraryEntryKind kind, int count, bool oneItem) {
    // One film or episode from its row, or a whole series, is one item to the user.
    if (oneItem) return QStringLiteral("Enter your PIN or password to delete this item.");
    if (answer.choice == RemoveOrDeleteChoice::deleteFile) {
        return count == 1 ? QStringLiteral("Enter your PIN or password to delete this file.")
                          : QStringLiteral("Enter your PIN or password to delete these %1 files.").arg(count);
    }
    return count == 1 ? QStringLiteral("Enter your PIN or password to remove this from the library.")
                      : QStringLiteral("Enter your PIN or password to remove these %1 %2s from the library.")
                            .arg(count)
                            .arg(questionKind(kind));
}

LibraryNoticeText refusedNotice(const RemoveOrDeleteAnswer& answer, const QString& reason) {
    LibraryNoticeText notice;
    notice.level = LibraryNoticeLevel::error;
    notice.title = answer.choice == RemoveOrDeleteChoice::deleteFile ? QStringLiteral("Nothing was deleted")
                                                                     : QStringLiteral("Nothing was removed");
    notice.body = reason;
    return notice;
}

// The notice after one entry's file was deleted or stayed.
LibraryNoticeText singleDeleteNotice(LibraryDeleteMode mode, const LibraryDeleteResult& result) {
    // Only exactly one removal without failures counts as success. With nothing removed and no
    // failure listed, the entry was already gone, and the error text says so; otherwise the first
    // failure is shown.
    if (result.removed == 1 && result.failures.isEmpty()) {
        LibraryNoticeText notice = libraryDeleteOutcomeNotice(mode, result, 1);
        notice.title = mode == LibraryDeleteMode::trash ? QStringLiteral("Moved to the trash")
                                                        : QStringLiteral("Deleted for good");
        return notice;
    }
    LibraryNoticeText notice;
    notice.level = LibraryNoticeLevel::error;
    notice.duration = std::chrono::seconds(8);
    notice.title = QStringLiteral("Could not delete the file");
    notice.errorText = result.failures.isEmpty() ? QStringLiteral("Item no longer exists") : result.failures.front();
    return notice;
}

}  // namespace

// The order of the tests matters. Home media comes first and ignores a show name; a show name then
// makes episodes a series whatever their count, so a series with one episode is still named as a
// series. What is left is split into one entry, shown by its name, and several: 3 films give
// "Remove or delete 3 films?" with the scope "these 3 files".
RemoveOrDeleteSubject libraryEntrySubject(LibraryEntryKind kind, int count, const QString& name,
                                          const std::optional<QString>& showName, bool byShowFolder) {
    RemoveOrDeleteSubject subject;
    subject.count = count;
    if (kind == LibraryEntryKind::homeMedia) {
        subject.note = count == 1 ? QStringLiteral("It leaves Home media.") : QStringLiteral("They leave Home media.");
        subject.kind = questionKind(kind);
        if (count == 1) {
            subject.name = name;
        } else {
            subject.title = QStringLiteral("Remove or delete %1 %2s?").arg(count).arg(subject.kind);
            subject.scope = QStringLiteral("these %1 files").arg(count);
        }
    } else if (kind == LibraryEntryKind::episode && showName) {
        subject.note = QStringLiteral("The series leaves the library.");
        subject.name = *showName;
        subject.kind = QStringLiteral("series");
        if (byShowFolder) subject.scope = QStringLiteral("the show's folder, new episodes included");
    } else if (count == 1) {
        subject.note = QStringLiteral("Its library entry is removed.");
        subject.name = name;
        subject.kind = questionKind(kind);
    } else {
        subject.note = QStringLiteral("Their library entries are removed.");
        subject.kind = questionKind(kind);
        subject.title = QStringLiteral("Remove or delete %1 %2s?").arg(count).arg(subject.kind);
        subject.scope = QStringLiteral("these %1 files").arg(count);
    }
    return subject;
}

OfferedAction libraryEntryRemoval(const std::shared_ptr<LibraryRemoval>& removal,
                                  const std::shared_ptr<const LibraryFileDeletes>& deletes) {
    // The PIN or password check counts as backing next to the removal itself, because authorized
    // refuses every answer when no check is installed.
    return OfferedAction::backedByAll(removal, deletes && deletes->authorize);
}

// The view becomes the QObject parent, so the remover is destroyed with it at the latest.
LibraryEntryRemover::LibraryEntryRemover(QWidget* view, std::shared_ptr<LibraryRemoval> removal,
                                         BackgroundRunner runInBackground,
                                         std::shared_ptr<const LibraryFileDeletes> deletes)
    : QObject(view),
      view_(view),
      removal_(std::move(removal)),
      deletes_(std::move(deletes)),
      calls_(this, std::move(runInBackground)) {}

// Checked again after each wait, since the user may have left the page meanwhile. isVisible is
// also false when an ancestor of the view is hidden.
bool LibraryEntryRemover::viewShown() const {
    return view_ != nullptr && view_->isVisible();
}

void LibraryEntryRemover::removeEntries(LibraryEntryKind kind, std::vector<qint64> ids,
                                        std::function<void(int)> onRemoved, const std::optional<QString>& showName,
                                        const QString& name) {
    // Without ids there is nothing to ask about, so the call ends with no question and no signal.
    if (ids.empty() || view_ == nullptr) return;
    start({kind, std::move(ids), std::move(onRemoved), showName, std::nullopt, false}, name);
}

void LibraryEntryRemover::removeEntry(LibraryEntryKind kind, qint64 id, const QString& name) {
    if (view_ == nullptr) return;
    // The last flag marks a single entry chosen from its row, which gives the "this item" prompt.
    // No callback is set, so the finished signal is what tells the outcome.
    start({kind, {id}, {}, std::nullopt, std::nullopt, true}, name);
}

void LibraryEntryRemover::start(Request request, const QString& name) {
    const bool series = request.kind == LibraryEntryKind::episode && request.showName;
    if (!series) {
        ask(std::move(request), name);
        return;
    }
    // A series is kept out of scans by its show folder when it has one; the
    // question says so, so the folder is looked up first.
    std::vector<qint64> episodeIds = request.ids;
    // The ids were copied beforehand because both lambdas are arguments of this one call: the
    // second moves the request away, and C++ leaves open which argument is evaluated first.
    calls_.run<std::optional<QString>>(
        [removal = removal_, ids = std::move(episodeIds)](std::stop_token) -> std::optional<QString> {
            // A failed lookup counts as having no show folder, so the question then does not
            // mention one and a removal kept out of scans works file by file.
            auto folder = removal->seriesFolderToExclude(ids);
            return folder ? *folder : std::nullopt;
        },
        [this, request = std::move(request), name](const std::optional<QString>& folder) {
            if (!viewShown()) return;
            // The captured request is const inside this lambda, so the folder is put into a copy.
            Request found = request;
            found.showFolder = folder;
            ask(std::move(found), name);
        });
}

void LibraryEntryRemover::ask(Request request, const QString& name) {
    // Deleting needs a deleteFiles function. Without it the dialog still opens for removal from
    // the library, with its delete button disabled and no trash period.
    const bool canDelete = deletes_ && deletes_->deleteFiles;
    const std::optional<int> trashDays = canDelete && deletes_->trashDays ? deletes_->trashDays() : std::nullopt;
    auto* question =
        new RemoveOrDeleteDialog(libraryEntrySubject(request.kind, static_cast<int>(request.ids.size()), name,
                                                     request.showName, request.showFolder.has_value()),
                                 trashDays, view_);
    question->setAttribute(Qt::WA_DeleteOnClose);
    if (!canDelete) question->deleteButton()->setEnabled(false);
    connect(question, &QDialog::finished, this, [this, question, request = std::move(request)](int) mutable {
        const std::optional<RemoveOrDeleteAnswer> answer = question->answer();
        // The tests run from left to right, so a question closed without an answer, or one whose
        // view is gone, never reaches the PIN or password prompt.
        if (!answer || !viewShown() || !authorized(*answer, request)) {
            Q_EMIT finished(false);
            return;
        }
        if (answer->choice == RemoveOrDeleteChoice::deleteFile) {
            deleteFiles(std::move(request), answer->mode);
        } else {
            remove(std::move(request), answer->keepOutOfScans);
        }
    });
    // Unlike exec, open returns at once, so the signal below goes out while the question is on
    // screen and its answer arrives later through the finished handler.
    question->open();
    Q_EMIT questionShown(question);
}

bool LibraryEntryRemover::authorized(const RemoveOrDeleteAnswer& answer, const Request& request) {
    // Fails closed: with no check installed nothing is removed or deleted, and the user is told
    // why.
    if (!deletes_ || !deletes_->authorize) {
        qWarning().noquote() << QStringLiteral("LibraryEntryRemover: no PIN or password check is installed; refused");
        showLibraryNotice(view_, refusedNotice(answer, QStringLiteral("The PIN or password check is not available, so "
                                                                      "nothing could be confirmed. Restart VLX and "
                                                                      "try again.")));
        return false;
    }
    const std::optional<bool> allowed =
        deletes_->authorize(view_, pinPrompt(answer, request.kind, static_cast<int>(request.ids.size()),
                                             request.fromItsRow || request.showName.has_value()));
    // No value means the check ended without a verdict, which stops the removal without a notice;
    // false means a wrong entry and shows one. The view is tested again because it may have been
    // hidden while the prompt was up.
    if (!allowed || !viewShown()) return false;
    if (!*allowed)
        showLibraryNotice(view_, refusedNotice(answer, QStringLiteral("That PIN or password is not right.")));
    return *allowed;
}

void LibraryEntryRemover::remove(Request request, bool keepOutOfScans) {
    const LibraryEntryKind kind = request.kind;
    // A whole series is kept out by its show folder, which also keeps out the
    // episodes added to it later; file by file without one.
    const std::optional<QString> folder = keepOutOfScans ? request.showFolder : std::nullopt;
    const QString batch = request.showName ? QStringLiteral("series") : QStringLiteral("selection");
    // The task holds its own shared pointer and copies of the ids and options, so it uses no
    // member of the remover while it runs in the background.
    calls_.run<EntryRemovalOutcome>(
        [removal = removal_, kind, ids = request.ids, keepOutOfScans, folder, batch](std::stop_token) {
            int deleted = 0;
            auto recorded = removal->recordLibraryRemoval(
                tableOf(kind), ids,
                [&](DbSession& session) -> DbResult<int> {
                    auto count = deleteRows(session, kind, ids);
                    if (count) deleted = *count;
                    return count;
                },
                keepOutOfScans && !folder, folder, batch);
            // The two ways of keeping entries out exclude each other in the arguments above.
            // Keeping out with a folder passes false and the folder, without a folder true and no
            // folder, and not keeping out passes false and none.
            if (!recorded) return EntryRemovalOutcome{0, recorded.error().message, {}};
            return EntryRemovalOutcome{deleted, std::nullopt, recorded->messages};
        },
        [this, kind, keepOutOfScans, onRemoved = std::move(request.onRemoved)](const EntryRemovalOutcome& outcome) {
            // With the view hidden, the result is still signalled, but there is no notice, no undo
            // button and no call of onRemoved.
            if (!viewShown()) {
                Q_EMIT finished(!outcome.error);
                return;
            }
            if (outcome.error) {
                showLibraryNotice(view_, libraryRemoveFailureNotice(LibraryDeleteMode::entriesOnly, *outcome.error));
                Q_EMIT finished(false);
                return;
            }
            const QString label = removalLabel(removalKindLabel(kind), outcome.removed);
            std::optional<std::vector<qint64>> undoable = removal_->takeRecentRemoval(kRemovalUndoWindow);
            // Undo is offered only when the removal left ids to restore and an undo function
            // exists. The decision comes before the notice is made, because its text depends on
            // whether the button will be there.
            if (undoable && (undoable->empty() || !deletes_ || !deletes_->undoRemoval)) undoable.reset();
            LibraryNoticeText notice = removalNotice(label, outcome.removed, keepOutOfScans, undoable.has_value());
            if (!outcome.messages.isEmpty()) {
                notice.body =
                    notice.body.value_or(QString()) + QLatin1Char('\n') + outcome.messages.join(QLatin1Char('\n'));
            }
            showLibraryNotice(view_, notice,
                              undoable ? undoButton(std::move(*undoable), label, outcome.removed > 1) : nullptr);
            // The callback runs before the signal, so whatever it updates is up to date when
            // finished is received.
            if (onRemoved) onRemoved(outcome.removed);
            Q_EMIT finished(true);
        });
}

QWidget* LibraryEntryRemover::undoButton(std::vector<qint64> entryIds, const QString& label, bool plural) {
    QPushButton* button = secondaryButton(QStringLiteral("Undo"));
    button->setObjectName(QStringLiteral("library-removal-undo"));
    connect(button, &QPushButton::clicked, this, [this, button, entryIds = std::move(entryIds), label, plural] {
        // Disabled first, so that a second click cannot start the same undo again.
        button->setEnabled(false);
        // The button does not know its notice, so the bar is found by walking up the parents. A
        // bar without a close button is passed over and the search goes on above it; if none fits,
        // the undo runs all the same.
        for (QWidget* up = button->parentWidget(); up != nullptr; up = up->parentWidget()) {
            if (auto* bar = qobject_cast<NoticeBar*>(up); bar != nullptr && bar->closeButton() != nullptr) {
                closeNoticeBar(bar);
                break;
            }
        }
        undoRemoval(entryIds, label, plural);
    });
    return button;
}

void LibraryEntryRemover::undoRemoval(const std::vector<qint64>& entryIds, const QString& label, bool plural) {
    // The number of entries asked for is kept beside the number restored, so the notice is given
    // both.
    const int entries = static_cast<int>(entryIds.size());
    continueOnThreadOf(this, deletes_->undoRemoval(entryIds),
                       [this, label, plural, entries](const LibraryRemoval::UndoResult& outcome) {
                           if (viewShown()) {
                               showLibraryNotice(view_, removalUndoneNotice(label, plural, outcome.restored, entries,
                                                                            outcome.messages));
                           }
                           // Sent whether or not the view is shown, since the entries are back in
                           // either case; only the notice needs the view.
                           Q_EMIT removalUndone(outcome.restored);
                       });
}

// Needs no remover, only the services and the ids, and returns the result directly, so the caller
// has to be on a thread where it may wait. Each id is passed on as an episode.
LibraryDeleteResult deleteSeriesFiles(const LibraryFileDeletes& deletes, const std::vector<qint64>& episodeIds,
                                      const QString& displayName, std::stop_token stop) {
    std::vector<LibraryItemChoice> entries;
    entries.reserve(episodeIds.size());
    for (const qint64 id : episodeIds) entries.push_back({id, LibraryItemKind::episode});
    return deletes.deleteFiles(entries, QStringLiteral("Deleting the files of %1").arg(displayName),
                               QStringLiteral("series"), std::move(stop));
}

void LibraryEntryRemover::deleteFiles(Request request, LibraryDeleteMode mode) {
    const int total = static_cast<int>(request.ids.size());
    const bool series = request.showName.has_value();
    const LibraryItemKind itemKind = itemKindOf(request.kind);
    // The stop token is handed on to the deletion itself, and the shared pointer captured here
    // keeps the services alive until the task ends.
    calls_.run<LibraryDeleteResult>(
        [deletes = deletes_, ids = request.ids, showName = request.showName, itemKind,
         total](std::stop_token stop) {
            if (showName) return deleteSeriesFiles(*deletes, ids, *showName, std::move(stop));
            std::vector<LibraryItemChoice> entries;
            for (const qint64 id : ids) entries.push_back({id, itemKind});
            const QString title =
                total == 1 ? QStringLiteral("Deleting 1 file") : QStringLiteral("Deleting %1 files").arg(total);
            return deletes->deleteFiles(entries, title, QStringLiteral("selection"), std::move(stop));
        },
        [this, mode, total, series, onRemoved = std::move(request.onRemoved)](const LibraryDeleteResult& result) {
            if (!viewShown()) {
                // One deleted file is enough to report true, even when others failed.
                Q_EMIT finished(result.removed > 0);
                return;
            }
            // The single-file wording is for one entry that is not a series; a series with one
            // episode gets the general notice.
            showLibraryNotice(view_, total == 1 && !series ? singleDeleteNotice(mode, result)
                                                           : libraryDeleteOutcomeNotice(mode, result, total));
            // A show page stays open while files of the show are left.
            if (onRemoved && result.removed > 0 && (!series || result.failures.isEmpty())) onRemoved(result.removed);
            // With 9 of 10 files of a series deleted and one failure, this reports true although
            // onRemoved was not called; the same result for a selection would have called it with
            // 9.
            Q_EMIT finished(result.removed > 0);
        });
}

}  // namespace vlx
