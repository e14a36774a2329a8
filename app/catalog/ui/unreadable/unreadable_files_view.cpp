/*
 * Lists the files that will not open and runs the checks, re-checks and deletions started from the
 * list. Slow work goes through calls_ or the shared re-check job, and the handlers that follow
 * change the view's fields and then call redraw(), which derives the header and button states from
 * them. busy_ covers work on the whole view, recheckingNow_ and deletingNow_ hold the keys of
 * single rows, and the job's own state tells whether a batch runs. rows_ is replaced through
 * setRows(), which also hands the new rows to list_.
 */
#include "app/catalog/ui/unreadable/unreadable_files_view.h"

#include "app/catalog/integrity/unreadable_texts.h"
#include "app/catalog/ui/library_notices.h"
#include "app/catalog/ui/unreadable/unreadable_file_row.h"
#include "app/core/error_handlers.h"
#include "app/core/guarded_continuation.h"
#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/feature_views.h"
#include "app/ui_kit/glyphs.h"
#include "app/ui_kit/offered_action.h"
#include "app/ui_kit/ui_scope.h"

#include "app/base/result.h"

#include <QDebug>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace vlx {

namespace {

constexpr int kHeaderIconSize = 22;

RecheckItem recheckItemOf(const UnreadableRow& row) {
    return {row.path, row.isEpisode, row.fileName};
}

// Runs `work`, turning what it throws into the error's text.
template <class T, class Work>
Result<T> caught(Work& work) {
    try {
        return work();
    } catch (...) {
        return tl::make_unexpected(exceptionText(std::current_exception()));
    }
}

// What the list shows, for support and the walkthroughs: the count and the
// first few names.
void logListing(const UnreadableListing& listing) {
    QStringList names;
    for (const UnreadableRow& row : listing.rows) {
        // With seven files listed, the line gives the count 7 and the first five names.
        if (names.size() == 5) break;
        names << row.fileName;
    }
    const qsizetype count = qsizetype(listing.rows.size());
    qInfo().noquote() << QStringLiteral(
                             "UnreadableFilesView: listed %1 file%2%3; %4 not looked at yet, %5 left "
                             "alone in excluded folders")
                             .arg(count)
                             .arg(count == 1 ? QString() : QStringLiteral("s"))
                             .arg(names.isEmpty() ? QString() : QStringLiteral(": ") + names.join(QStringLiteral(", ")))
                             .arg(listing.pending)
                             .arg(listing.excluded);
}

}  // namespace

// calls_ is built from services_, not from the parameter, which has been moved from by then;
// services_ must therefore be declared ahead of calls_ in the class.
UnreadableFilesView::UnreadableFilesView(UnreadableViewServices services, UnreadableViewQuestions questions,
                                         QWidget* parent)
    : QWidget(parent),
      services_(std::move(services)),
      questions_(std::move(questions)),
      calls_(this, services_.runInBackground) {
    setObjectName(QStringLiteral("unreadable-files-view"));
    auto* column = new QVBoxLayout(this);
    column->addWidget(buildHeader());
    pendingLine_ = toneLabel({}, 12, TextTone::Secondary);
    pendingLine_->setObjectName(QStringLiteral("unreadable-pending-line"));
    pendingLine_->setWordWrap(true);
    column->addWidget(pendingLine_);
    column->addWidget(buildList(), 1);
    // list_ is set as a side effect of buildList(), just as title_ and checkNow_ are set by
    // buildHeader(), so both must have run before this and before the first redraw().
    list_->installSelectionKeys(this);
    setFocusPolicy(Qt::StrongFocus);

    // Starting from the job's present state matters when a batch is already under way as the view
    // is made: its end is then still seen as a change from running to stopped.
    wasRunning_ = batchRunning();
    connect(&services_.recheck, &UnreadableRecheckJob::stateChanged, this, [this] {
        const bool running = batchRunning();
        // Only the change from running to stopped reloads the list. Signals sent in the middle of
        // a batch just redraw, which spares a database read for each file checked.
        if (wasRunning_ && !running) loadUnreadableFiles(true);
        wasRunning_ = running;
        redraw();
    });
    redraw();
}

