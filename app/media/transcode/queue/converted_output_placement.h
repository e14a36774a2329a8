#pragma once

#include "app/base/result.h"
#include "app/media/transcode/queue/transcode_job.h"

#include <QString>

namespace vlx {

class LibraryDatabase;

// A finished, checked new version waiting to take its place.
struct ConvertedOutput {
    TranscodeJob job;      // the job as the run left it (source label, row id, HDR loss)
    QString workPath;      // the checked output under its work name, beside the target
    QString originalPath;  // the input, in its on-disk letter case
    QString targetPath;    // the final name, reserved for this run and free when chosen
};

// A new version: the work file takes the final name, never replacing a file
// that is there (then the next free "<name> (<n>)" is used). One journalled
// step, recorded as the "transcode-create" entry from the original in the
// step's own record, so a kill never leaves the copy unrecorded. A replace
// goes through `replaceOriginalWithConverted` (app/media/transcode/originals).
// The name the converted file took.
Result<QString> placeNewVersion(LibraryDatabase& database, const ConvertedOutput& output);

}  // namespace vlx
