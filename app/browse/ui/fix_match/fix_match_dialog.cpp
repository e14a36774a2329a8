/*
 * Opens a single Fix match window, or a run of them one after another without blocking. A run goes
 * from runStep, through an optional fresh read of the target, to openStep; the closing dialog's
 * callback records the outcome and calls runStep for the next index, until finishRun sums up. All
 * state sits in one shared FixRun, which the pending callbacks keep alive. The page is checked
 * again at each step, and once it is gone the run stops silently, without calling done.
 */
#include "app/browse/ui/fix_match/fix_match_dialog.h"

#include "app/browse/ui/fix_match/fix_match_window.h"
#include "app/catalog/ui/library_notices.h"
#include "app/core/guarded_continuation.h"
#include "app/core/online_mode.h"
#include "app/db/library_database.h"
#include "app/db/queries/rows_with_ids.h"
#include "app/db/tables/library_episodes.h"
#include "app/db/tables/library_movies.h"
#include "app/ui_kit/basic_controls.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>

namespace vlx {

void openFixMatchDialog(QWidget* parent, const FixMatchServices& services, FixMatchInputs inputs,
                        std::function<void(std::optional<FixResult>)> done) {
    auto* dialog = new FixMatchWindow(services, std::move(inputs), parent);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // The dialog is its own connection context, so when the parent destroys it the connection goes
    // too and done is not called.
    QObject::connect(dialog, &QDialog::finished, dialog, [dialog, done = std::move(done)] {
        if (done) done(dialog->result());
    });
    dialog->open();
}

namespace {

// One run of fixes, one dialog after another.
struct FixRun {
    QPointer<QWidget> page;
    FixMatchServices services;
    // Not changed once the run starts: steps index into it, and its size decides between the
    // wording for one request and for several.
    std::vector<FixMatchRequest> requests;
    RefreshFixRequest refresh;
    std::function<void(std::vector<FixMatchRequest>)> done;
    // Holds the skipped requests and, when the user stops, also the current one and those after
    // it.
    std::vector<FixMatchRequest> remaining;
    int fixed = 0;
    int confirmed = 0;
    int skipped = 0;
    int gone = 0;
    QStringList warnings;
    QStringList paths;
    bool queueChanged = false;
    bool reidentify = false;
    // The latest fixed or confirmed result. A skipped, cancelled or vanished target does not set
    // it.
    std::optional<FixResult> last;
};

LibraryNoticeText runNotice(const FixRun& run) {
    LibraryNoticeText notice;
    // Reads last without a check, so finishRun asks for the notice of a single request only when
    // last is set.
    if (run.requests.size() == 1) {
        notice.level = run.last->warning ? LibraryNoticeLevel::warning : LibraryNoticeLevel::success;
        notice.title = run.last->message;
        notice.duration = std::chrono::seconds(30);
        return notice;
    }
    // The remaining list mixes skipped and unreached requests. Of five, with the first fixed, the
    // second skipped and the run stopped at the third, it holds 1 + 3 = 4, so 4 - 1 = 3 were not
    // reached.
    const int untouched = static_cast<int>(run.remaining.size()) - run.skipped;
    QStringList lines = run.warnings;
    const QString heading = run.skipped > 0 && untouched > 0 ? QStringLiteral("What you skipped or did not reach")
                            : run.skipped > 0                ? QStringLiteral("What you skipped")
                            : untouched > 0                  ? QStringLiteral("What you did not reach")
                                                             : QString();
    if (!heading.isEmpty()) lines << heading + QStringLiteral(" stays selected for another pass.");
    notice.title = fixRunSummary(run.confirmed, run.fixed, run.gone, run.skipped, untouched);
    if (!lines.isEmpty()) notice.body = lines.join(u'\n');
    // A warning outranks everything else; a run that only skipped targets or found them gone is
    // information, not a success.
    notice.level = !run.warnings.isEmpty()          ? LibraryNoticeLevel::warning
                   : run.fixed + run.confirmed == 0 ? LibraryNoticeLevel::info
                                                    : LibraryNoticeLevel::success;
    notice.duration = std::chrono::seconds(30);
    return notice;
}

// What the notice after a run offers: "Send to Switching Yard" for the
// files it fixed, so their names can follow, and "Open Switching Yard" when
// it queued items there. None when it offers neither.
QWidget* noticeActions(const FixRun& run) {
    // Each button needs both a reason from the run and a hook to call, since the hooks may be
    // empty.
    const bool send = !run.paths.isEmpty() && run.services.sendToSwitchingYard;
    const bool open = run.queueChanged && run.services.openSwitchingYard;
    if (!send && !open) return nullptr;
    // Made without a parent, so whoever receives the widget has to take it over.
    auto* actions = new QWidget;
    auto* row = new QHBoxLayout(actions);
    row->setContentsMargins(0, 0, 0, 0);
    if (send) {
        QPushButton* button = secondaryButton(QStringLiteral("Send to Switching Yard"), actions);
        button->setObjectName(QStringLiteral("fix-result-send-to-yard"));
        button->setToolTip(
            QStringLiteral("Queue these files in the Switching Yard so their names follow the corrected match."));
        // The handler keeps its own copies of the page, paths and hook, because the click can come
        // after the run has been freed.
        QObject::connect(button, &QPushButton::clicked, button,
                         [page = run.page, paths = run.paths, hand = run.services.sendToSwitchingYard] {
                             if (page) hand(page, paths);
                         });
        row->addWidget(button);
    }
    if (open) {
        QPushButton* button = secondaryButton(QStringLiteral("Open Switching Yard"), actions);
        button->setObjectName(QStringLiteral("fix-result-open-yard"));
        QObject::connect(button, &QPushButton::clicked, button, run.services.openSwitchingYard);
        row->addWidget(button);
    }
    return actions;
}

void finishRun(const std::shared_ptr<FixRun>& run) {
    if (!run->page) return;
    const SettingsStore* settings = run->services.settings;
    // The steps only set a flag, so identification starts at most once per run, after the last
    // dialog, and by the online mode in force then.
    if (run->reidentify && run->services.reidentify && settings != nullptr && readUseOnlineMode(*settings)) {
        run->services.reidentify();
    }
    const bool single = run->requests.size() == 1;
    // A single request gets a notice only when it was fixed or confirmed. Several need at least
    // one step dealt with: stopping at the first of three dialogs leaves the sum at 0 and shows
    // none, though done still gets all three.
    if ((single && run->last) || (!single && run->fixed + run->confirmed + run->skipped + run->gone > 0)) {
        showLibraryNotice(run->page, runNotice(*run), noticeActions(*run));
    }
    if (run->done) run->done(run->remaining);
}

// Declared ahead because openStep and runStep call each other.
void runStep(const std::shared_ptr<FixRun>& run, size_t index);

// Opens the dialog of one step with its request as it is now; none: gone.
void openStep(const std::shared_ptr<FixRun>& run, size_t index, const std::optional<FixMatchRequest>& current) {
    if (!run->page) return;
    if (!current) {
        // A vanished target is counted but not added to remaining, so the caller does not get it
        // back.
        ++run->gone;
        runStep(run, index + 1);
        return;
    }
    const bool several = run->requests.size() >= 2;
    const int total = static_cast<int>(run->requests.size());
    // Positions count from one: index 0 of three requests is passed as 1 and 3. A lone request
    // passes neither number.
    FixMatchInputs inputs =
        fixMatchInputsOf(*current, several ? std::optional<int>(static_cast<int>(index) + 1) : std::nullopt,
                         several ? std::optional<int>(total) : std::nullopt);
    // Captures the request as just read, so a skipped or cancelled one goes back to the caller in
    // its fresh form, while later ones go back as given.
    openFixMatchDialog(run->page, run->services, std::move(inputs),
                       [run, index, current = *current](std::optional<FixResult> result) {
                           // No result means the user stopped, which ends the whole run and not
                           // just this step.
                           if (!result) {
                               run->remaining.push_back(current);
                               for (size_t later = index + 1; later < run->requests.size(); ++later) {
                                   run->remaining.push_back(run->requests[later]);
                               }
                               finishRun(run);
                               return;
                           }
                           if (result->skipped) {
                               run->remaining.push_back(current);
                               ++run->skipped;
                           } else {
                               if (result->warning) run->warnings << result->message;
                               run->reidentify = run->reidentify || result->reidentify;
                               run->paths << result->paths;
                               run->queueChanged = run->queueChanged || result->queueChanged;
                               // Picks which counter to raise. A step that is dealt with raises
                               // exactly one of skipped, confirmed, fixed and gone, and the totals
                               // in the notice rely on that.
                               ++(result->confirmed ? run->confirmed : run->fixed);
                               run->last = *result;
                           }
                           runStep(run, index + 1);
                       });
}

// A film or an episode read again by id, as the library has it now.
template <class Table, class Row = typename Table::Row>
void readAgainThenOpen(const std::shared_ptr<FixRun>& run, size_t index, const FixMatchRequest& request, qint64 id,
                       std::optional<Row> FixMatchRequest::*field) {
    auto rows = run->services.database->submit([id](DbSession& session) { return rowsWithIds<Table>(session, {id}); });
    // The request is captured by value for use when the read completes later. runStep has just
    // checked the page, so the pointer taken here is not null.
    continueOnThreadOf(run->page.data(), rows, [run, index, request, field](const DbResult<std::vector<Row>>& found) {
        // A failed read shows the request as it was given.
        if (!found) return openStep(run, index, request);
        if (found->empty()) return openStep(run, index, std::nullopt);
        // Only the row is replaced, through the member pointer that lets one template serve films
        // and episodes; the rest of the request stays as given.
        FixMatchRequest fresh = request;
        fresh.*field = found->front();
        openStep(run, index, fresh);
    });
}

void runStep(const std::shared_ptr<FixRun>& run, size_t index) {
    if (!run->page) return;
    if (index >= run->requests.size()) {
        finishRun(run);
        return;
    }
    const FixMatchRequest& request = run->requests[index];
    // The caller's refresh takes precedence over both database reads below.
    if (run->refresh) return openStep(run, index, run->refresh(request));
    // The kind alone is not enough: the row has to be present for its id to be read. Without a row
    // or a database the request is used as given.
    if (request.kind == FixMatchKind::movie && request.movie && run->services.database) {
        return readAgainThenOpen<LibraryMovies>(run, index, request, request.movie->id, &FixMatchRequest::movie);
    }
    if (request.kind == FixMatchKind::episode && request.episode && run->services.database) {
        return readAgainThenOpen<LibraryEpisodes>(run, index, request, request.episode->id, &FixMatchRequest::episode);
    }
    openStep(run, index, request);
}

}  // namespace

void fixGroupsInTurn(QWidget* page, const FixMatchServices& services, std::vector<FixMatchRequest> requests,
                     RefreshFixRequest refresh, std::function<void(std::vector<FixMatchRequest> remaining)> done) {
    auto run = std::make_shared<FixRun>();
    run->page = page;
    run->services = services;
    run->requests = std::move(requests);
    run->refresh = std::move(refresh);
    run->done = std::move(done);
    // With no requests this goes straight to finishRun, which shows no notice and gives done an
    // empty list before this function returns.
    runStep(run, 0);
}

}  // namespace vlx
