/*
 * Runs one movie scan at a time off the calling thread and reports it through a status text and a
 * closing notice. The worker reads the roots, scans them in turn and returns an Outcome; the
 * second function given to run turns that into the notice. Status changes travel back through the
 * poster, so the worker itself never writes to the members.
 */
#include "app/library/movies/movies_scan_run.h"

#include "app/core/error_handlers.h"
#include "app/db/library_database.h"
#include "app/db/tables/table_helpers.h"
#include "app/library/roots/root_scan_runs.h"
#include "app/library/roots/scan_progress_text.h"

namespace vlx {

MoviesScanRun::MoviesScanRun(std::shared_ptr<LibraryDatabase> database, LibraryScanner& scanner,
                             OffUiThreadCalls::Runner runner, QObject* parent)
    : QObject(parent), database_(std::move(database)), scanner_(scanner), calls_(std::move(runner)) {}

void MoviesScanRun::setStatus(const QString& status) {
    if (status == status_) return;
    status_ = status;
    Q_EMIT changed();
}

void MoviesScanRun::start() {
    // A second start during a scan is dropped, not queued.
    if (scanning_) return;
    scanning_ = true;
    status_.clear();
    Q_EMIT changed();
    struct Outcome {
        bool noRoots = false;
        std::optional<ScanBatchSummary> summary;
        QString failure;
    };
    // The database is held by a shared pointer for the length of the work, but the scanner only by
    // reference, so it has to outlive the scan. The worker uses `this` only inside posted calls.
    calls_.run<Outcome>(
        [this, database = database_, &scanner = scanner_, post = calls_.poster(),
         alive = calls_.aliveFlag()](std::stop_token stop) {
            Outcome outcome;
            try {
                const std::vector<LibraryRoot> roots = rootsForMovieScan(
                    valueOrThrow(database->run([](DbSession& session) { return selectWhere<LibraryRoots>(session); })));
                if (roots.empty()) {
                    outcome.noRoots = true;
                    return outcome;
                }
                RootScanRun run;
                run.stop = stop;
                // The scan goes on only while the alive flag is set and no stop was asked for;
                // either one ends it.
                run.keepGoing = [alive, stop] { return alive->load() && !stop.stop_requested(); };
                run.rootStarting = [this, post](const LibraryRoot& root) {
                    post([this, name = rootDisplayName(root.path)] {
                        setStatus(QStringLiteral("Scanning ") + name + QStringLiteral("..."));
                    });
                };
                run.progress = [this, post](const LibraryRoot&, int found, const QString&) {
                    post([this, found] { setStatus(QString::number(found) + QStringLiteral(" found")); });
                };
                outcome.summary = scanRootsInTurn(scanner, roots, run);
            } catch (...) {
                // Failures of the read and of the scan become text here, so the closing function
                // still runs and clears scanning_.
                outcome.failure = exceptionText(std::current_exception());
            }
            return outcome;
        },
        [this](const Outcome& outcome) {
            // Cleared before finished is sent, so a listener may start the next scan straight from
            // that signal.
            scanning_ = false;
            status_.clear();
            Q_EMIT changed();
            LibraryNoticeText notice;
            if (outcome.noRoots) {
                notice.title = QStringLiteral("No Movies or Mixed library root to scan");
                notice.body = QStringLiteral("Add one in Corvanta → Library roots (the folder-list icon at the top right).");
            } else if (outcome.summary) {
                notice = scanBatchSummaryNotice(*outcome.summary);
            } else if (!outcome.failure.isEmpty()) {
                reportUncaughtError(QStringLiteral("moviesScan: ") + outcome.failure);
                notice.level = LibraryNoticeLevel::error;
                notice.title = QStringLiteral("The movie scan stopped");
                notice.errorText = outcome.failure;
            } else {
                // With no summary and an empty failure text there is nothing to tell: changed has
                // been sent, but finished is not.
                return;
            }
            Q_EMIT finished(notice);
        });
}

}  // namespace vlx
