#pragma once

#include "app/base/result.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace vlx {

// The colour tags of a video stream as ffprobe prints them.
struct StreamColourTags {
    std::optional<QString> colorPrimaries;
    std::optional<QString> colorTransfer;
};

// Content light levels of the first frame that states them.
struct ContentLightLevels {
    std::optional<qint64> maxCll;
    std::optional<qint64> maxFall;
};

// Reads "key=value" lines (ffprobe's default writer without wrappers). A tag
// present with nothing after "=" is an empty text, not an absent one; a later
// line replaces an earlier one.
StreamColourTags readStreamColourTags(const QByteArray& output);

// Reads ffprobe's JSON of frames and their side data: the first "max_content"
// and the first "max_average" found, each on its own. Output that is not such
// a document is an error sentence.
[[nodiscard]] Result<ContentLightLevels> readContentLightLevels(const QByteArray& json);

}  // namespace vlx
