#pragma once

#include "app/naming/engine/profile_naming.h"
#include "app/naming/templates/item_facts.h"

#include "app/base/result.h"

#include <QString>

#include <functional>
#include <optional>

namespace vlx {

class ProcessRunner;

// Reads a picture's pixel size as "<width>x<height>" (blocking); none when the
// picture cannot be read. The decoders live with the GUI module, so whoever
// links it hands the reader in.
using PixelSizeReader = std::function<std::optional<QString>(const QString& path)>;

// The facts the library keeps for a file (readStoredItemFacts), or why they
// could not be read.
using StoredFactsReader = std::function<Result<ItemFacts>(const QString& path)>;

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
    // Asked only when a profile's rules read {meta:K} or {tag:K}; without it
    // those read the file's own facts alone.
    StoredFactsReader storedFacts;
};

// "Artist - Title.ext" or "Title.ext"; none without a title or when nothing
// usable is left of it.
std::optional<QString> artistTitleName(const std::optional<QString>& artist, const QString& extension,
                                       const std::optional<QString>& title);

// The name (with extension) a photo or audio file gets from the facts it
// carries: the date taken (and pixel size) of a photo, the artist and title
// of a song, else its recording or file date; then the local options, whose
// rules read the item's facts (combinedItemFacts of the stored facts and the
// file's own, read once for the file and only when a rule uses them). None
// for videos, other files, files with none of those facts, and when the
// stored facts a rule needs cannot be read (logged). Blocking: it reads the
// file, may run ffprobe and may wait for the database.
std::optional<QString> fileParameterName(const QString& path, const FileParameterOptions& options);

}  // namespace vlx
