// The single-row and selection actions of the Preserved originals tab. Each
// asks first, then lets the preserved-originals service act on a worker; the
// list follows the table, so nothing here edits the rows it shows.
#include "app/trash/ui/originals/preserved_originals_screen.h"

#include "app/core/guarded_continuation.h"
#include "app/db/library_database.h"
#include "app/db/tables/preserved_originals.h"
#include "app/trash/cleanup/cleanup_batch.h"
#include "app/trash/originals/preserved_originals_service.h"
#include "app/trash/trash_service.h"
#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/notices.h"

#include <QFileInfo>
#include <QPointer>

namespace vlx {
namespace {

using RestoreResult = Result<RestoredOriginal>;
// What the worker brings back from a single restore. The flag is looked up only after a failure;
// on success it keeps its default and is not read.
struct RestoreOutcome {
    RestoreResult result;
    bool stillListed = true;  // the register still lists the copy
};
using RemoveResult = Result<std::optional<TrashedFile>>;
// A batch's result and, per caveat of the batch, how many rows set it.
struct BatchRun {
    // The two parts are kept apart because a row with a caveat still counts as done: it appears in
    // the counts, not among the failure reasons.
    CleanupBatchResult result;
    std::vector<int> caveatCounts;
};
using BatchOutcome = Result<BatchRun>;
using ScanOutcome = Result<int>;

QString fileName(const QString& path) {
    return QFileInfo(path).fileName();
}

void showSuccess(QWidget* context, const QString& title) {
    NoticeHost::of(context)->show({title, nullptr, NoticeSeverity::Success, false, true});
}

const QString kNotRecordedText =
    QStringLiteral("Track Record could not note it, so it cannot be undone from inside the app.");
const QString kKeptAsideText = QStringLiteral("Each was kept under another name in its folder.");
const QString kRestoreNotSavedText =
    QStringLiteral("The change could not be saved to Track Record, so it cannot be undone from inside the app.");
const QString kRestoresNotSavedText = QStringLiteral("Those cannot be undone from inside the app.");

// A change that stands, with something the user must still be told.
void showCaveat(QWidget* context, const QString& title, const QString& text) {
    NoticeHost::of(context)->show(
        {title, toneLabel(text, 12, TextTone::Secondary), NoticeSeverity::Warning, true, true});
}

// A restore can fail after the copy is back (the file it replaced could not
// be removed); the register then no longer lists the copy. Blocking.
bool isStillListed(LibraryDatabase& database, qint64 id) {
    // The lookup has two layers: the outer result says whether the query worked, the inner
    // optional whether the row exists.
    const auto listed = database.run([id](DbSession& session) { return preservedOriginalById(session, id); });
    // A failed query counts as still listed, so the user is told the restore failed rather than
    // that the copy is back without proof.
    return !listed || listed->has_value();
}

}  // namespace

// Flips the flag as the row showed it. The new value is worked out here and copied into the
// worker's task along with the id, so the task does not touch the row or the screen. Success shows
// no notice.
void PreservedOriginalsScreen::toggleKeep(const PreservedOriginal& row) {
    PreservedOriginals& originals = services_.originals;
    const qint64 id = row.id;
    const bool keep = !row.userMarkedKeep;
    calls_->run<Result<void>>([&originals, id, keep](std::stop_token) { return originals.setKeepForever(id, keep); },
                              [this](const Result<void>& done) {
                                  if (!done) {
                                      showTextNotice(this, QStringLiteral("The keep-forever mark was not changed"),
                                                     {done.error(), std::chrono::seconds(8), {}});
                                  }
                              });
}

// Restores one copy in three stages: question and credential check, the work on a worker, then one
// of three endings. The id sits in working_ from just before the work starts until release(),
// which blocks a second restore or delete of the same row.
void PreservedOriginalsScreen::restoreOne(const PreservedOriginal& row) {
    if (working_.contains(row.id)) return;
    const QPointer<PreservedOriginalsScreen> self(this);
    // Events can run while a dialog is open, and the screen may be destroyed in that time. The
    // guarded pointer is tested after each answer, before any member is used again.
    if (!dialogs_.confirm(this, restoreOneConfirmation(row, isTrashEnabled(services_.settings))) || !self) return;
    if (!dialogs_.credential(this, restoreOneCredential(row), {}) || !self) return;
    // Checked a second time because another action on this row may have started while the dialogs
    // were open.
    if (working_.contains(row.id)) return;
    working_.insert(row.id);
    // Redraws the list now that the id is in working_, before the work is queued.
    showList();
    PreservedOriginals& originals = services_.originals;
    LibraryDatabase& database = services_.database;
    const qint64 id = row.id;
    // The task captures the service, the database and the id, not the screen, so the worker side
    // never reaches into widgets. The second function handles the outcome and does use the screen.
    calls_->run<RestoreOutcome>(
        [&originals, &database, id](std::stop_token) {
            RestoreOutcome outcome{originals.restore(id)};
            // Asked here on the worker, since the lookup blocks. It separates a restore that did
            // nothing from one that failed after the copy was back.
            if (!outcome.result) outcome.stillListed = isStillListed(database, id);
            return outcome;
        },
        [this, row](const RestoreOutcome& outcome) {
            const QString name = fileName(row.originalPath);
            if (outcome.result) {
                release(row.id);
                // The restore stands but has no record to undo it from, so a warning says so. A
                // recorded restore ends without a notice.
                if (!outcome.result->recorded)
                    showCaveat(this, QStringLiteral("Restored %1").arg(name), kRestoreNotSavedText);
            } else if (!outcome.stillListed) {
                // The copy is back although the call reported an error, so the title says
                // "Restored" and the error text becomes the detail of a warning.
                release(row.id);
                showCaveat(this, QStringLiteral("Restored %1").arg(name), outcome.result.error());
            } else {
                // Here the copy is still listed, so the row can be tried again; it stays locked
                // until the notice is closed.
                releaseAfterNotice(row.id,
                                   showTextNotice(this, QStringLiteral("Could not restore %1").arg(name),
                                                  {outcome.result.error(), std::chrono::seconds(8),
                                                   QStringLiteral("Both files were left where they are. Check that "
                                                                  "no other program has them open, then try again.")}));
            }
        });
}

// Follows the same path as restoreOne(): check, ask, check again, lock, work, release. The name is
// taken from the preserved path, as that is the file being deleted.
void PreservedOriginalsScreen::deleteOne(const PreservedOriginal& row) {
    if (working_.contains(row.id)) return;
    const QPointer<PreservedOriginalsScreen> self(this);
    const bool trashOn = isTrashEnabled(services_.settings);
    // The retention period matters only when deleted files go to the trash; with the trash off, 0
    // is passed along with the false flag.
    const int days = trashOn ? trashRetentionDays(services_.settings) : 0;
    if (!dialogs_.confirm(this, deleteOneConfirmation(row, trashOn, days)) || !self) return;
    if (!dialogs_.credential(this, deleteOneCredential(row), {}) || !self) return;
    if (working_.contains(row.id)) return;
    working_.insert(row.id);
    showList();
    PreservedOriginals& originals = services_.originals;
    const qint64 id = row.id;
    const QString name = fileName(row.preservedPath);
    calls_->run<RemoveResult>([&originals, id](std::stop_token) { return originals.remove(id); },
                              [this, id, name](const RemoveResult& removed) {
                                  if (!removed) {
                                      releaseAfterNotice(
                                          id, showTextNotice(this, QStringLiteral("Could not delete %1").arg(name),
                                                             {removed.error(), std::chrono::seconds(8),
                                                              QStringLiteral("It was left where it is. Check that no "
                                                                             "other program has it open, then try "
                                                                             "again.")}));
                                      return;
                                  }
                                  release(id);
                                  // The file is in the trash, but Undo cannot find it: say so
                                  // rather than let it pass as an ordinary delete.
                                  if (*removed && !(*removed)->recorded)
                                      showCaveat(this, notRecordedTitle(1), kNotRecordedText);
                              });
}

// Starts the batch directly, with no question or credential check, unlike restore and delete. An
// empty selection or a running batch makes it do nothing.
void PreservedOriginalsScreen::keepSelected() {
    const std::vector<PreservedOriginal> chosen = selectedRows();
    if (chosen.empty() || busy_) return;
    // One flag is chosen for the whole selection before the batch starts, so every row is set to
    // the same value instead of each being flipped.
    const bool keep = keepFlagForSelection(chosen);
    PreservedOriginals& originals = services_.originals;
    runBatch(keepBatchLabel(static_cast<int>(chosen.size()), keep), QStringLiteral("changed"),
             QStringLiteral("Changed"), chosen, [&originals, keep](const PreservedOriginal& row, int&) {
                 // An empty string reports success for the row and any other text is its failure
                 // reason. All the batch actions here follow this rule.
                 const auto done = originals.setKeepForever(row.id, keep);
                 return done ? QString() : failureReasonText(done.error());
             });
}

// Restores the selected rows as one batch. A row can end as done, failed, or done with a caveat: 1
// means the change was not recorded, 2 that the copy is back but the call reported an error.
void PreservedOriginalsScreen::restoreSelected() {
    const std::vector<PreservedOriginal> chosen = selectedRows();
    if (chosen.empty() || busy_) return;
    const int count = static_cast<int>(chosen.size());
    PreservedOriginals& originals = services_.originals;
    LibraryDatabase& database = services_.database;
    // The caveat list at the end must keep the order of the numbers the action sets, as number 1
    // picks the first entry and number 2 the second.
    askThenRunBatch(restoreSelectedConfirmation(count, isTrashEnabled(services_.settings)), restoreSelectedCredential(),
                    restoreBatchLabel(count), QStringLiteral("restored"), QStringLiteral("Restored"), chosen,
                    [&originals, &database](const PreservedOriginal& row, int& caveat) {
                        const RestoreResult restored = originals.restore(row.id);
                        if (restored) {
                            if (!restored->recorded) caveat = 1;
                            return QString();
                        }
                        // The copy is back; only the file it replaced stayed beside it.
                        if (isStillListed(database, row.id)) return failureReasonText(restored.error());
                        // Returning an empty reason after this counts the row as restored; the
                        // caveat alone carries the news that something was left over.
                        caveat = 2;
                        return QString();
                    },
                    {{&restoresNotSavedTitle, kRestoresNotSavedText}, {&keptAsideTitle, kKeptAsideText}});
}

// Deletes the selected rows as one batch, with a single possible caveat.
void PreservedOriginalsScreen::deleteSelected() {
    const std::vector<PreservedOriginal> chosen = selectedRows();
    if (chosen.empty() || busy_) return;
    const int count = static_cast<int>(chosen.size());
    PreservedOriginals& originals = services_.originals;
    askThenRunBatch(deleteSelectedConfirmation(count, isTrashEnabled(services_.settings)),
                    deleteSelectedCredential(count), deleteBatchLabel(count), QStringLiteral("deleted"),
                    QStringLiteral("Deleted"), chosen,
                    [&originals](const PreservedOriginal& row, int& caveat) {
                        const RemoveResult removed = originals.remove(row.id);
                        if (!removed) return failureReasonText(removed.error());
                        // The optional is empty when the removal produced no trash entry, and then
                        // there is nothing to warn about. Only an entry that exists but was not
                        // recorded sets the caveat.
                        if (*removed && !(*removed)->recorded) caveat = 1;
                        return QString();
                    },
                    {{&notRecordedTitle, kNotRecordedText}});
}

// Puts the question and the credential check in front of runBatch(). Refusing either one, or
// losing the screen while a dialog is open, ends here before busy_ is set.
void PreservedOriginalsScreen::askThenRunBatch(const ConfirmationText& question, const CredentialPrompt& check,
                                               const QString& label, const QString& verb, const QString& past,
                                               const std::vector<PreservedOriginal>& rows, RowAction action,
                                               BatchCaveats caveats) {
    const QPointer<PreservedOriginalsScreen> self(this);
    if (!dialogs_.confirm(this, question) || !self) return;
    if (!dialogs_.credential(this, check, {}) || !self) return;
    runBatch(label, verb, past, rows, std::move(action), std::move(caveats));
}

// Runs one action per row on a worker and reports once at the end. busy_ is true from here until
// the result arrives or, after an exception, until the error notice is closed; the selection
// actions refuse to start while it is set.
void PreservedOriginalsScreen::runBatch(const QString& label, const QString& verb, const QString& past,
                                        const std::vector<PreservedOriginal>& rows, RowAction action,
                                        BatchCaveats caveats) {
    busy_ = true;
    showBar();
    ProcessingCenter& center = services_.processing;
    // Taken before the caveats are moved into the completion function: the worker needs only their
    // number, the texts are used on the screen's side.
    const std::size_t kinds = caveats.size();
    // Label, verb and rows are copied into the task, so the batch works on the rows as they were
    // when it started, whatever the list shows later.
    calls_->run<BatchOutcome>(
        [&center, label, verb, rows, action = std::move(action), kinds](std::stop_token stop) -> BatchOutcome {
            // An exception from the batch or from a row's action becomes an error result here. The
            // result and counts gathered so far are dropped with it.
            try {
                std::vector<int> counts(kinds, 0);
                CleanupBatchResult result = runCleanupBatch(
                    center, label, verb, static_cast<int>(rows.size()),
                    [&](int index) {
                        int caveat = 0;
                        QString reason = action(rows[static_cast<std::size_t>(index)], caveat);
                        // Caveat numbers start at 1 and 0 means none, so number n is counted in
                        // slot n - 1. With two kinds, a row that sets 2 raises counts[1]; a number
                        // above the list's size is ignored.
                        if (caveat > 0 && static_cast<std::size_t>(caveat) <= counts.size())
                            ++counts[static_cast<std::size_t>(caveat - 1)];
                        return reason;
                    },
                    stop);
                return BatchRun{std::move(result), std::move(counts)};
            } catch (const std::exception& error) {
                return tl::make_unexpected(QString::fromUtf8(error.what()));
            }
        },
        [this, verb, past, caveats = std::move(caveats)](const BatchOutcome& outcome) {
            if (!outcome) {
                // Held in a guarded pointer because the notice may be missing, in which case no
                // closed signal would come to end the busy state.
                QPointer<NoticeBar> notice = showTextNotice(this, QStringLiteral("The batch stopped part of the way"),
                                                            {outcome.error(), std::chrono::seconds(8), {}});
                const auto done = [this] {
                    busy_ = false;
                    showBar();
                };
                if (notice) {
                    // With the screen as context, the connection goes away with it, so the handler
                    // cannot run on a destroyed screen.
                    connect(notice, &NoticeBar::closed, this, done);
                } else {
                    done();
                }
                return;
            }
            // Cleared before the result is shown, so the bar is usable again while the notices are
            // still up.
            busy_ = false;
            showBar();
            showBatchResult(outcome->result, outcome->caveatCounts, verb, past, caveats);
        });
}

// Shows one notice for the batch as a whole, then one warning for each kind of caveat that
// occurred. Both can appear together: if 5 restores succeed and 2 of them set caveat 2, the counts
// are {0, 2}, so the success notice is followed by one warning whose title is built from 2.
void PreservedOriginalsScreen::showBatchResult(const CleanupBatchResult& result, const std::vector<int>& caveatCounts,
                                               const QString& verb, const QString& past, const BatchCaveats& caveats) {
    const BatchResultNotice notice =
        batchResultNotice(result.done, static_cast<int>(result.failureReasons.size()), verb, past);
    if (notice.success) {
        showSuccess(this, notice.title);
    } else {
        showTextNotice(this, notice.title,
                       {summarizeReasons(result.failureReasons), std::chrono::seconds(8), notice.followUp});
    }
    // The two lists are matched by position and the loop stops at the shorter one. A caveat
    // without a title function is skipped.
    for (std::size_t i = 0; i < caveats.size() && i < caveatCounts.size(); ++i)
        if (caveatCounts[i] > 0 && caveats[i].title)
            showCaveat(this, caveats[i].title(caveatCounts[i]), caveats[i].text);
}

// Registers originals that already exist, on a worker that receives the stop token. Failure gives
// a notice that closes without blocking, while success opens a message the user has to dismiss.
void PreservedOriginalsScreen::scanNow() {
    PreservedOriginals& originals = services_.originals;
    calls_->run<ScanOutcome>([&originals](std::stop_token stop) { return originals.registerExistingOriginals(stop); },
                             [this](const ScanOutcome& scanned) {
                                 if (!scanned) {
                                     showTextNotice(this, QStringLiteral("The scan could not complete"),
                                                    {scanned.error(), std::chrono::seconds(8),
                                                     QStringLiteral("Try again. If it keeps failing, check that the "
                                                                    "library folder is reachable.")});
                                     return;
                                 }
                                 dialogs_.message(this, QStringLiteral("Scan complete"),
                                                  scanCompleteText(*scanned, true));
                             });
}

// Keeps a failed row locked for as long as its notice is open and releases it when the notice
// closes.
void PreservedOriginalsScreen::releaseAfterNotice(qint64 id, QWidget* notice) {
    auto* bar = qobject_cast<NoticeBar*>(notice);
    // No notice, or a widget of another type, would never send the closed signal and the row would
    // stay locked, so it is released at once.
    if (!bar) {
        release(id);
        return;
    }
    connect(bar, &NoticeBar::closed, this, [this, id] { release(id); });
}

// Ends the work on a row. The id leaves working_ before the list is redrawn, otherwise the row
// would be drawn from the old state.
void PreservedOriginalsScreen::release(qint64 id) {
    working_.remove(id);
    showList();
}

}  // namespace vlx