QWidget* UnreadableFilesView::buildHeader() {
    headerIcon_ = new QLabel;
    headerIcon_->setObjectName(QStringLiteral("unreadable-header-icon"));
    checkNow_ = secondaryButton(QStringLiteral("Check now"));
    checkNow_->setObjectName(QStringLiteral("unreadable-check-now"));
    connect(checkNow_, &QPushButton::clicked, this, [this] { runCheckNow(); });
    const ListHeaderRow header = listHeaderRow(headerIcon_, QStringLiteral("unreadable-title"), checkNow_);
    title_ = header.headline;
    new RestyleHook(headerIcon_, [this] { paintHeaderIcon(); });
    return header.widget;
}

SelectableRowList* UnreadableFilesView::buildList() {
    SelectableRowListParts parts;
    parts.name = QStringLiteral("unreadable");
    parts.selectAllTooltip = QStringLiteral("Select every file listed here (Ctrl+A)");
    parts.makeRow = [this](int index, RowSelectionHooks hooks) { return makeRow(index, std::move(hooks)); };
    // An existing row only gets new marks; its texts stay as they were built. The cast holds
    // because makeRow() is the only source of rows and returns this type.
    parts.refreshRow = [this](int index, SelectableCheckRow* row) {
        static_cast<UnreadableFileRow*>(row)->setMarks(marksFor(rows_.at(std::size_t(index))));
    };
    parts.actions = [this](int) { return selectionActions(); };
    parts.clearKeepsAnchor = true;
    list_ = new SelectableRowList(std::move(parts));
    return list_;
}

void UnreadableFilesView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The first show loads the list and takes the focus for the selection keys. Later shows do
    // neither, so coming back to the page keeps the rows and the selection as they were.
    if (loadedOnce_) return;
    loadedOnce_ = true;
    setFocus(Qt::OtherFocusReason);
    loadUnreadableFiles();
}

UnreadableFileRow* UnreadableFilesView::makeRow(int index, RowSelectionHooks hooks) {
    const UnreadableRow& row = rows_.at(std::size_t(index));
    // Each handler captures its own copy of the row, not the reference or the index: setRows()
    // replaces the whole vector, which would leave a reference dangling and could make an index
    // point to another file.
    UnreadableFileRow::Actions actions{
        .onTap = std::move(hooks.onTap),
        .onToggle = std::move(hooks.onToggle),
        .onOpenFolder = [this, row] { openFolder(row); },
        .onRecheck = [this, row] { recheckRow(row); },
        // A delete is behind the app lock: without its check none is offered.
        .onDelete = questions_.authorizeDelete ? std::function<void()>([this, row] { deleteRow(row); }) : nullptr,
    };
    return new UnreadableFileRow(row, hooks.selected, marksFor(row), std::move(actions));
}

bool UnreadableFilesView::batchRunning() const {
    return services_.recheck.state().running();
}

// Joins two sources for the re-check mark: the row's own re-check, held by key, and a batch, which
// knows files by path. The pending paths count only while the batch runs, so leftovers of a
// finished one cannot mark a row.
UnreadableRowMarks UnreadableFilesView::marksFor(const UnreadableRow& row) const {
    const QString key = unreadableRowKey(row);
    const RecheckState& batch = services_.recheck.state();
    return {recheckingNow_.contains(key) || (batch.running() && batch.pendingPaths.contains(row.path)),
            deletingNow_.contains(key), busy_};
}

std::vector<UnreadableRow> UnreadableFilesView::selectedRows() const {
    return rowsWithKeys(rows_, list_->selectedKeys());
}

// A silent load leaves the present rows on screen until the new ones arrive; a loud one hides the
// header and puts the list in its loading state first.
void UnreadableFilesView::loadUnreadableFiles(bool silent) {
    if (!silent) {
        loading_ = true;
        redraw();
    }
    LibraryDatabase& database = services_.database;
    // The filter is fetched here, before the background work starts, and handed over by value. The
    // worker gets the database by reference and never touches the view, so the database must
    // outlive the run.
    const BacklogFilter filter = services_.backlogFilter ? services_.backlogFilter() : BacklogFilter{};
    calls_.run<UnreadableListing>(
        [&database, filter](std::stop_token) { return loadUnreadableListing(database, filter); },
        [this](const UnreadableListing& listing) {
            logListing(listing);
            // These fields are set before setRows(), whose redraw() reads them; the other way
            // round the page would still be drawn as loading, with the old counts.
            pending_ = listing.pending;
            excluded_ = listing.excluded;
            loading_ = false;
            setRows(listing.rows);
        });
}

