#pragma once

#include "app/db/db_error.h"

#include <QDateTime>
#include <QString>

#include <vector>

namespace vlx {

class LibraryDatabase;

inline constexpr const char* kInterruptedRunMessage =
    "VLX closed before this run finished. The file was queued again from where the run left it.";

// A run the last session left "running".
struct InterruptedRun {
    qint64 id = 0;
    QString sourcePath;
    QString currentPath;
};

// Ends every run still marked "running" (none can be under way at start-up)
// as "failed" with `kInterruptedRunMessage`, so no row stays open for ever.
// Blocking.
DbResult<std::vector<InterruptedRun>> repairInterruptedPipelineRuns(LibraryDatabase& database,
                                                                    const QDateTime& now);

}  // namespace vlx
