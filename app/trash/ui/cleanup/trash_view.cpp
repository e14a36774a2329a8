/*
 * Shows the files in the library folders' trash and restores or deletes them, singly, by selection
 * or all at once. load reads the entries in the background and gives them to the list; makeRow and
 * selectionActions tie the rows and the bar to the operations. A delete first asks for
 * confirmation and then for the credential. runBusy carries out the work: it sets busy_, runs the
 * task, clears busy_, reloads and only then reports. redraw brings the widgets in line with the
 * entries, the two flags and the status message.
 */
#include "app/trash/ui/cleanup/trash_view.h"

#include "app/core/error_handlers.h"
#include "app/core/formatters.h"
#include "app/trash/cleanup/trash_view_texts.h"
#include "app/trash/ui/cleanup/trash_row.h"
#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/confirm_question.h"
#include "app/ui_kit/glyphs.h"
#include "app/ui_kit/notices.h"
#include "app/ui_kit/ui_scope.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace vlx {

namespace {

QWidget* emptyTrashPanel() {
    auto* panel = new QWidget;
    panel->setObjectName(QStringLiteral("trash-empty-state"));
    auto* column = new QVBoxLayout(panel);
    column->addStretch();
    column->addWidget(toneIconLabel(appIcon(QStringLiteral("trash")), 40, TextTone::Primary), 0, Qt::AlignHCenter);
    for (QLabel* line : {toneLabel(QStringLiteral("The trash is empty"), 15, TextTone::Primary, 600),
                         toneLabel(QStringLiteral("Files deleted from a library folder will show up here until they "
                                                  "are purged."),
                                   12, TextTone::Muted)}) {
        // Centred inside the full width, so a wrapped line keeps its height.
        line->setAlignment(Qt::AlignHCenter);
        line->setWordWrap(true);
        column->addWidget(line);
    }
    column->addStretch();
    return panel;
}

}  // namespace

// Both questions are replaceable callbacks, and these are the real dialogs. authenticateDelete
// answers cancelled while no gate is installed, so the view then deletes nothing.
TrashViewQuestions TrashViewQuestions::standard() {
    return {
        [](QWidget* parent, const QString& title, const QString& body, const QString& confirmLabel) {
            return askToConfirm(parent, title, body, QStringLiteral("Cancel"), confirmLabel);
        },
        &authenticateDelete,
    };
}

TrashView::TrashView(const CleanupScreenServices& services, TrashViewQuestions questions, QWidget* parent)
    : QWidget(parent), services_(services), questions_(std::move(questions)), calls_(this, services.runInBackground) {
    setObjectName(QStringLiteral("trash-view"));
    auto* column = new QVBoxLayout(this);
    column->addWidget(buildHeader());
    retentionLine_ = toneLabel(trashRetentionLine(retentionDays_), 11, TextTone::Muted);
    retentionLine_->setObjectName(QStringLiteral("trash-retention-line"));
    retentionLine_->setWordWrap(true);
    column->addWidget(retentionLine_);
    column->addWidget(buildStatusBanner());
    column->addWidget(buildList(), 1);
    list_->installSelectionKeys(this);
    setFocusPolicy(Qt::StrongFocus);
    // redraw uses pointers set by all three builders and retentionLine_, so it can only come after
    // them.
    redraw();
}

