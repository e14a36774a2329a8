/*
 * Builds the application's scanner with the parts it owns and runs it over the library roots, one
 * root after another on the calling thread. The periodic job picks the roots whose last scan is
 * too old and skips those on storage with a known problem; the start-up pass picks the roots
 * without a recorded scan. Both check the stop token between roots and pass it into the running
 * scan.
 */
#include "app/catalog/scan/library_rescan.h"

#include "app/core/clock.h"
#include "app/db/library_database.h"

#include "app/catalog/scan/file_kinds.h"
#include "app/catalog/scan/library_scan_state.h"
#include "app/catalog/scan/path_access_guard.h"
#include "app/catalog/scan/scan_file_system.h"
#include "app/catalog/scan/scan_rows.h"

#include <QDebug>

#include <stdexcept>

namespace vlx {

// Members are built in their declared order, so the storage check copies the database pointer
// before the scanner's services take it by move. The probe, storage and scanner hold on to earlier
// members.
ApplicationLibraryScanner::ApplicationLibraryScanner(std::shared_ptr<LibraryDatabase> database, SettingsStore& settings,
                                                     BackgroundWorkGate& gate, const Clock& clock,
                                                     const QString& appDataFolder)
    : runner_(clock),
      probe_(runner_),
      storage_(database, settings, clock),
      scanner_(LibraryScannerServices{std::move(database), settings, gate, clock, probe_, localFileSystem(), storage_,
                                      pathAccessGuardInstance(), libraryScanState(), appDataFolder}) {}

// The scans of all roots, one after another: the hourly rescan and the
// resumption at start-up.

qint64 LibraryScanner::rescanLibraryRoots(std::stop_token stop) {
    if (isScanRunning()) return 0;
    if (const auto collected =
            collectAllowedRoots(services_.guard, *services_.database, services_.settings, services_.appDataFolder);
        !collected) {
        // Thrown rather than returned, as a return of 0 would read as a rescan that found nothing
        // new.
        throw std::runtime_error(collected.error().message.toStdString());
    }
    const auto roots = services_.database->run([](DbSession& session) { return loadLibraryRoots(session); });
    if (!roots) throw std::runtime_error(roots.error().message.toStdString());
    const QDateTime now = services_.clock.now();
    // This first pass excludes nothing and only compares times, so the storage check below is not
    // run when no root is due.
    if (rootsDueForRescan(*roots, now, {}).empty()) return 0;
    services_.storage.checkStorageIfStale();
    const auto due = rootsDueForRescan(*roots, now, [this](const QString& path) {
        return services_.storage.knownProblem(canonicalLibraryPath(path)).has_value();
    });
    qint64 found = 0;
    for (const LibraryRoot& root : due) {
        if (stop.stop_requested()) break;
        // A root that fails does not end the loop: scanLibraryRoot turns the exception into a
        // result, and what that root found still counts.
        found += scanLibraryRootFoundCount(root, stop);
    }
    return found;
}

void LibraryScanner::resumeIncompleteScans(std::stop_token stop) {
    const auto roots = services_.database->run([](DbSession& session) { return loadLibraryRoots(session); });
    if (!roots) {
        qWarning().noquote() << QStringLiteral("Startup index resume failed: %1").arg(roots.error().message);
        return;
    }
    for (const LibraryRoot& root : *roots) {
        if (stop.stop_requested()) return;
        // A root with a recorded scan time has been walked to its end once, so later changes are
        // left to the rescan.
        if (root.lastScan) continue;
        qInfo().noquote() << QStringLiteral("Startup: resuming incomplete index for %1").arg(root.path);
        const RootScanResult result = scanLibraryRoot(root, {}, stop);
        if (result.error) {
            qWarning().noquote()
                << QStringLiteral("Startup index resume failed for %1: %2").arg(root.path, *result.error);
        }
    }
}

std::vector<LibraryRoot> rootsDueForRescan(const std::vector<LibraryRoot>& roots, const QDateTime& now,
                                           const std::function<bool(const QString& path)>& excluded) {
    std::vector<LibraryRoot> due;
    const QDateTime freshSince = now.addSecs(-LibraryScanner::kRescanFreshness.count());
    for (const LibraryRoot& root : roots) {
        // A root scanned exactly at the cutoff is still fresh. One without a scan time is due at
        // once.
        if (root.lastScan && *root.lastScan >= freshSince) continue;
        if (excluded && excluded(root.path)) continue;
        due.push_back(root);
    }
    return due;
}

// The getter is called inside the body, so the scanner need not exist yet when the job is set up.
MaintenanceJob::Body libraryRescanJobBody(std::function<LibraryScanner&()> scanner) {
    return [scanner = std::move(scanner)](std::stop_token stop) -> std::optional<qint64> {
        return scanner().rescanLibraryRoots(stop);
    };
}

}  // namespace vlx
