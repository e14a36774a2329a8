#pragma once

#include "app/catalog/scan/ffmpeg_tools.h"
#include "app/core/process_runner.h"
#include "app/media/metadata_writer/tag_embedding.h"

#include <QString>

#include <chrono>
#include <optional>
#include <stop_token>

namespace vlx {

class LibraryDatabase;

// The Track Record source of a tag embed.
inline const QString kEmbedRecordSource = QStringLiteral("Metadata writer");

// Rewrites a video's tags by stream copy and puts the tagged copy in its
// place only when nothing was lost. FFmpeg writes into a temporary file of
// the program's own beside the video (".vlx-partial-…"); the copy must hold
// at least the video's streams and its length within a second. The video is
// reserved against other renames and conversions while this runs and must
// still be the same file afterwards; then it is replaced by the one set-aside
// swap (`swapInPlaceOfSetAside`): the video steps aside, the synced copy takes
// its name, the "metadata_embed" entry is written with both steps, and only
// then does the set-aside original go to the trash, pointing the entry at it,
// so the Track Record's undo puts it back byte for byte. The whole change is
// one open `content` step while it runs, so a kill leaves the video at its
// name, as it was or tagged, and the start-up sweep removes the temporary
// file. Never fails: false with a log line. Blocking; one thread at a time.
class MetadataWriterService {
public:
    explicit MetadataWriterService(LibraryDatabase& database, FfmpegLocator tools = FfmpegLocator(),
                                   ProcessRunner runner = ProcessRunner());

    // True when the file at `path` now carries the new tags. A stop request
    // ends FFmpeg and keeps the file.
    bool embedMetadata(const QString& path, const EmbedTags& tags, std::stop_token stop = {});

    // The number of streams FFprobe sees in the file, or none.
    std::optional<int> countStreams(const QString& path) const;
    // The length FFprobe reads from the file's container, or none.
    std::optional<double> durationSeconds(const QString& path) const;

    // How long one FFmpeg run may take, as a conversion.
    static constexpr std::chrono::hours kEmbedTimeLimit{8};

private:
    // The checks and the swap once FFmpeg wrote `copy`; false keeps the file.
    bool placeTaggedCopy(const QString& path, const QString& copy);

    LibraryDatabase& database_;
    FfmpegLocator tools_;
    ProcessRunner runner_;
};

}  // namespace vlx
