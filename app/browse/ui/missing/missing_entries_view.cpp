/*
 * Lists library entries whose files are missing and removes the chosen ones after a question. The
 * first show starts a background scan; its result goes through setListing() into the members, and
 * redraw() derives what the widgets show from them. Remove all, Remove selected and a row's own
 * button all lead to confirmAndRemoveMissing(), which deletes in the background and then scans
 * again. Two flags steer the display: loading_ during a scan and busy_ during a removal.
 */
#include "app/browse/ui/missing/missing_entries_view.h"

#include "app/browse/missing/missing_entries_texts.h"
#include "app/browse/ui/missing/missing_entry_row.h"
#include "app/catalog/integrity/integrity_stamps.h"
#include "app/catalog/ui/library_notices.h"
#include "app/core/error_handlers.h"
#include "app/db/audit_log.h"
#include "app/db/library_database.h"
#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/glyphs.h"
#include "app/ui_kit/notices.h"

#include "app/base/result.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace vlx {

MissingEntriesView::MissingEntriesView(MissingEntriesViewServices services, QWidget* parent)
    : QWidget(parent), services_(std::move(services)), calls_(this, services_.runInBackground) {
    setObjectName(QStringLiteral("missing-entries-view"));
    auto* column = new QVBoxLayout(this);
    column->addWidget(buildHeader());
    explanation_ = toneLabel(
        QStringLiteral("Removing an entry deletes the library record only \u2014 the file is already gone from disk."),
        12, TextTone::Secondary);
    explanation_->setObjectName(QStringLiteral("missing-explanation"));
    explanation_->setWordWrap(true);
    column->addWidget(explanation_);
    // Starts empty; redraw() fills it when a scan has something to say about entries it could not
    // list.
    unlistedText_ = toneLabel({}, 12, TextTone::Primary);
    unlistedText_->setObjectName(QStringLiteral("missing-unlisted-text"));
    unlistedText_->setWordWrap(true);
    unlistedBar_ = new NoticeBar(
        {QStringLiteral("Some entries are not listed"), unlistedText_, NoticeSeverity::Warning, true, false}, {});
    unlistedBar_->setObjectName(QStringLiteral("missing-unlisted-bar"));
    column->addWidget(unlistedBar_);
    column->addWidget(buildList(), 1);
    list_->installSelectionKeys(this);
    // The selection keys are installed on this widget, so it has to be able to take the keyboard
    // focus itself.
    setFocusPolicy(Qt::StrongFocus);
    // Comes last because redraw() uses the header, the labels, the bar and the list without null
    // checks.
    redraw();
}

QWidget* MissingEntriesView::buildHeader() {
    removeAll_ = new PrimaryButton(QStringLiteral("Remove all"));
    removeAll_->setObjectName(QStringLiteral("missing-remove-all"));
    connect(removeAll_, &QPushButton::clicked, this, [this] { confirmAndRemoveMissing(entries_); });
    const ListHeaderRow header =
        listHeaderRow(toneIconLabel(appIcon(QStringLiteral("offline")), 22, TextTone::Secondary),
                      QStringLiteral("missing-headline"), removeAll_);
    header_ = header.widget;
    headline_ = header.headline;
    return header_;
}

SelectableRowList* MissingEntriesView::buildList() {
    SelectableRowListParts parts;
    parts.name = QStringLiteral("missing");
    parts.selectAllTooltip = QStringLiteral("Select every entry listed (Ctrl+A)");
    parts.makeRow = [this](int index, RowSelectionHooks hooks) { return makeRow(index, std::move(hooks)); };
    // The cast holds because makeRow() creates nothing but MissingEntryRow objects. An existing
    // row is refreshed with the busy state alone; its entry was fixed when it was made.
    parts.refreshRow = [this](int, SelectableCheckRow* row) { static_cast<MissingEntryRow*>(row)->setBusy(busy_); };
    parts.actions = [this](int) {
        return std::vector<SelectionBarAction>{
            {QStringLiteral("Remove selected"),
             QStringLiteral("Remove the selected library entries. Their files are already gone."), !busy_, false,
             appIcon(QStringLiteral("trash")), QStringLiteral("missing-remove-selected"),
             [this] { confirmAndRemoveMissing(selectedEntries()); }}};
    };
    list_ = new SelectableRowList(std::move(parts));
    return list_;
}

void MissingEntriesView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Later shows keep the current list and do not scan again or take the focus.
    if (shownOnce_) return;
    shownOnce_ = true;
    setFocus(Qt::OtherFocusReason);
    refreshMissingEntries();
}

SelectableCheckRow* MissingEntriesView::makeRow(int index, RowSelectionHooks hooks) {
    const MissingEntry& entry = entries_.at(std::size_t(index));
    // The callback captures a copy of the entry, not the reference or the index, so the row's
    // button still means the same entry if entries_ has since been replaced.
    return new MissingEntryRow(entry, hooks.selected, busy_, std::move(hooks.onTap), std::move(hooks.onToggle),
                               [this, entry] { confirmAndRemoveMissing({entry}); });
}