QWidget* TrashView::buildHeader() {
    auto* header = new QWidget;
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(toneIconLabel(appIcon(QStringLiteral("trash")), 20, TextTone::Primary));
    row->addWidget(toneLabel(QStringLiteral("Trash"), 18, TextTone::Primary, 600));
    countLine_ = toneLabel({}, 12, TextTone::Secondary);
    countLine_->setObjectName(QStringLiteral("trash-count-line"));
    row->addWidget(countLine_);
    row->addStretch();
    refresh_ = secondaryButton(QStringLiteral("Refresh"));
    refresh_->setObjectName(QStringLiteral("trash-refresh"));
    refresh_->setToolTip(QStringLiteral("Re-read the trash folders"));
    connect(refresh_, &QPushButton::clicked, this, [this] { load(); });
    row->addWidget(refresh_);
    empty_ = secondaryButton(QStringLiteral("Empty trash"));
    empty_->setObjectName(QStringLiteral("trash-empty"));
    empty_->setToolTip(QStringLiteral("Permanently delete everything in the trash"));
    connect(empty_, &QPushButton::clicked, this, [this] { emptyTheTrash(); });
    new RestyleHook(empty_, [this] {
        empty_->setIcon(QIcon(tintedPixmap(appIcon(QStringLiteral("trash")), paletteOf(empty_).dangerTextColor(), 32)));
    });
    row->addWidget(empty_);
    return header;
}

QWidget* TrashView::buildStatusBanner() {
    banner_ = new QFrame;
    banner_->setObjectName(QStringLiteral("trash-status"));
    auto* row = new QHBoxLayout(banner_);
    bannerText_ = new QLabel;
    bannerText_->setObjectName(QStringLiteral("trash-status-text"));
    // Status messages contain file names, and plain text keeps characters such as & in a name from
    // being read as markup.
    bannerText_->setTextFormat(Qt::PlainText);
    bannerText_->setWordWrap(true);
    row->addWidget(bannerText_, 1);
    QToolButton* close = dismissButton([this] {
        // The text lives in statusMessage_, and an empty optional is what makes redraw hide the
        // banner.
        statusMessage_.reset();
        redraw();
    });
    close->setObjectName(QStringLiteral("trash-status-close"));
    row->addWidget(close, 0, Qt::AlignTop);
    new RestyleHook(banner_, [this] { styleBanner(); });
    return banner_;
}

SelectableRowList* TrashView::buildList() {
    SelectableRowListParts parts;
    parts.name = QStringLiteral("trash");
    parts.selectAllTooltip = QStringLiteral("Select every file in the trash (Ctrl+A)");
    parts.makeRow = [this](int row, RowSelectionHooks hooks) { return makeRow(row, std::move(hooks)); };
    // The cast holds because makeRow gives this list nothing but TrashRow widgets.
    parts.refreshRow = [this](int, SelectableCheckRow* row) { static_cast<TrashRow*>(row)->setBusy(busy_); };
    parts.actions = [this](int selectedCount) { return selectionActions(selectedCount); };
    parts.emptyPage = emptyTrashPanel();
    parts.ruleUnderBar = true;
    list_ = new SelectableRowList(std::move(parts));
    return list_;
}

TrashRow* TrashView::makeRow(int row, RowSelectionHooks hooks) {
    // The index refers to entries_ as set by the last load, and at() throws if it is out of range.
    // The handlers below copy the entry, because a later load replaces entries_ and a reference
    // into it would dangle.
    const TrashEntry& entry = entries_.at(std::size_t(row));
    TrashRow::Actions actions{
        std::move(hooks.onTap),
        std::move(hooks.onToggle),
        [this, entry] { restoreOne(entry); },
        [this, entry] { deleteOne(entry); },
    };
    return new TrashRow(entry, retentionDays_, QDateTime::currentDateTime(), hooks.selected, busy_, std::move(actions));
}

void TrashView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Show events also come when the window returns from being minimised, so the flag limits the
    // automatic read to the first one.
    if (!loadedOnce_) {
        loadedOnce_ = true;
        load();
    }
}

