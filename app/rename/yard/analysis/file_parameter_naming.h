#pragma once

#include "app/rename/engine/profile_naming.h"

#include <QString>

#include <functional>
#include <optional>

namespace vlx {

class ProcessRunner;

// Reads a picture's pixel size as "<width>x<height>" (blocking); none when the
// picture cannot be read. The decoders live with the GUI module, so whoever
// links it hands the reader in.
using PixelSizeReader = std::function<std::optional<QString>(const QString& path)>;

// How pictures, music and other files that are never looked up get their
// names, for one kind of file.
struct FileParameterOptions {
    // Pixel size wanted, date style, append text and the profiles to run
    // (`localNamingOptions` reads them for a kind).
    LocalNamingOptions local;
    // Without a reader no pixel size is added, whatever the setting says.
    PixelSizeReader pixelSize;
    // Runs ffprobe for audio tags; the process-wide default when null.
    const ProcessRunner* runner = nullptr;
    QString ffprobeProgram;  // empty: the located ffprobe
};

// "Artist - Title.ext" or "Title.ext"; none without a title or when nothing
// usable is left of it.
std::optional<QString> artistTitleName(const std::optional<QString>& artist, const QString& extension,
                                       const std::optional<QString>& title);

// The name (with extension) a photo or audio file gets from the facts it
// carries: the date taken (and pixel size) of a photo, the artist and title
// of a song, else its recording or file date; then the local options. None
// for videos, other files, and files with none of those facts. Blocking: it
// reads the file and may run ffprobe.
std::optional<QString> fileParameterName(const QString& path, const FileParameterOptions& options);

}  // namespace vlx