void UnreadableFilesView::setRows(std::vector<UnreadableRow> rows) {
    // rows_ must be replaced before list_ is told, because the callbacks given to the list look
    // rows up in rows_ by index.
    rows_ = std::move(rows);
    list_->setRowsOf(rows_, &unreadableRowKey, UnreadableFileRow::heightFor(this));
    redraw();
}

// Red (lighter on dark themes) while files are listed.
void UnreadableFilesView::paintHeaderIcon() {
    // Runs from the restyle hook and from redraw(), as the colour depends both on the theme and on
    // whether rows_ is empty.
    const AppPalette palette = paletteOf(headerIcon_);
    headerIcon_->setPixmap(tintedPixmap(appIcon(QStringLiteral("shield")),
                                        rows_.empty() ? palette.textSecondaryColor() : palette.dangerTextColor(),
                                        kHeaderIconSize, devicePixelRatioF()));
}

// Safe to repeat, since it keeps nothing of its own: callers change the fields first and then call
// it. A state change without this call leaves the header and buttons showing the old state.
void UnreadableFilesView::redraw() {
    paintHeaderIcon();
    title_->setText(unreadableHeaderTitle(int(rows_.size())));
    checkNow_->setText(busy_ ? QStringLiteral("Checking\u2026") : QStringLiteral("Check now"));
    OfferedAction::backedBy(services_.checkBatch).applyTo(*checkNow_, QString(), !busy_);
    pendingLine_->setText(unreadablePendingLine(pending_, excluded_));
    for (QWidget* part :
         {static_cast<QWidget*>(headerIcon_), static_cast<QWidget*>(title_), static_cast<QWidget*>(pendingLine_)}) {
        part->setVisible(!loading_);
    }
    checkNow_->setVisible(!loading_);
    list_->redraw(loading_);
}

std::vector<SelectionBarAction> UnreadableFilesView::selectionActions() {
    // A batch and work on the whole view shut each other out here, and both selection actions
    // follow the same flag. Deletion also depends on authorizeDelete being given.
    const bool free = !busy_ && !batchRunning();
    std::vector<SelectionBarAction> actions;
    actions.push_back({batchRunning() ? QStringLiteral("Re-checking\u2026") : QStringLiteral("Re-check selected"),
                       QStringLiteral("Try opening each selected file again. A file that reads now leaves this "
                                      "list. Keeps running if you leave the page."),
                       free, false, appIcon(QStringLiteral("sync")), QStringLiteral("unreadable-recheck-selected"),
                       [this] { recheckSelected(); }});
    actions.push_back({QStringLiteral("Delete selected"),
                       QStringLiteral("Delete every selected file. They go to the trash when it is on, and Track "
                                      "Record can put them back."),
                       free, false, appIcon(QStringLiteral("trash")), QStringLiteral("unreadable-delete-selected"),
                       [this] { deleteSelectedUnreadable(); }, OfferedAction::backedBy(questions_.authorizeDelete)});
    return actions;
}

void UnreadableFilesView::setBusy(bool busy) {
    busy_ = busy;
    redraw();
}

void UnreadableFilesView::runCheckNow() {
    // The state is tested again although the button is disabled in the same cases, so a call from
    // elsewhere cannot start a second check.
    if (busy_ || !services_.checkBatch) return;
    setBusy(true);
    calls_.run<Result<ReadabilityBatch>>(
        [check = services_.checkBatch](std::stop_token stop) -> Result<ReadabilityBatch> {
            auto work = [&] { return check(stop); };
            // The check returns a Result itself, so caught() yields one Result inside another. The
            // outer one fails when the check threw; the inner one carries the check's own answer.
            // They are flattened so that the handler below has a single error to look at.
            auto ran = caught<Result<ReadabilityBatch>>(work);
            if (!ran) return tl::make_unexpected(ran.error());
            return *ran;
        },
        [this](const Result<ReadabilityBatch>& batch) {
            // The busy state is lifted before the outcome is examined, so a failed check frees the
            // buttons as well.
            setBusy(false);
            loadUnreadableFiles(true);
            if (!batch) {
                LibraryNoticeText failed;
                failed.level = LibraryNoticeLevel::error;
                failed.title = QStringLiteral("The readability check could not run");
                failed.body = QStringLiteral("Nothing was checked. Try again in a moment.");
                failed.errorText = batch.error();
                showLibraryNotice(this, failed);
                return;
            }
            showLibraryNotice(this, checkNowNotice(batch->probed, batch->unreadable, batch->unreachable,
                                                   static_cast<int>(rows_.size())));
        });
}