// Keeps the old rows in entries_ until the new result arrives; meanwhile loading_ hides the count
// line and is passed on to the list. The task captures the two services and not the view, and the
// continuation swaps in paths, days and entries together.
void TrashView::load(std::function<void()> then) {
    loading_ = true;
    redraw();
    LibraryDatabase& database = services_.database;
    SettingsStore& settings = services_.settings;
    calls_.run<TrashLoad>([&database, &settings](std::stop_token) { return loadTrashForView(database, settings); },
                          [this, then = std::move(then)](const TrashLoad& loaded) {
                              if (!loaded.error.isEmpty()) setStatus(loaded.error, true);
                              rootPaths_ = loaded.rootPaths;
                              // Without a value from the settings the number of days already shown
                              // stays.
                              retentionDays_ = loaded.retentionDays.value_or(retentionDays_);
                              entries_ = loaded.entries;
                              loading_ = false;
                              // entries_ has to be filled first, since makeRow indexes into it.
                              // The trashed path is the row's key, and selectedEntries looks the
                              // selection up by the same key.
                              list_->setRowsOf(
                                  entries_, [](const TrashEntry& entry) { return entry.path; },
                                  TrashRow::heightFor(this));
                              redraw();
                              // Runs last, so a report comes after the new rows are in, and a
                              // status it sets replaces one set by the load above.
                              if (then) then();
                          });
}

// Goes through entries_ in order and copies the matches, so a batch keeps its own list while a
// reload replaces entries_. A selected path with no entry left is passed over.
std::vector<TrashEntry> TrashView::selectedEntries() const {
    std::vector<TrashEntry> chosen;
    for (const TrashEntry& entry : entries_) {
        if (list_->selection().isSelected(entry.path)) chosen.push_back(entry);
    }
    return chosen;
}

// Reads the state and writes the widgets without changing the state, so it can be called after any
// change and more than once. The count is hidden while loading because entries_ still holds the
// former result then.
void TrashView::redraw() {
    const bool hasEntries = !entries_.empty();
    countLine_->setVisible(!loading_);
    countLine_->setText(trashCountLine(entries_));
    refresh_->setEnabled(!busy_);
    empty_->setEnabled(!busy_ && hasEntries);
    retentionLine_->setText(trashRetentionLine(retentionDays_));
    banner_->setVisible(statusMessage_.has_value());
    bannerText_->setText(statusMessage_.value_or(QString()));
    list_->redraw(loading_);
}

std::vector<SelectionBarAction> TrashView::selectionActions(int selectedCount) {
    std::vector<SelectionBarAction> actions;
    if (selectedCount > 0) {
        actions.push_back({QStringLiteral("Restore selected"),
                           {},
                           !busy_,
                           false,
                           appIcon(QStringLiteral("sync")),
                           QStringLiteral("trash-restore-selected"),
                           [this] { restoreSelected(); }});
        actions.push_back({QStringLiteral("Delete selected for good"),
                           {},
                           !busy_,
                           false,
                           appIcon(QStringLiteral("trash")),
                           QStringLiteral("trash-delete-selected"),
                           [this] { deleteSelected(); }});
    }
    return actions;
}

void TrashView::styleBanner() {
    const AppPalette palette = paletteOf(banner_);
    const QColor fill = statusIsError_ ? palette.errorBackgroundColor() : palette.successBackgroundColor();
    const QColor text = statusIsError_ ? palette.errorTextColor() : palette.successColor();
    // The selectors match the object names given in buildStatusBanner, so the names must change
    // together. HexArgb writes #AARRGGBB and so keeps a translucent fill, where the default form
    // would drop the alpha.
    banner_->setStyleSheet(QStringLiteral("#trash-status { background: %1; border-radius: 6px; } "
                                          "#trash-status-text { color: %2; }")
                               .arg(fill.name(QColor::HexArgb), text.name(QColor::HexArgb)));
}

void TrashView::setStatus(const QString& message, bool isError) {
    statusMessage_ = message;
    statusIsError_ = isError;
    styleBanner();
    redraw();
}

