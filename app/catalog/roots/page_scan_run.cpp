/*
 * Runs a library page's scan on a worker and turns its end into a notice. start() gives the worker
 * what it needs; the worker reads the stored roots, lets the page's filter pick from them, scans
 * the picked ones in turn and posts status lines back. The closing callback resets the state, then
 * chooses between the notices for no fitting root, a summary or a failure. The worker writes no
 * member itself: scanning_ and status_ change in start(), in posted calls and in the closing
 * callback.
 */
#include "app/catalog/roots/page_scan_run.h"

#include "app/catalog/roots/root_scan_runs.h"
#include "app/catalog/roots/scan_progress_text.h"
#include "app/core/error_handlers.h"
#include "app/db/library_database.h"
#include "app/db/tables/table_helpers.h"

namespace vlx {

namespace {
const QString kAddARoot = QStringLiteral("Add one in Corvanta → Library roots (the folder-list icon at the top right).");
}

PageScanKind tvShowsScanKind() {
    return {&rootsForTvScan, QStringLiteral("No TV or Mixed library root to scan"),
            QStringLiteral("The TV scan stopped"), QStringLiteral("tvShowsScan")};
}

PageScanKind moviesScanKind() {
    return {&rootsForMovieScan, QStringLiteral("No Movies or Mixed library root to scan"),
            QStringLiteral("The movie scan stopped"), QStringLiteral("moviesScan")};
}

PageScanRun::PageScanRun(PageScanKind kind, std::shared_ptr<LibraryDatabase> database, LibraryScanner& scanner,
                         BackgroundRunner runner, QObject* parent)
    : QObject(parent),
      kind_(std::move(kind)),
      database_(std::move(database)),
      scanner_(scanner),
      calls_(this, std::move(runner)) {}

void PageScanRun::setStatus(const QString& status) {
    // Progress that repeats the same text, such as two reports of "40 found", raises no second
    // changed().
    if (status == status_) return;
    status_ = status;
    Q_EMIT changed();
}

void PageScanRun::start() {
    if (scanning_) return;
    scanning_ = true;
    status_.clear();
    Q_EMIT changed();
    struct Outcome {
        bool noRoots = false;
        std::optional<ScanBatchSummary> summary;
        QString failure;
    };
    // The worker shares ownership of the database, so a page closed during the run does not take
    // it away. The scanner is only borrowed and has to outlive the run. `this` is touched in
    // posted calls alone.
    calls_.run<Outcome>(
        [this, database = database_, &scanner = scanner_, rootsToScan = kind_.rootsToScan, post = calls_.poster(),
         alive = calls_.aliveFlag()](std::stop_token stop) {
            Outcome outcome;
            try {
                // A failed read becomes an exception here, so it ends in the same catch as a
                // failed scan.
                const std::vector<LibraryRoot> roots = rootsToScan(
                    valueOrThrow(database->run([](DbSession& session) { return selectWhere<LibraryRoots>(session); })));
                if (roots.empty()) {
                    outcome.noRoots = true;
                    return outcome;
                }
                RootScanRun run;
                run.stop = stop;
                run.keepGoing = [alive, stop] { return alive->load() && !stop.stop_requested(); };
                run.rootStarting = [this, post](const LibraryRoot& root) {
                    // The name is worked out before posting, so the later call owns its text and
                    // does not refer to `root`.
                    post([this, name = rootDisplayName(root.path)] {
                        setStatus(QStringLiteral("Scanning ") + name + QStringLiteral("..."));
                    });
                };
                run.progress = [this, post](const LibraryRoot&, int found, const QString&) {
                    post([this, found] { setStatus(QString::number(found) + QStringLiteral(" found")); });
                };
                outcome.summary = scanRootsInTurn(scanner, roots, run);
            } catch (...) {
                outcome.failure = exceptionText(std::current_exception());
            }
            return outcome;
        },
        [this](const Outcome& outcome) {
            // The state is reset before either signal goes out, so a listener to finished() finds
            // isScanning() false and can call start() again.
            scanning_ = false;
            status_.clear();
            Q_EMIT changed();
            LibraryNoticeText notice;
            if (outcome.noRoots) {
                notice.title = kind_.noRootTitle;
                notice.body = kAddARoot;
            } else if (outcome.summary) {
                notice = scanBatchSummaryNotice(*outcome.summary);
            } else if (!outcome.failure.isEmpty()) {
                reportUncaughtError(kind_.logName + QStringLiteral(": ") + outcome.failure);
                notice.level = LibraryNoticeLevel::error;
                notice.title = kind_.failureTitle;
                notice.errorText = outcome.failure;
            } else {
                // An exception without any text ends here: changed() has been raised, finished()
                // is not.
                return;
            }
            Q_EMIT finished(notice);
        });
}

}  // namespace vlx
