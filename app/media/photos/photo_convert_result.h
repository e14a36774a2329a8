#pragma once

#include "app/media/photos/photo_convert_spec.h"

#include <QString>

#include <optional>
#include <vector>

namespace vlx {

// What became of one picture of a conversion.
struct PhotoConvertResult {
    QString sourcePath;                 // the picture converted
    std::optional<QString> outputPath;  // the new file (or icon folder); none when nothing was written
    std::optional<qint64> originalBytes;
    std::optional<qint64> newBytes;
    std::optional<QString> error;  // why the picture failed
    bool leftAsIs = false;         // kept unchanged on purpose; not a failure
    std::optional<QString> note;   // sentences for the user

    bool converted() const { return !error && !leftAsIs && outputPath; }
    bool failed() const { return error.has_value(); }
};

// The results of a run, in the order of its paths; `stopped` when it ended
// before the last picture.
struct PhotoConvertRun {
    std::vector<PhotoConvertResult> results;
    bool stopped = false;
};

// The sentences that sum a finished run up: "Converted 3 photos, saved
// 1.2 MB. 1 could not be converted."
QString photoConvertSummary(const PhotoConvertRun& run, const PhotoConvertSpec& spec);

}  // namespace vlx