// T is what the work returns and is named by the caller; Work is deduced. The work runs in the
// background, the report on the view after a reload. An empty optional marks work that threw, so a
// plain false still counts as a result and is reported.
template <class T, class Work>
void TrashView::runBusy(Work work, std::function<void(const T&)> report) {
    busy_ = true;
    redraw();
    // An error that escapes the work goes to the application's error journal;
    // the view only leaves its busy state, without a load or a report.
    calls_.run<std::optional<T>>(
        [work = std::move(work)](std::stop_token stop) -> std::optional<T> {
            try {
                return work(stop);
            } catch (...) {
                reportUncaughtError(exceptionText(std::current_exception()));
                return std::nullopt;
            }
        },
        [this, report = std::move(report)](const std::optional<T>& result) {
            // Cleared before the reload, and after a throw as well; otherwise the buttons would
            // stay disabled.
            busy_ = false;
            redraw();
            // result lasts only for this call, while the report waits for another background read,
            // so the value and the report are copied into the callback.
            if (result) load([report, done = *result] { report(done); });
        });
}

// The view can be destroyed while the prompt is open, so none of its members is touched before
// alive is checked. A wrong entry is told in the banner, a cancelled prompt says nothing, and only
// allowed gives true.
bool TrashView::authorizeDelete(const QString& reason) {
    QPointer<TrashView> alive(this);
    const DeleteAuthResult answer = questions_.credential(this, reason);
    if (!alive) return false;
    if (answer == DeleteAuthResult::wrongCredential)
        setStatus(QStringLiteral("That PIN or password is not right, so nothing was deleted."), true);
    return answer == DeleteAuthResult::allowed;
}

void TrashView::restoreOne(const TrashEntry& entry) {
    if (busy_) return;
    // Checked here because the row keeps its restore button enabled even when no origin is
    // recorded.
    if (entry.originalPath.isEmpty()) {
        setStatus(unknownOriginText(entry), true);
        return;
    }
    LibraryDatabase& database = services_.database;
    runBusy<TrashRestoreResult>(
        [entry, &database, roots = rootPaths_](std::stop_token) { return restoreFromTrash(entry, &database, roots); },
        [this, name = entry.name()](const TrashRestoreResult& restored) {
            if (restored.restoredPath.isEmpty()) {
                QString text = QStringLiteral("%1 could not be restored.").arg(name);
                if (!restored.error.trimmed().isEmpty()) text += QLatin1Char(' ') + restored.error.trimmed();
                setStatus(text, true);
                return;
            }
            // Both values go into one arg call, which fills the places in a single pass; chained
            // calls would also replace a %2 that is part of a file name.
            setStatus(QStringLiteral("Restored %1 to %2.").arg(name, QFileInfo(restored.restoredPath).path()), false);
        });
}

void TrashView::deleteOne(const TrashEntry& entry) {
    if (busy_) return;
    QPointer<TrashView> alive(this);
    const bool yes =
        questions_.confirm(this, QStringLiteral("Delete for good?"),
                           QStringLiteral("This permanently deletes %1 (%2). It cannot be restored afterwards.")
                               .arg(entry.name(), formatByteCount(entry.sizeBytes)),
                           QStringLiteral("Delete"));
    // The order matters: a no skips the credential prompt, and alive is tested before
    // authorizeDelete uses the view. authorizeDelete itself returns false when the view goes away
    // during its prompt, so services_ can be read below.
    if (!yes || !alive || !authorizeDelete(QStringLiteral("Delete a file from the trash"))) return;
    LibraryDatabase& database = services_.database;
    runBusy<bool>([&database, entry](std::stop_token) { return deleteFromTrash(database, entry); },
                  [this, name = entry.name()](const bool& deleted) {
                      setStatus(deleted ? QStringLiteral("Deleted %1.").arg(name)
                                        : QStringLiteral("%1 could not be deleted.").arg(name),
                                !deleted);
                  });
}

