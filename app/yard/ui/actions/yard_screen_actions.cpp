/*
 * Carries out what the user asks of the Yard screen: approving, removing, rescanning, renaming,
 * adding and previewing items. Actions on the selection copy the visible ids, do the database work
 * through calls_ and handle the result in a second callback that updates the state or shows a
 * message. A rename of listed items passes through a chain: plan, confirmation, a second check of
 * the names, the run, then reportRun(). Callbacks that would open a dialog or a notice depend on
 * screenShown(), as the user may have left the screen meanwhile.
 */
#include "app/yard/ui/actions/yard_screen_actions.h"

#include "app/core/clock.h"
#include "app/core/guarded_continuation.h"
#include "app/db/library_database.h"
#include "app/naming/organise_layouts.h"
#include "app/naming/ui/recipes/custom_rename_dialog.h"
#include "app/platform/file_manager.h"
#include "app/ui_kit/confirm_question.h"
#include "app/ui_kit/notices.h"
#include "app/yard/actions/yard_action_texts.h"
#include "app/yard/actions/yard_item_actions.h"
#include "app/yard/actions/yard_rename_plan.h"
#include "app/yard/batch/batch_rename_run.h"
#include "app/yard/batch/rename_run_hooks.h"
#include "app/yard/batch/rename_target.h"
#include "app/yard/details/item_details_rules.h"
#include "app/yard/details/match_tab_state.h"
#include "app/yard/enrichment/switching_yard_enrichment.h"
#include "app/yard/intake/switching_yard_intake.h"
#include "app/yard/media_item_status.h"
#include "app/yard/switching_yard_state.h"
#include "app/yard/ui/actions/yard_rename_dialogs.h"
#include "app/yard/ui/find_episode_dialog.h"
#include "app/yard/yard_list_operations.h"
#include "app/yard/yard_list_view.h"

#include <QDateTime>
#include <QDebug>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QSet>
#include <QWidget>

