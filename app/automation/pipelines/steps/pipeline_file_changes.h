#pragma once

#include "app/automation/pipelines/steps/pipeline_step_adapter.h"
#include "app/core/clock.h"
#include "app/core/json.h"

#include <QString>

namespace vlx {

class LibraryDatabase;

// The Track Record source of every rename and move a pipeline step makes.
inline constexpr const char* kPipelineChangeSource = "Pipeline";

// What happens to the Switching Yard item of the moved file.
enum class PipelineItemFollow : quint8 {
    FollowFile,  // the item now names the file at its new path
    Forget,      // every item of the old path is removed (the next scan indexes the file)
};

// Gives the file `newName` in its own folder, its sidecars along, through the
// journalled file operation: never replacing a file (a name taken, also by a
// change of letter case on this file system, fails), the target reserved
// against every other rename of the program, one "Pipeline" /
// "pipeline_rename" Track Record entry per file, the library rows and the
// Yard item following, one audit line. With `findFreeName` a taken name
// becomes "<stem> (2)<ext>" and so on. Blocking.
PipelineStepResult renameForPipeline(LibraryDatabase& database, const QString& currentPath, const QString& newName,
                                     bool findFreeName, const Clock& clock = SystemClock::instance());

// Moves the file to `target` (a full path; missing folders are made), its
// sidecars along, the same way, recorded as "pipeline_move". Blocking.
PipelineStepResult moveForPipeline(LibraryDatabase& database, const QString& currentPath, const QString& target,
                                   PipelineItemFollow follow, const Clock& clock = SystemClock::instance());

// The audit line of a file a step made beside `source` (operation the step's
// kind; details "sourcePath", "source" "pipeline", then the keys of
// `extra`). The file's Track Record entry is written where it is made. Never
// fails: an error is logged.
void recordPipelineOutput(LibraryDatabase& database, const QString& output, const QString& source,
                          const QString& stepKind, const Json& extra, const Clock& clock = SystemClock::instance());

}  // namespace vlx
