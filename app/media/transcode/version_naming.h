#pragma once

#include "app/base/result.h"
#include "app/media/transcode/transcode_handling.h"
#include "app/media/transcode/transcode_profile.h"

#include <QString>

#include <optional>

namespace vlx {

// Whether a version tag can be part of a file name: not empty, no control
// character, none of \ / : * ? " < > |, no "..", not starting with a dot.
bool isValidVersionTag(const QString& tag);
// Whether a new version can carry the tag; it refuses, with the message the
// dialogs show, a tag that is not valid. Any tag passes when the original is
// replaced.
[[nodiscard]] Result<void> checkVersionTag(TranscodeOutputMode mode, const QString& tagText);
// The converted file's name: "<base>.<container>" in place of the original,
// "<base> [<tag>].<container>" for a new version. Without a tag the profile's
// name stands in, blanks and characters a name cannot hold turned into "-".
QString versionedFileName(const QString& path, const TranscodeProfile& profile, TranscodeOutputMode mode,
                          const QString& tagText);

}  // namespace vlx