namespace vlx {

namespace {

constexpr std::chrono::milliseconds kNoticeTime{5000};

QList<qint64> listOf(const QSet<qint64>& ids) {
    return QList<qint64>(ids.begin(), ids.end());
}

// The plan of a run as the worker saw it, or why there is none.
using PlanResult = Result<std::vector<PlannedRename>>;

// The items of the run that ended in "Error" or "Conflict", in list order.
std::vector<RenameIssue> issuesOf(const std::vector<MediaItem>& shown, const QList<qint64>& ids) {
    // Looping over the items instead of the ids keeps the order of the list, and the set makes
    // each membership test cheap.
    const QSet<qint64> inRun(ids.begin(), ids.end());
    std::vector<RenameIssue> issues;
    for (const MediaItem& item : shown) {
        if (!inRun.contains(item.id)) continue;
        if (item.status != YardStatus::Error && item.status != YardStatus::Conflict) continue;
        // An error log that is missing or empty falls back to the status text, so the issue still
        // states something.
        const QString reason = item.errorLog && !item.errorLog->isEmpty() ? *item.errorLog : item.status.text();
        issues.push_back({item.fileName, reason});
    }
    return issues;
}

}  // namespace

YardScreenActions::YardScreenActions(const YardScreenServices& services, QWidget* dialogParent)
    : QObject(dialogParent), services_(services), dialogParent_(dialogParent), calls_(this, services.runInBackground) {}

bool YardScreenActions::screenShown() const {
    return dialogParent_ && dialogParent_->isVisible();
}

// Drops the notice when the screen is not shown; it is not kept for later.
void YardScreenActions::notify(NoticeSeverity severity, const QString& title, const QString& text) {
    if (!screenShown()) return;
    NoticeSpec spec;
    spec.title = title;
    spec.severity = severity;
    spec.closable = true;
    if (!text.isEmpty()) {
        auto* content = new QLabel(text);
        content->setWordWrap(true);
        // File names and paths can hold characters that QLabel would otherwise take for rich text.
        content->setTextFormat(Qt::PlainText);
        spec.content = content;
        spec.longContent = true;
    }
    NoticeHost::of(dialogParent_)->show(spec, kNoticeTime);
}

void YardScreenActions::showError(const QString& title, const QString& message) {
    if (!screenShown()) return;
    TextNoticeOptions options;
    options.error = message;
    showTextNotice(dialogParent_, title, options);
}

// Approves the ids on a worker and calls `then` only if the database call succeeded, also when it
// approved 0 items. A failure shows an error and ends the chain, so renameSelected() does not go
// on to rename.
void YardScreenActions::approve(const QList<qint64>& ids, std::function<void(int approved)> then) {
    LibraryDatabase& database = services_.database;
    calls_.run<DbResult<int>>(
        [&database, ids](std::stop_token) {
            return database.run([&ids](DbSession& session) { return approveYardItems(session, ids); });
        },
        [this, then = std::move(then)](const DbResult<int>& approved) {
            if (approved) {
                then(*approved);
            } else {
                showError(QStringLiteral("Could not approve"), approved.error().message);
            }
        });
}

void YardScreenActions::selectAllShown() {
    QSet<qint64> ids;
    for (const MediaItem& item : services_.state.shownItems()) ids.insert(item.id);
    services_.state.setSelectedIds(ids);
}

void YardScreenActions::clearYardSelection() {
    services_.state.setSelectedIds({});
}

void YardScreenActions::approveSelected() {
    const QList<qint64> ids = listOf(services_.state.visibleSelection());
    if (ids.isEmpty()) return;
    approve(ids, [this](int approved) {
        if (approved > 0) notify(NoticeSeverity::Success, QStringLiteral("Approved"), approvedSelectionText(approved));
    });
}

// Every approvable item changes, also those a filter hides; the notice, shown
// at once, counts the ones the list shows.
void YardScreenActions::approveAll() {
    // The count is taken before the work starts, from the list as the user sees it; with nothing
    // approvable in view the action ends here and hidden items stay as they are.
    const auto shown = static_cast<int>(approvableIds(services_.state.shownItems()).size());
    if (shown == 0) return;
    LibraryDatabase& database = services_.database;
    calls_.run<DbResult<int>>(
        [&database](std::stop_token) {
            return database.run([](DbSession& session) { return approveAllYardItems(session); });
        },
        [this](const DbResult<int>& approved) {
            if (!approved) showError(QStringLiteral("Could not approve"), approved.error().message);
        });
    notify(NoticeSeverity::Success, QStringLiteral("Approved"), approvedShownText(shown));
}

void YardScreenActions::confirmRemoveSelected() {
    const QSet<qint64> selected = services_.state.visibleSelection();
    if (selected.isEmpty()) return;
    removeSelectionIfConfirmed(removeQuestionText(static_cast<int>(selected.size())));
}

void YardScreenActions::confirmRemoveShownItem() {
    // The question speaks of one item, so with none or several visibly selected nothing happens.
    if (services_.state.visibleSelection().size() != 1) return;
    removeSelectionIfConfirmed(
        QStringLiteral("This item will be removed from The Switching Yard. The file is not deleted."));
}

void YardScreenActions::removeSelectionIfConfirmed(const QString& question) {
    if (!askToConfirm(dialogParent_, QStringLiteral("Remove from Switching Yard?"), question, QStringLiteral("Cancel"),
                      QStringLiteral("Remove")))
        return;
    // The selection is read again after the answer, because the items or the filter may have
    // changed while the question was open. It can even be empty by now, and then there is nothing
    // to remove.
    const QSet<qint64> selected = services_.state.visibleSelection();
    if (selected.isEmpty()) return;
    const QStringList paths = shownPathsOf(services_.state.shownItems(), selected);
    const QList<qint64> ids = listOf(selected);
    LibraryDatabase& database = services_.database;
    calls_.run<DbResult<void>>(
        [&database, ids, paths](std::stop_token) {
            const QDateTime now = QDateTime::currentDateTimeUtc();
            return database.run([&](DbSession& session) { return removeYardItems(session, ids, paths, now); });
        },
        [this](const DbResult<void>& removed) {
            if (removed) {
                // Cleared only after success, so that a failed removal leaves the selection ready
                // for another try.
                services_.state.setSelectedIds({});
            } else if (screenShown()) {
                showError(QStringLiteral("Could not remove the items"), removed.error().message);
            }
        });
}

void YardScreenActions::confirmClearList() {
    if (!askToConfirm(dialogParent_, QStringLiteral("Clear list?"),
                      QStringLiteral("Remove every item from The Switching Yard? Files on disk are not affected. This "
                                     "cannot be undone."),
                      QStringLiteral("Cancel"), QStringLiteral("Clear list")))
        return;
    LibraryDatabase& database = services_.database;
    SwitchingYardState& state = services_.state;
    calls_.run<Result<int>>(
        [&database, &state](std::stop_token) {
            return clearYardList(database, state, QDateTime::currentDateTimeUtc());
        },
        [this](const Result<int>& cleared) {
            if (!cleared && screenShown()) showError(QStringLiteral("Could not clear the list"), cleared.error());
        });
}

void YardScreenActions::reprocessSelected() {
    const QList<qint64> ids = listOf(services_.state.visibleSelection());
    if (ids.isEmpty()) return;
    // Busy is set before the work is handed over and cleared first thing in the callback, so both
    // a success and an error end it.
    services_.state.setBusy(true);
    LibraryDatabase& database = services_.database;
    calls_.run<DbResult<int>>(
        [&database, ids](std::stop_token) {
            return database.run([&ids](DbSession& session) { return resetItemsForLookUp(session, ids); });
        },
        [this](const DbResult<int>& reset) {
            services_.state.setBusy(false);
            if (!reset) {
                showError(QStringLiteral("Could not rescan"), reset.error().message);
                return;
            }
            // The look-up itself starts here, once the reset is stored, and is skipped when 0
            // items were reset.
            if (*reset > 0) services_.enrichment.enrichQueueItems();
        });
}

// Opens a dialog for the item's show and season; the choice is stored by setItemEpisode(). The
// item is read afresh by id, since it may have left the Yard after its row was drawn.
void YardScreenActions::pickEpisodeForItem(qint64 id) {
    const std::optional<MediaItem> item = itemById(id);
    if (!item || !screenShown()) return;
    if (!item->tvdbId) {
        showMessage(dialogParent_, {QStringLiteral("No show match yet"),
                                    QStringLiteral("VLX hasn't locked in a show match for this file. Run a manual "
                                                   "search first, then pick an episode."),
                                    QStringLiteral("Close"), QStringLiteral("yardNoShowMatch")});
        return;
    }
    SeasonEpisodesLoader loader;
    if (services_.matchLookups) loader = services_.matchLookups->seasonEpisodes;
    // The look-ups as a whole, or this one function of them, may be absent; the fallback gives the
    // dialog a loader it can call in either case.
    if (!loader) loader = [](qint64, int) -> Result<std::vector<SeasonEpisodeRecord>> { return {}; };
    auto* dialog = new FindEpisodeDialog({item->fileName, item->tvdbId, item->season, item->episode}, loader,
                                         services_.runInBackground, dialogParent_);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // The dialog is deleted some time after it closes, so it can still be read when accepted()
    // arrives. The id is captured instead of the item, because the choice is written by id.
    connect(dialog, &QDialog::accepted, this, [this, dialog, id] {
        const std::optional<FindEpisodeResult> picked = dialog->result();
        if (picked) setItemEpisode(id, {picked->season, picked->episode, picked->name, picked->overview});
    });
    dialog->open();
}

void YardScreenActions::setItemEpisode(qint64 id, const PickedEpisode& picked) {
    LibraryDatabase& database = services_.database;
    calls_.run<DbResult<bool>>(
        [&database, id, picked](std::stop_token) {
            // Without vlx:: the name would find this member function, which hides the free one.
            return database.run([&](DbSession& session) { return vlx::setItemEpisode(session, id, picked); });
        },
        [this](const DbResult<bool>& stored) {
            if (!stored) return showError(QStringLiteral("Could not keep the episode"), stored.error().message);
            if (*stored) services_.enrichment.enrichQueueItems();
        });
}

void YardScreenActions::revealItemFolder(qint64 id) {
    const std::optional<MediaItem> item = itemById(id);
    if (!item) return;
    // Whether the file is still there is asked off the UI thread: its folder
    // may be on a share that does not answer.
    calls_.run<bool>([path = item->originalPath](std::stop_token) { return QFileInfo::exists(path); },
                     [this, item = *item](bool exists) {
                         const QString folder = folderPathToOpen(item, exists);
                         // Success ends here; a false from the file manager is what brings up the
                         // warning, even if the file check passed.
                         if (platform::revealInFileManager(folder)) return;
                         notify(NoticeSeverity::Warning, QStringLiteral("Folder no longer exists"),
                                QStringLiteral("The folder containing this file was not found — the file may have "
                                               "been moved or deleted.\n") +
                                    folder);
                     });
}

void YardScreenActions::renameSelected() {
    const QList<qint64> ids = listOf(services_.state.visibleSelection());
    if (ids.isEmpty()) return;
    // Approval comes first, and its count is not used, so even 0 newly approved items go on to the
    // plan. The ids are those selected at the click, even if the selection changes meanwhile.
    approve(ids, [this, ids](int) {
        if (screenShown()) runYardRename(ids);
    });
}

void YardScreenActions::customRenameSelected() {
    CustomRenameDialog::Setup setup;
    for (const qint64 id : listOf(services_.state.visibleSelection())) {
        if (const std::optional<MediaItem> item = itemById(id)) setup.files.push_back({id, item->originalPath});
    }
    if (setup.files.isEmpty()) return;
    setup.settings = &services_.settings;
    setup.clock = &SystemClock::instance();
    setup.runInBackground = services_.runInBackground;
    // The dialog hands the names back by item id, and that starts the rename without the
    // confirmation the other path asks for.
    setup.apply = [this](const QMap<qint64, QString>& names) { renameWithCustomNames(names); };
    auto* dialog = new CustomRenameDialog(std::move(setup), dialogParent_);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
}

// Stores the user's names, runs the rename on the changed items, puts back the names of those that
// were not renamed, and reports last. Each change also holds the item from before, which is what
// the putting back works from.
void YardScreenActions::renameWithCustomNames(const QMap<qint64, QString>& names) {
    using Changes = DbResult<std::vector<CustomNameChange>>;
    // The names are copied into the task, since submit() answers with a future and the caller's
    // map may be gone when the task runs.
    auto applied = services_.database.submit([names](DbSession& session) { return applyCustomNames(session, names); });
    continueOnThreadOf(this, applied, [this](const Changes& changes) {
        if (!changes) return showError(QStringLiteral("Nothing was renamed"), changes.error().message);
        if (changes->empty()) return;
        QList<qint64> ids;
        // The run takes its ids from the changes and not from `names`, so an item that got no
        // change is left out.
        for (const CustomNameChange& change : *changes) ids << change.before.id;
        notify(NoticeSeverity::Info, renamingTitle(static_cast<int>(ids.size())),
               QStringLiteral("It runs in the background; its progress shows below the list, above the buttons."));
        // The earlier names come back when the run is over, also after the
        // screen went; only the report needs the screen.
        QFuture<void> run = services_.rename.renameReady(ids).then([&database = services_.database,
                                                                    changes = *changes](int) {
            const auto restored =
                database.run([&changes](DbSession& session) { return putBackUnrenamedCustomNames(session, changes); });
            if (!restored)
                qWarning().noquote() << QStringLiteral("[yard] custom names not put back: ") + restored.error().message;
        });
        // `run` ends after the step that puts names back, so the report reads the rows as that
        // step left them.
        continueOnThreadOf(this, run, [this, ids] { reportRun(ids); });
    });
}

// An empty list of ids means the renamable items among those shown; otherwise the ids are a
// selection. The count of items already named correctly goes along just for the whole list, so the
// confirmation offers to remove them there and not for a selection.
void YardScreenActions::runYardRename(const QList<qint64>& ids) {
    const bool selection = !ids.isEmpty();
    const std::vector<MediaItem> shown = services_.state.shownItems();
    const QList<qint64> wanted = selection ? ids : renamableIds(shown);
    if (wanted.isEmpty()) return;
    confirmAndRename(wanted, selection, selection ? 0 : noActionCount(shown));
}

void YardScreenActions::confirmAndRename(const QList<qint64>& ids, bool selection, int noActions) {
    // The final names are worked out before the user is asked, exactly as the
    // run will give them, so the confirmation shows what will happen.
    LibraryDatabase& database = services_.database;
    // Read once on this thread and passed by value, so the plan works with one set of settings
    // from start to end.
    const RenameRunSettings settings = readRenameRunSettings(services_.settings);
    calls_.run<PlanResult>(
        [&database, settings, ids](std::stop_token) { return planYardRename(database, settings, ids); },
        [this, selection, noActions](const PlanResult& plan) {
            if (!screenShown()) return;
            if (!plan) {
                showError(QStringLiteral("Nothing was renamed"), plan.error());
                return;
            }
            if (plan->empty()) {
                // For the whole list an empty plan ends silently; a user who picked items is told
                // why nothing happens.
                if (selection)
                    notify(NoticeSeverity::Warning, QStringLiteral("Nothing to rename"),
                           QStringLiteral("The selected items don't have a confirmed match yet."));
                return;
            }
            auto* dialog = new YardRenameConfirmation(*plan, noActions, dialogParent_);
            dialog->setAttribute(Qt::WA_DeleteOnClose);
            // The plan is copied because the callback's result may be gone when the answer comes.
            // finished() is sent for a cancel too, which is why the answer is tested.
            connect(dialog, &QDialog::finished, this, [this, dialog, confirmed = *plan, noActions](int answer) {
                if (answer == QDialog::Accepted) renameConfirmed(confirmed, noActions > 0 && dialog->alsoRemove());
            });
            dialog->open();
        });
}

void YardScreenActions::renameConfirmed(const std::vector<PlannedRename>& confirmed, bool removeNoAction) {
    // Just before the run the names are worked out once more: an item whose
    // name changed since the user saw it is left out and the user told so.
    LibraryDatabase& database = services_.database;
    const RenameRunSettings settings = readRenameRunSettings(services_.settings);
    using Ids = Result<QList<qint64>>;
    calls_.run<Ids>([&database, settings, confirmed, removeNoAction](
                        std::stop_token) { return confirmedRenameIds(database, settings, confirmed, removeNoAction); },
                    [this, count = static_cast<int>(confirmed.size())](const Ids& still) {
                        if (!still) return showError(QStringLiteral("Nothing was renamed"), still.error());
                        // With 5 confirmed and 3 still the same, `changed` is 2: the user is
                        // warned and the run starts with 3. With 0 still the same, the warning is
                        // all that happens.
                        const int changed = count - static_cast<int>(still->size());
                        if (changed > 0)
                            notify(NoticeSeverity::Warning, changedNamesTitle(changed), changedNamesText());
                        if (!still->isEmpty()) startRename(*still);
                    });
}

void YardScreenActions::startRename(const QList<qint64>& ids) {
    notify(NoticeSeverity::Info, renamingTitle(static_cast<int>(ids.size())),
           QStringLiteral("It runs in the background; its progress shows below the list, above the buttons."));
    continueOnThreadOf(this, services_.rename.renameReady(ids), [this, ids](int) { reportRun(ids); });
}

// Reports from the whole run down to the single file. A notice about the run means nothing was
// renamed and ends the report; then come sidecar files and unrecorded renames, which may both
// show, and last a dialog for files with issues.
void YardScreenActions::reportRun(const QList<qint64>& ids) {
    if (!screenShown()) return;
    SwitchingYardState& state = services_.state;
    if (const std::optional<QString> notice = state.renameNotice()) {
        showError(QStringLiteral("Nothing was renamed"), *notice);
        return;
    }
    if (const QList<SidecarRenameOutcome> sidecars = services_.rename.lastSidecarIssues(); !sidecars.isEmpty()) {
        const NoticeWords words = sidecarIssuesNotice(sidecars);
        notify(NoticeSeverity::Info, words.title, words.text);
    }
    if (const QStringList unrecorded = state.lastUnrecordedRenames(); !unrecorded.isEmpty()) {
        const NoticeWords words = unrecordedRenamesNotice(unrecorded);
        notify(NoticeSeverity::Warning, words.title, words.text);
    }
    // The rows still hold what the run left; read them afresh rather than
    // trusting a list that follows the table a little later.
    LibraryDatabase& database = services_.database;
    calls_.run<DbResult<std::vector<MediaItem>>>(
        [&database, ids](std::stop_token) {
            return database.run([&ids](DbSession& session) { return yardItemsAmong(session, ids); });
        },
        [this, ids](const DbResult<std::vector<MediaItem>>& left) {
            if (!left || !screenShown()) return;
            // The list's current filter and order are applied, so the dialog names the issues in
            // the order the user sees, and an item the filter hides is not listed.
            std::vector<MediaItem> ordered = yardShownItems(*left, services_.state.listFilter());
            const std::vector<RenameIssue> issues = issuesOf(ordered, ids);
            if (issues.empty()) return;
            auto* dialog = new YardRenameResultDialog(static_cast<int>(ids.size()), issues, dialogParent_);
            dialog->setAttribute(Qt::WA_DeleteOnClose);
            dialog->open();
        });
}

// Takes paths from both file dialogs below as well as from a drop, so they all lead to the same
// messages.
void YardScreenActions::addDroppedPaths(const QStringList& paths) {
    if (paths.isEmpty()) return;
    const int dropped = static_cast<int>(paths.size());
    // The intake answers through a plain callback that may come after this object is gone, so a
    // guarded pointer is tested before anything is used.
    QPointer<YardScreenActions> self(this);
    services_.intake.processPaths(paths, [self, dropped](const Result<IntakeAdded>& added) {
        if (!self || !self->screenShown()) return;
        if (!added) {
            self->showError(QStringLiteral("Files could not be added"), added.error());
            return;
        }
        // A stopped adding comes back as a success with the count so far, so it is told apart
        // before the summary of a full one.
        if (added->stopped) {
            self->notify(NoticeSeverity::Info, addingStoppedText(added->added), {});
            return;
        }
        // What the walks left out, then why a path was refused and how to allow its folder.
        QStringList leftOut;
        if (const QString summary = intakeSummaryText(added->counters); !summary.isEmpty()) leftOut << summary;
        if (added->refusal) leftOut << *added->refusal;
        const DropNotice notice = droppedPathsNotice(dropped, added->added, leftOut.join(QLatin1Char(' ')));
        if (notice.show)
            self->notify(notice.success ? NoticeSeverity::Success : NoticeSeverity::Warning, notice.title, notice.text);
    });
}

void YardScreenActions::pickFilesToAdd() {
    auto* dialog = new QFileDialog(dialogParent_, QStringLiteral("Add files"));
    dialog->setObjectName(QStringLiteral("yard-add-files"));
    dialog->setFileMode(QFileDialog::ExistingFiles);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QFileDialog::filesSelected, this, &YardScreenActions::addDroppedPaths);
    dialog->open();
}

void YardScreenActions::pickFolderToAdd() {
    auto* dialog = new QFileDialog(dialogParent_, QStringLiteral("Add folder"));
    dialog->setObjectName(QStringLiteral("yard-add-folder"));
    dialog->setFileMode(QFileDialog::Directory);
    dialog->setOption(QFileDialog::ShowDirsOnly);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // filesSelected() carries the chosen folder as a list of one path, which lets the same slot
    // take it.
    connect(dialog, &QFileDialog::filesSelected, this, &YardScreenActions::addDroppedPaths);
    dialog->open();
}

std::optional<MediaItem> YardScreenActions::itemById(qint64 id) const {
    for (MediaItem& item : services_.state.allItems()) {
        // The loop runs over a copy made for this call, so moving the item out leaves the state
        // untouched.
        if (item.id == id) return std::move(item);
    }
    return std::nullopt;
}

void YardScreenActions::previewYardItem(qint64 id) {
    // The player is an optional service; without it a preview does nothing.
    if (!services_.openPlayer || !screenShown()) return;
    if (const std::optional<MediaItem> item = itemById(id))
        services_.openPlayer(dialogParent_, item->originalPath, item->fileSize);
}

}  // namespace vlx
