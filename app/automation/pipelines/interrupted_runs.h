#pragma once

#include "app/db/db_error.h"

#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

namespace vlx {

class LibraryDatabase;

inline constexpr const char* kInterruptedRunMessage =
    "VLX closed before this run finished. The file was queued again from where the run left it.";

// A run the last session left "running".
struct InterruptedRun {
    qint64 id = 0;
    QString sourcePath;
    QString currentPath;  // where the file is now, as far as the records tell
    std::optional<qint64> templateId;  // none for a built-in template: its name tells it
    QString templateName;
    QString startedBy;
};

// Ends every run still marked "running" (none can be under way at start-up)
// as "failed" with `kInterruptedRunMessage`, so no row stays open for ever.
// A run saves its place before each step, so a kill after a step renamed or
// moved the file leaves a path that is gone: the file is then followed
// through the pipeline's Track Record entries (start-up recovery has recorded
// the steps a kill cut off by then), and the row ends at the path reached.
// Blocking.
DbResult<std::vector<InterruptedRun>> repairInterruptedPipelineRuns(LibraryDatabase& database,
                                                                    const QDateTime& now);

}  // namespace vlx
