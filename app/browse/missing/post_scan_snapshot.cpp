/*
 * Captures a library snapshot stamped with the clock's current time; the root path only names the
 * scan in the warning, and the caller isn't told of a failure.
 */
#include "app/browse/missing/post_scan_snapshot.h"

#include "app/core/clock.h"
#include "app/db/library_database.h"
#include "app/db/tables/stats_library_snapshots.h"

#include <QDebug>

namespace vlx {

void capturePostScanSnapshot(LibraryDatabase& database, const Clock& clock, const QString& rootPath) {
    auto captured = captureLibrarySnapshot(database, clock.now());
    if (!captured) {
        qWarning().noquote() << QStringLiteral("post-scan snapshot failed for %1: %2")
                                    .arg(rootPath, captured.error().message);
    }
}

}  // namespace vlx
