/*
 * Builds a file record from a library item or a bare path and supplies its size. An item's size
 * counts as known from the start, while a path's size waits for sizeBytes, which sizeText also
 * uses.
 */
#include "app/browse/compare/player_file.h"

#include "app/browse/video_picker/library_picker.h"
#include "app/core/formatters.h"

#include <QFileInfo>

namespace vlx {

PlayerFile PlayerFile::fromItem(const MediaItem& item) {
    PlayerFile file;
    file.path_ = item.originalPath;
    file.displayName_ = item.fileName;
    file.item_ = item;
    file.sizeBytes_ = item.fileSize;
    file.sizeKnown_ = true;
    return file;
}

PlayerFile PlayerFile::fromPath(const QString& path, const QString& name) {
    PlayerFile file;
    file.path_ = path;
    file.displayName_ = basenameWithPreferredCase(path, name);
    return file;
}

std::optional<qint64> PlayerFile::sizeBytes() {
    if (sizeKnown_) return sizeBytes_;
    // Set before the lookup, so a missing file is remembered as having no size and is not looked
    // up again.
    sizeKnown_ = true;
    const QFileInfo info(path_);
    if (info.exists()) sizeBytes_ = info.size();
    return sizeBytes_;
}

QString PlayerFile::sizeText() {
    const auto bytes = sizeBytes();
    return formatBytesOrDash(bytes ? std::optional<double>(static_cast<double>(*bytes)) : std::nullopt);
}

}  // namespace vlx
