#pragma once

#include "app/db/tables/media_items.h"

#include <QString>

#include <optional>

namespace vlx {

// One file handed to the player dialogs. Built from a Switching Yard item it
// carries the item and the size the item stored; built from a bare path its
// size is read from the disk the first time it is asked for, and never again.
class PlayerFile {
public:
    static PlayerFile fromItem(const MediaItem& item);
    // `name`: the name the opener knows the file by, if any; it wins over the
    // path's last segment when the two differ only in letter case.
    static PlayerFile fromPath(const QString& path, const QString& name = {});

    const QString& path() const { return path_; }
    const QString& displayName() const { return displayName_; }
    const std::optional<MediaItem>& item() const { return item_; }
    bool sizeKnown() const { return sizeKnown_; }

    // The size in bytes; none when the file is missing or cannot be looked at.
    // Reads the disk at most once per file.
    std::optional<qint64> sizeBytes();
    // The size as text ("1.5 MB"), the dash when there is none.
    QString sizeText();

private:
    QString path_;
    QString displayName_;
    std::optional<MediaItem> item_;
    std::optional<qint64> sizeBytes_;
    bool sizeKnown_ = false;
};

}  // namespace vlx
