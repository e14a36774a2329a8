#pragma once

#include "app/core/result.h"
#include "app/media/transcode/queue/transcode_job.h"

#include <QString>

#include <functional>
#include <optional>

namespace vlx {

class LibraryDatabase;

// A finished, checked conversion waiting to take its place.
struct ConvertedOutput {
    TranscodeJob job;      // the job as the run left it (mode, originals choice, source label)
    QString workPath;      // the checked output under its work name, beside the target
    QString originalPath;  // the input, in its on-disk letter case
    QString targetPath;    // the final name, reserved for this run and free when chosen
};

// Where the conversion went, and what became of the original.
struct PlacedOutput {
    QString finalPath;                     // where the converted file is now
    std::optional<QString> keptOriginal;   // where the original is now, when it moved
};

// The one seam of "what happens to the original" after a replace: given the
// checked work file, the original and the free final name, puts the converted
// file in place and deals with the original, every move through the journalled
// file operation. A failure leaves the original where it was (anything moved
// is put back) and says why in a sentence for the user.
using ReplaceOriginalStep = std::function<Result<PlacedOutput>(const ConvertedOutput&)>;

// The plain replace: the original goes into the "_originals" folder beside it
// (the next free name there), then the converted file takes the final name;
// both steps journalled in one change and recorded together, as the
// conversion undo reads them ("transcode-archive-original" of the original,
// "transcode-replace" naming where it is kept). When the second step cannot
// be taken the first is put back.
Result<PlacedOutput> keepOriginalBesideAndReplace(LibraryDatabase& database, const ConvertedOutput& output);

// A new version: the work file takes the final name, never replacing a file
// that is there (then the next free "<name> (<n>)" is used). One journalled
// step, recorded as "transcode-create" from the original.
Result<PlacedOutput> placeNewVersion(LibraryDatabase& database, const ConvertedOutput& output);

}  // namespace vlx
