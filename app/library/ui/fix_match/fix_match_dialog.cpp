/*
 * Opens the fix-match window for one group, or for a list of groups one after another, and reports
 * the outcome. A run lives in a shared state object: each step opens a dialog and returns, and the
 * dialog's callback records the result and starts the next step. Closing a dialog without a result
 * ends the run early. At the end one notice sums up the run, and the caller gets back the requests
 * that were skipped or not reached.
 */
#include "app/library/ui/fix_match/fix_match_dialog.h"

#include "app/library/ui/fix_match/fix_match_window.h"
#include "app/library/ui/library_notices.h"

#include <QPointer>

namespace vlx {

// Returns as soon as the dialog is open; the outcome arrives later through `done`, which gets no
// value when the dialog ends without a result. The dialog deletes itself on closing, so callers
// keep no pointer to it.
void openFixMatchDialog(QWidget* parent, const FixMatchServices& services, FixMatchInputs inputs,
                        std::function<void(std::optional<FixResult>)> done) {
    auto* dialog = new FixMatchWindow(services, std::move(inputs), parent);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // The closing deletion is deferred, so the result can still be read while `finished` is
    // handled.
    QObject::connect(dialog, &QDialog::finished, dialog, [dialog, done = std::move(done)] {
        if (done) done(dialog->result());
    });
    dialog->open();
}

namespace {

// One run of fixes, one dialog after another.
struct FixRun {
    // Turns null when the page is destroyed while a dialog is open; the run then stops without
    // touching it.
    QPointer<QWidget> page;
    FixMatchServices services;
    std::vector<FixMatchRequest> requests;
    // May be empty; requests are then used as they were given.
    RefreshFixRequest refresh;
    std::function<void(std::vector<FixMatchRequest>)> done;
    // Holds the skipped requests as well as those not reached, in run order; it is what `done`
    // receives.
    std::vector<FixMatchRequest> remaining;
    int fixed = 0;
    int confirmed = 0;
    int skipped = 0;
    // Requests for which `refresh` returned nothing; they are counted but not put into
    // `remaining`.
    int gone = 0;
    QStringList warnings;
    // The latest result that was not a skip.
    std::optional<FixResult> last;
};

LibraryNoticeText runNotice(const FixRun& run) {
    LibraryNoticeText notice;
    // A run of one repeats the message of its only result, so `last` must be set here; finishRun
    // checks that before it asks for the notice.
    if (run.requests.size() == 1) {
        notice.level = run.last->warning ? LibraryNoticeLevel::warning : LibraryNoticeLevel::success;
        notice.title = run.last->message;
        notice.duration = std::chrono::seconds(30);
        return notice;
    }
    // Skipped requests are in `remaining` too and are taken off. With five requests, the first
    // fixed, the second skipped and the third dialog closed, `remaining` holds four, one of them
    // skipped, so three are untouched.
    const int untouched = static_cast<int>(run.remaining.size()) - run.skipped;
    QStringList lines = run.warnings;
    const QString heading = run.skipped > 0 && untouched > 0 ? QStringLiteral("What you skipped or did not reach")
                            : run.skipped > 0                ? QStringLiteral("What you skipped")
                            : untouched > 0                  ? QStringLiteral("What you did not reach")
                                                             : QString();
    if (!heading.isEmpty()) lines << heading + QStringLiteral(" stays selected for another pass.");
    notice.title = fixRunSummary(run.confirmed, run.fixed, run.gone, run.skipped, untouched);
    if (!lines.isEmpty()) notice.body = lines.join(u'\n');
    // A warning outranks the rest; a run that fixed and confirmed nothing is only information.
    notice.level = !run.warnings.isEmpty()          ? LibraryNoticeLevel::warning
                   : run.fixed + run.confirmed == 0 ? LibraryNoticeLevel::info
                                                    : LibraryNoticeLevel::success;
    notice.duration = std::chrono::seconds(30);
    return notice;
}

// Without the page there is neither a notice nor a call of `done`. A single request that was
// skipped, closed or gone ends silently, as does a longer run closed at its first dialog, but
// `done` is still called.
void finishRun(const std::shared_ptr<FixRun>& run) {
    if (!run->page) return;
    const bool single = run->requests.size() == 1;
    if ((single && run->last) || (!single && run->fixed + run->confirmed + run->skipped + run->gone > 0)) {
        showLibraryNotice(run->page, runNotice(*run));
    }
    if (run->done) run->done(run->remaining);
}

// Handles the request at `index` and leaves the rest to the dialog's callback, because the dialog
// does not block. An empty list goes straight to finishRun.
void runStep(const std::shared_ptr<FixRun>& run, size_t index) {
    if (!run->page) return;
    if (index >= run->requests.size()) {
        finishRun(run);
        return;
    }
    const FixMatchRequest& request = run->requests[index];
    // Looked up just before its dialog opens, since earlier fixes in the run may have changed what
    // this request describes.
    const std::optional<FixMatchRequest> current = run->refresh ? run->refresh(request) : request;
    if (!current) {
        ++run->gone;
        runStep(run, index + 1);
        return;
    }
    const bool several = run->requests.size() >= 2;
    const int total = static_cast<int>(run->requests.size());
    // The position counts from 1 in the full list, and gone requests keep their place: if the
    // second of five is gone, the next dialog is still number 3 of 5.
    FixMatchInputs inputs =
        fixMatchInputsOf(*current, several ? std::optional<int>(static_cast<int>(index) + 1) : std::nullopt,
                         several ? std::optional<int>(total) : std::nullopt);
    openFixMatchDialog(run->page, run->services, std::move(inputs),
                       [run, index, current = *current](std::optional<FixResult> result) {
                           if (!result) {
                               // The open request goes back in its refreshed form, the later ones
                               // as they were given.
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
                               ++(result->confirmed ? run->confirmed : run->fixed);
                               run->last = *result;
                           }
                           runStep(run, index + 1);
                       });
}

}  // namespace

void fixGroupsInTurn(QWidget* page, const FixMatchServices& services, std::vector<FixMatchRequest> requests,
                     RefreshFixRequest refresh, std::function<void(std::vector<FixMatchRequest> remaining)> done) {
    // Shared because this function returns while the first dialog is still open; the callbacks
    // keep the run alive between steps.
    auto run = std::make_shared<FixRun>();
    run->page = page;
    run->services = services;
    run->requests = std::move(requests);
    run->refresh = std::move(refresh);
    run->done = std::move(done);
    runStep(run, 0);
}

}  // namespace vlx
