/*
 * Asks which of several shows should lend its name to the others, then merges them in the
 * database. The entry function sorts the shows, opens the dialog without blocking and returns; the
 * rest runs in callbacks. The accepted dialog yields a key, from which a request goes to the
 * database worker, and a continuation then reports the outcome. The page may be hidden or
 * destroyed between these steps, so each callback checks it again before touching it.
 */
#include "app/browse/ui/tvshows/merge_shows_dialog.h"

#include "app/browse/tvshows/show_merge.h"
#include "app/catalog/ui/library_notices.h"
#include "app/core/clock.h"
#include "app/core/guarded_continuation.h"
#include "app/db/library_database.h"
#include "app/ui_kit/basic_controls.h"

#include <QButtonGroup>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QPointer>
#include <QRadioButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace vlx {

namespace {

constexpr int kMergeListMaxHeight = 280;
constexpr int kMergeDialogMaxWidth = 480;

}  // namespace

MergeShowsDialog::MergeShowsDialog(const std::vector<ShowToMerge>& shows, QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Merge into one show"));
    setMaximumWidth(kMergeDialogMaxWidth);
    auto* column = new QVBoxLayout(this);
    column->addWidget(toneLabel(QStringLiteral("Merge into one show"), 16, TextTone::Primary, 600));
    column->addWidget(toneLabel(QStringLiteral("Which name should they all use?"), 13, TextTone::Secondary));

    auto* list = new QWidget;
    auto* entries = new QVBoxLayout(list);
    auto* group = new QButtonGroup(this);
    // Entries follow the caller's order, and the button group keeps exactly one of them checked.
    for (const ShowToMerge& show : shows) {
        auto* entry = new QRadioButton(literalAmpersands(show.displayName), list);
        entry->setToolTip(show.displayName);
        group->addButton(entry);
        // Switching entries fires toggled twice, once with false for the old entry and once with
        // true for the new one; only the true one may write the key.
        connect(entry, &QRadioButton::toggled, this, [this, key = show.key](bool on) {
            if (on) keptKey_ = key;
        });
        entries->addWidget(entry);
        // Checked only after the connect above, so that this first toggle already stores a key.
        // Otherwise pressing Merge without touching the list would return an empty key.
        if (&show == &shows.front()) entry->setChecked(true);
    }
    entries->addStretch();
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setMaximumHeight(kMergeListMaxHeight);
    // The list was created without a parent; the scroll area takes ownership of it here.
    scroll->setWidget(list);
    column->addWidget(scroll);

    column->addWidget(toneLabel(QStringLiteral("No files move. The episodes take the kept show's name, and its match "
                                               "when it has one. Undo it from Track Record with \"Separate the shows "
                                               "again…\"."),
                                12, TextTone::Muted));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* cancel = secondaryButton(QStringLiteral("Cancel"), this);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* merge = new PrimaryButton(QStringLiteral("Merge"), this);
    connect(merge, &QPushButton::clicked, this, &QDialog::accept);
    buttons->addWidget(cancel);
    buttons->addWidget(merge);
    column->addLayout(buttons);
}

void runShowMerge(QWidget* page, ShowMergeServices services, std::vector<ShowToMerge> shows,
                  std::function<void()> onMerged) {
    if (page == nullptr || shows.size() < 2) return;
    // The order decides the default choice: shows with keys "b" and "a" are listed as "a", "b",
    // and "a" starts out chosen. The same order goes into the request.
    std::sort(shows.begin(), shows.end(), [](const ShowToMerge& a, const ShowToMerge& b) { return a.key < b.key; });
    auto* dialog = new MergeShowsDialog(shows, page);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // The handler owns copies of the services and shows, because runShowMerge has long returned
    // when the user decides.
    QObject::connect(dialog, &QDialog::accepted, page, [page, dialog, services, shows, onMerged] {
        if (!page->isVisible()) return;
        ShowMergeRequest request;
        request.keptKey = dialog->keptKey();
        QString keptName;
        for (const ShowToMerge& show : shows) {
            request.shows.push_back({show.key, show.episodeIds});
            if (show.key == request.keptKey) keptName = show.displayName;
        }
        // Read here and passed by value, so the worker does not use the clock reference.
        const QDateTime now = services.clock.now();
        const QPointer<QWidget> shown(page);
        // The continuation hangs on the application object, not on the page, so that the dropped
        // names can still be reported after the page is gone. The page itself is held by a
        // QPointer that turns null.
        continueOnThreadOf(
            QCoreApplication::instance(),
            services.database->submit([request, now](DbSession& session) { return mergeShows(session, request, now); }),
            [page = shown, keptName, onMerged,
             namesDropped = services.namesDropped](const DbResult<ShowMergeResult>& result) {
                // Comes before the page check on purpose: this concerns the merged data, not the
                // page. It is skipped on failure, when no names were removed, or when no callback
                // was given.
                if (result && !result->chosenNamesRemoved.isEmpty() && namesDropped)
                    namesDropped(result->chosenNamesRemoved);
                if (!page || !page->isVisible()) return;
                if (!result) {
                    LibraryNoticeText notice;
                    notice.level = LibraryNoticeLevel::error;
                    notice.title = QStringLiteral("Could not merge the shows");
                    notice.errorText = result.error().message;
                    showLibraryNotice(page, notice);
                    return;
                }
                if (onMerged) onMerged();
                showLibraryNotice(page, showMergeNotice(result->episodes, keptName, result->chosenNamesRemoved));
            });
    });
    dialog->open();
}

}  // namespace vlx