void UnreadableFilesView::recheckSelected() {
    if (busy_ || batchRunning()) return;
    std::vector<RecheckItem> items;
    for (const UnreadableRow& row : selectedRows()) items.push_back(recheckItemOf(row));
    // Counted before the items are moved into the job, as the notice needs the number asked for.
    // An empty selection ends here without starting a batch.
    const int total = int(items.size());
    if (total == 0) return;
    continueOnThreadOf(this, services_.recheck.recheckUnreadable(std::move(items)),
                       [this, total](const std::optional<RecheckOutcome>& outcome) {
                           // No outcome means no notice. The list itself is not reloaded here: the
                           // stateChanged handler set up in the constructor does that when the
                           // batch stops.
                           if (!outcome) return;
                           showLibraryNotice(this, recheckSelectedNotice(*outcome, total));
                       });
    redraw();
}

void UnreadableFilesView::deleteSelectedUnreadable() {
    if (busy_ || batchRunning() || !questions_.authorizeDelete) return;
    // A file whose last check could not read it may be whole: it is never deleted from here.
    std::vector<UnreadableRow> chosen;
    for (const UnreadableRow& row : selectedRows()) {
        if (!isUnjudgedStamp(row)) chosen.push_back(row);
    }
    if (chosen.empty()) return;
    // Counts the files that will really be deleted, not the selection: five selected with two
    // unjudged among them gives 3, and the progress text and the notice use that number.
    const int total = int(chosen.size());
    // Read once, so the question before the deletion and the notice after it speak of the same
    // trash setting.
    const bool trashOn = services_.trashEnabled();
    const UnreadableDeleteQuestion question = deleteSelectedQuestion(chosen, trashOn);
    // The questions may run an event loop in which this view is destroyed. The pointer turns null
    // in that case, and it is tested after each question before a member is used again.
    QPointer<UnreadableFilesView> alive(this);
    if (!questions_.confirm(this, question.title, question.body, question.confirmLabel) || !alive) return;
    const std::optional<bool> allowed =
        questions_.authorizeDelete(this, QStringLiteral("Deleting %1 files that will not open").arg(total));
    // Three answers are told apart: no value ends quietly, false says that nothing was deleted,
    // and true goes on.
    if (!alive || !allowed) return;
    if (!*allowed) {
        showLibraryNotice(this, nothingDeletedNotice());
        return;
    }
    setBusy(true);
    calls_.run<Result<LibraryDeleteResult>>(
        [remove = services_.deleteFiles, chosen = std::move(chosen), total](std::stop_token stop) {
            auto work = [&] { return remove(chosen, QStringLiteral("Deleting %1 unreadable files").arg(total), stop); };
            return caught<LibraryDeleteResult>(work);
        },
        [this, total, trashOn](const Result<LibraryDeleteResult>& result) {
            setBusy(false);
            showLibraryNotice(this, result ? deleteSelectedNotice(*result, total, trashOn)
                                           : deleteSelectedErrorNotice(result.error()));
            // Reloaded after a failure too, because some files may have been deleted before it;
            // the list then follows the database and not the request.
            loadUnreadableFiles(true);
        });
}

bool UnreadableFilesView::rowWorking(const QString& key) const {
    return recheckingNow_.contains(key) || deletingNow_.contains(key);
}

void UnreadableFilesView::recheckRow(const UnreadableRow& row) {
    const QString key = unreadableRowKey(row);
    if (rowWorking(key)) return;
    recheckingNow_.insert(key);
    redraw();
    continueOnThreadOf(this, services_.recheck.recheckOne(recheckItemOf(row)),
                       [this, key](const Result<IntegrityResult>& result) {
                           // The key goes first, so that the redraw in either branch no longer
                           // shows the row as being checked.
                           recheckingNow_.remove(key);
                           if (!result) {
                               redraw();
                               showLibraryNotice(this, recheckOneFailedNotice(result.error()));
                               return;
                           }
                           showRowRecheck(key, *result);
                       });
}

