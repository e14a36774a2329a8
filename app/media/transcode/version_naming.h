#pragma once

#include "app/media/transcode/transcode_handling.h"
#include "app/media/transcode/transcode_profile.h"

#include <QString>

#include <optional>

namespace vlx {

// Whether a version tag can be part of a file name: not empty, no control
// character, none of \ / : * ? " < > |, no "..", not starting with a dot.
bool isValidVersionTag(const QString& tag);
// The message for a tag that a new version cannot carry; none otherwise (and
// always none when the original is replaced).
std::optional<QString> versionTagProblem(TranscodeOutputMode mode, const QString& tagText);
// The converted file's name: "<base>.<container>" in place of the original,
// "<base> [<tag>].<container>" for a new version. Without a tag the profile's
// name stands in, blanks and characters a name cannot hold turned into "-".
QString versionedFileName(const QString& path, const TranscodeProfile& profile, TranscodeOutputMode mode,
                          const QString& tagText);

}  // namespace vlx
