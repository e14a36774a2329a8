#include "app/subtitles/files/subtitle_file_text.h"

#include "app/core/file_io.h"

namespace vlx {

Result<DecodedSubtitleText> readSubtitleFile(const QString& path) {
    auto bytes = readWholeFile(path);
    if (!bytes) return tl::make_unexpected(bytes.error());
    return decodeSubtitleBytes(*bytes);
}

}  // namespace vlx