void UnreadableFilesView::showRowRecheck(const QString& key, const IntegrityResult& result) {
    // Works on a copy because setRows() takes over a whole new vector. The row may be missing if a
    // reload replaced the list during the re-check; the name then comes from the path, so
    // "/films/a.mkv" gives "a.mkv".
    std::vector<UnreadableRow> rows = rows_;
    const auto found =
        std::find_if(rows.begin(), rows.end(), [&](const UnreadableRow& row) { return unreadableRowKey(row) == key; });
    // Copied out before the erase below, which makes the iterator invalid.
    const QString fileName = found != rows.end() ? found->fileName : QFileInfo(result.path).fileName();
    const bool readsFine = result.status == IntegrityStatus::ok;
    if (found != rows.end()) {
        if (readsFine) {
            rows.erase(found);
        } else {
            // A file that still fails is updated in place, so the new explanation shows without
            // another load from the database.
            found->status = storedStatusText(result.status);
            found->detail = result.detail;
        }
        setRows(std::move(rows));
    } else {
        redraw();
    }
    showLibraryNotice(this, recheckOneNotice(fileName, readsFine, result.detail));
}

void UnreadableFilesView::deleteRow(const UnreadableRow& row) {
    const QString key = unreadableRowKey(row);
    // The stamp and the authorization are tested here as well as on the button, so a deletion
    // cannot start merely because a caller passed the button by.
    if (rowWorking(key) || isUnjudgedStamp(row) || !questions_.authorizeDelete) return;
    const bool trashOn = services_.trashEnabled();
    const UnreadableDeleteQuestion question = deleteOneQuestion(row, trashOn);
    QPointer<UnreadableFilesView> alive(this);
    if (!questions_.confirm(this, question.title, question.body, question.confirmLabel) || !alive) return;
    const std::optional<bool> allowed =
        questions_.authorizeDelete(this, QStringLiteral("Deleting a file that will not open"));
    if (!alive || !allowed) return;
    if (!*allowed) {
        showLibraryNotice(this, nothingDeletedNotice());
        return;
    }
    // A re-check may have started on the row while the questions were open.
    if (rowWorking(key)) return;
    deletingNow_.insert(key);
    redraw();
    calls_.run<Result<LibraryDeleteResult>>(
        [remove = services_.deleteFiles, row](std::stop_token stop) {
            auto work = [&] { return remove({row}, QStringLiteral("Deleting 1 unreadable file"), stop); };
            return caught<LibraryDeleteResult>(work);
        },
        [this, key, trashOn, fileName = row.fileName](const Result<LibraryDeleteResult>& result) {
            deletingNow_.remove(key);
            // The first match decides: an error from the call, then a file already gone, then the
            // first listed failure. If gone is 1 and failures has an entry too, the notice says
            // the item no longer exists. Each of these leaves the row in the list.
            std::optional<QString> failure;
            if (!result) {
                failure = result.error();
            } else if (result->gone > 0) {
                failure = QStringLiteral("Item no longer exists");
            } else if (!result->failures.isEmpty()) {
                failure = result->failures.first();
            }
            if (!failure) {
                std::vector<UnreadableRow> rows = rows_;
                // Matched by key against the rows as they are now, since the list may have been
                // reloaded during the deletion. If the row has already left, nothing is erased.
                std::erase_if(rows, [&](const UnreadableRow& listed) { return unreadableRowKey(listed) == key; });
                setRows(std::move(rows));
            } else {
                redraw();
            }
            showLibraryNotice(this, deleteOneNotice(failure, trashOn, fileName));
        });
}

void UnreadableFilesView::openFolder(const UnreadableRow& row) {
    // A missing reveal service and one that returns false end the same way, in the notice that
    // points to the path on the row.
    if (services_.reveal && services_.reveal(row.path)) return;
    LibraryNoticeText notice;
    notice.level = LibraryNoticeLevel::error;
    notice.title = QStringLiteral("Could not open the folder for this file");
    notice.body = QStringLiteral("Open it yourself from the path shown on the row.");
    showLibraryNotice(this, notice);
}

}  // namespace vlx
