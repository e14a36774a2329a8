#pragma once

#include "app/db/tables/media_items.h"
#include "app/yard/actions/yard_action_texts.h"

#include <QSet>
#include <QString>

#include <vector>

namespace vlx {

// A title key for finding files related to an item: the key that groups
// Switching Yard items of one show (`itemShowKey`). Possibly empty.
QString relatedTitleKey(const MediaItem& item);

// The other items of the current item's type, split into those that look
// related to it (same content hash first) and the rest, in list order.
struct RelatedFileLists {
    std::vector<MediaItem> related;
    std::vector<MediaItem> others;
    // The related files whose bytes were found equal to the current item's.
    QSet<qint64> sameBytes;
};
RelatedFileLists relatedFilesOf(const MediaItem& current, const std::vector<MediaItem>& all);

// Blocking: reads files. The hash of a large file only samples it, so the
// related files whose hash equals the current item's are compared with it
// byte for byte; those found equal go into `sameBytes` and first in line.
void confirmSameContent(const MediaItem& current, RelatedFileLists& lists);

// The files whose file name or proposed name holds `query` (trimmed, letter
// case ignored); all of them for an empty query.
std::vector<MediaItem> filesMatching(const std::vector<MediaItem>& files, const QString& query);

// Whether the two items' files have the same content by their hashes.
bool sameContent(const MediaItem& one, const MediaItem& other);

// Why there is no file to compare an item in "Conflict" with: another item
// of its batch wanted the name, or the file that had it is gone.
NoticeWords noClashFileNotice(const MediaItem& item, const QString& plannedPath);

}  // namespace vlx