void TrashView::restoreSelected() {
    std::vector<TrashEntry> chosen = selectedEntries();
    if (chosen.empty() || busy_) return;
    ProcessingCenter& center = services_.processing;
    LibraryDatabase& database = services_.database;
    runBusy<CleanupBatchResult>(
        [&center, &database, chosen = std::move(chosen), roots = rootPaths_](std::stop_token stop) {
            return restoreTrashEntries(center, database, chosen, roots, stop);
        },
        [this](const CleanupBatchResult& result) {
            reportBatch(result, QStringLiteral("restored"), QStringLiteral("Restored"));
        });
}

void TrashView::deleteSelected() {
    // Taken before the question, so the number and size the user agrees to describe the very
    // entries handed to the task, whatever a load does to the list meanwhile.
    std::vector<TrashEntry> chosen = selectedEntries();
    if (chosen.empty() || busy_) return;
    const auto count = qsizetype(chosen.size());
    QPointer<TrashView> alive(this);
    // In the body the first arg fills %1 and the next call %2 and %3 together: one file gives "the
    // 1 selected file", three give "the 3 selected files".
    const bool yes = questions_.confirm(
        this, QStringLiteral("Delete %1 for good?").arg(fileCountText(count)),
        QStringLiteral("This permanently deletes the %1 selected %2 (%3). This cannot be undone: nothing can be "
                       "restored afterwards.")
            .arg(count)
            .arg(count == 1 ? QStringLiteral("file") : QStringLiteral("files"),
                 formatByteCount(totalTrashSize(chosen))),
        QStringLiteral("Delete for good"));
    if (!yes || !alive || !authorizeDelete(QStringLiteral("Delete %1 from the trash").arg(fileCountText(count))))
        return;
    ProcessingCenter& center = services_.processing;
    LibraryDatabase& database = services_.database;
    runBusy<CleanupBatchResult>(
        [&center, &database, chosen = std::move(chosen)](std::stop_token stop) {
            return deleteTrashEntries(center, database, chosen, stop);
        },
        [this](const CleanupBatchResult& result) {
            reportBatch(result, QStringLiteral("deleted"), QStringLiteral("Deleted"));
        });
}

void TrashView::emptyTheTrash() {
    if (busy_ || entries_.empty()) return;
    QPointer<TrashView> alive(this);
    const bool yes = questions_.confirm(
        this, QStringLiteral("Empty the trash?"),
        QStringLiteral("This permanently deletes all %1 in the trash across %2. Nothing can be restored afterwards.")
            .arg(fileCountText(qsizetype(entries_.size())),
                 countedWord(rootPaths_.size(), QStringLiteral("library folder"))),
        QStringLiteral("Empty trash"));
    if (!yes || !alive || !authorizeDelete(QStringLiteral("Empty the trash"))) return;
    // emptyTrash gets the root folders and not the listed entries, so the report uses its own
    // count of removed files rather than the number in the question.
    runBusy<TrashEmptyResult>(
        [&database = services_.database, roots = rootPaths_](std::stop_token) { return emptyTrash(database, roots); },
        [this](const TrashEmptyResult& emptied) {
            QString text = QStringLiteral("Emptied the trash — %1 removed.").arg(fileCountText(emptied.filesRemoved));
            // The removed count is told in both cases; failed folders are appended to the same
            // sentence and turn it into an error.
            if (emptied.failedFolders.isEmpty()) {
                setStatus(text, false);
                return;
            }
            text += QStringLiteral(" These trash folders could not be emptied completely: %1.")
                        .arg(emptied.failedFolders.join(QStringLiteral(", ")));
            setStatus(text, true);
        });
}

void TrashView::reportBatch(const CleanupBatchResult& result, const QString& verb, const QString& pastForm) {
    const BatchReport report = batchReport(result, verb, pastForm);
    // A report with a successText goes to the banner. Without one a notice opens with the title,
    // the detail and the next step from batchReport, and the banner stays as it was.
    if (report.successText) {
        setStatus(*report.successText, false);
        return;
    }
    TextNoticeOptions options;
    options.next = report.next;
    options.error = report.detail;
    showTextNotice(this, report.title, options);
}

}  // namespace vlx