std::vector<MissingEntry> MissingEntriesView::selectedEntries() const {
    std::vector<MissingEntry> chosen;
    for (const MissingEntry& entry : entries_) {
        // Selection goes by key, and walking entries_ gives the result in list order; a selected
        // key that is no longer listed drops out.
        if (list_->selection().isSelected(entry.key())) chosen.push_back(entry);
    }
    return chosen;
}

void MissingEntriesView::refreshMissingEntries(std::function<void()> then) {
    loading_ = true;
    redraw();
    // The job works on these references and not on the view, so both services must outlive it.
    LibraryDatabase& database = services_.database;
    ScanStorageHealth& storage = services_.storage;
    calls_.run<Listing>(
        [&database, &storage](std::stop_token) {
            UnreachableFilesReport unreachable;
            Listing listing;
            // Exceptions become a failure text like any database error, so the continuation still
            // receives a listing and can end the loading state.
            try {
                auto found = findMissingEntries(database, storage, unreachable);
                if (found) {
                    listing.entries = std::move(*found);
                } else {
                    listing.failure = found.error().message;
                }
            } catch (...) {
                listing.failure = exceptionText(std::current_exception());
            }
            if (listing.failure) {
                qWarning().noquote() << QStringLiteral("MissingEntriesView: scan failed: %1").arg(*listing.failure);
            }
            // Worked out after a failure too, from whatever the report holds by then.
            listing.unlisted =
                describeUnreachableFolders(unreachable, QStringLiteral("listed"), QStringLiteral("entry"));
            return listing;
        },
        [this, then = std::move(then)](const Listing& listing) {
            setListing(listing);
            // Runs once the new rows are in place, and also when the scan failed.
            if (then) then();
        });
}

void MissingEntriesView::setListing(const Listing& listing) {
    // A failed scan carries no entries, so it empties the list instead of leaving the old rows
    // under an error headline.
    entries_ = listing.entries;
    unlisted_ = listing.unlisted;
    failure_ = listing.failure;
    // Must be cleared before redraw(), which hides the header and the explanation while it is set.
    loading_ = false;
    list_->setRowsOf(
        entries_, [](const MissingEntry& entry) { return entry.key(); }, MissingEntryRow::heightFor(this));
    redraw();
}

void MissingEntriesView::redraw() {
    const bool listed = !entries_.empty();
    header_->setVisible(!loading_);
    explanation_->setVisible(!loading_);
    // A failure takes the headline over from the count. With three entries and nothing unlisted,
    // the headline is built from 3 and false.
    headline_->setText(failure_ ? missingListFailedText(*failure_)
                                : missingListHeadline(int(entries_.size()), unlisted_.has_value()));
    removeAll_->setVisible(listed);
    removeAll_->setEnabled(!busy_);
    unlistedBar_->setVisible(!loading_ && unlisted_.has_value());
    unlistedText_->setText(unlisted_ ? missingUnlistedText(*unlisted_) : QString());
    list_->redraw(loading_);
}

void MissingEntriesView::confirmAndRemoveMissing(const std::vector<MissingEntry>& entries) {
    // An empty choice, or a removal already running, ends here without a question.
    if (entries.empty() || busy_) return;
    const MissingRemovalQuestion question = removeMissingQuestion(int(entries.size()));
    QPointer<MissingEntriesView> alive(this);
    // The view can be destroyed while the modal question is open, so the guard is checked before
    // any member is touched again.
    if (!services_.confirm(this, question.title, question.body, QStringLiteral("Remove")) || !alive) return;
    busy_ = true;
    // Shows the busy state at once, which disables the removal buttons until the result arrives.
    redraw();
    LibraryDatabase& database = services_.database;
    AuditLog& audit = services_.audit;
    // The entries are copied into the job, so the deletion works on the confirmed set whatever
    // happens to the list meanwhile.
    calls_.run<Result<int>>(
        [&database, &audit, entries](std::stop_token) -> Result<int> {
            try {
                auto removed = deleteMissingEntries(database, entries);
                // A failed deletion returns before the audit call, so no removal is recorded for
                // it.
                if (!removed) return tl::make_unexpected(removed.error().message);
                audit.recordAudit(QStringLiteral("cleanup_missing_entries"), std::nullopt, {{"removed", *removed}});
                return *removed;
            } catch (...) {
                return tl::make_unexpected(exceptionText(std::current_exception()));
            }
        },
        [this](const Result<int>& removed) {
            // Reset on both outcomes and before the next redraw, so that the redraw enables the
            // buttons again.
            busy_ = false;
            if (!removed) {
                redraw();
                LibraryNoticeText failed;
                failed.level = LibraryNoticeLevel::error;
                failed.title = QStringLiteral("The entries could not be removed");
                failed.body = QStringLiteral("Nothing was removed. Try again in a moment.");
                failed.errorText = removed.error();
                showLibraryNotice(this, failed);
                return;
            }
            const int count = *removed;
            // The success notice waits for the new scan, so it appears over a list that has
            // already been updated. The count is copied because the result is only lent to this
            // callback. No direct redraw is needed here, as refreshing does one itself.
            refreshMissingEntries([this, count] {
                LibraryNoticeText notice;
                notice.level = LibraryNoticeLevel::success;
                notice.title = removedMissingNotice(count);
                showLibraryNotice(this, notice);
            });
        });
}

}  // namespace vlx
