/*
 * Fills the scanner's hook set with lambdas that forward to the exclusions store, the root
 * operation queue, the process-wide hooks and the notification hook. The first two are captured by
 * reference, while the other two capture nothing and reach their target at call time.
 */
#include "app/catalog/roots/root_scan_hooks.h"

#include "app/catalog/roots/root_operation_queue.h"
#include "app/catalog/roots/scan_exclusions.h"
#include "app/core/notification_hook.h"
#include "app/core/process_hooks.h"

namespace vlx {

LibraryScanHooks rootScanHooks(ScanExclusions& exclusions, RootOperationQueue& queue) {
    LibraryScanHooks hooks;
    hooks.loadScanExclusions = [&exclusions]() -> ScanExclusionTest {
        // The test owns its matcher, so paths are checked without loading the exclusions again.
        return [matcher = ScanExclusionMatcher::build(exclusions.loadScanExclusions())](const QString& path) {
            return matcher.isExcluded(path);
        };
    };
    hooks.waitForRootOperations = [&queue](qint64 rootId, std::stop_token stop) {
        queue.waitForRootOperations(rootId, std::move(stop));
    };
    hooks.postIndexJobs = [](const QString& rootPath, int found) {
        processHooks().postIndexHook.call(rootPath, found);
    };
    hooks.notifyScanComplete = [](const QString& rootPath, int found) {
        raiseNotification(QStringLiteral("libraryScanComplete"), {{"root", rootPath.toStdString()}, {"found", found}});
    };
    return hooks;
}

}  // namespace vlx
