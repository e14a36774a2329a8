#pragma once

#include "app/automation/triggers/pipeline_run_sink.h"
#include "app/db/tables/pipeline_trigger_config.h"

#include <QDateTime>
#include <QSet>
#include <QStringList>

#include "app/base/result.h"

namespace vlx {

class LibraryDatabase;

// Why the files of a new-files trigger could not be chosen.
struct TriggerFilesError {
    enum class Kind { tooManyFiles, failed };
    Kind kind = Kind::failed;
    QString message;
};
using TriggerFiles = Result<QStringList, TriggerFilesError>;

// The most files a walk of a folder outside the library looks at.
inline constexpr int kMaxFilesOnDisk = 20000;

// The media files a new-files trigger runs over, oldest first, at most
// `limit`: the library entries added since it last fired (under its folder
// when that is part of the library, the whole library without a folder), or
// else the files of its folder whose change or modification time is newer.
// Files the same template already ran on are left out. Blocking.
TriggerFiles newFilesForTrigger(LibraryDatabase& database, const PipelineTrigger& trigger,
                                const PipelineTemplateRef& pipeline, int limit);

// Whether a folder is a library root or inside one, or holds indexed files.
Result<bool> isLibraryFolder(LibraryDatabase& database, const QString& folder);

// The files under `folder` (links never followed) changed after `since`,
// oldest first, at most `limit`; "too many files" past 20,000 files.
TriggerFiles newFilesOnDisk(LibraryDatabase& database, const QString& folder, int limit, const QDateTime& since,
                            const PipelineTemplateRef& pipeline);

// Of `paths`, those a run of this template recorded as its source or its
// current path; a built-in template's runs are known by its name.
Result<QSet<QString>> alreadyRunPaths(LibraryDatabase& database, const PipelineTemplateRef& pipeline,
                                      const QStringList& paths);

}  // namespace vlx
