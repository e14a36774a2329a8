#pragma once

#include <QString>

namespace vlx {

// Where a video is and the stem its sidecars are named after.
struct VideoName {
    QString folder;  // absolute, clean
    QString stem;    // the file name without its last extension
};
VideoName videoNameOf(const QString& path);

// Whether `name` is "<stem>.<something>", letter case kept: on Linux
// "show.en.srt" is not a file of "Show.mkv".
bool startsWithStem(const QString& name, const QString& stem);

}  // namespace vlx
