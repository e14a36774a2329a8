#pragma once

#include "app/db/tables/media_items.h"
#include "app/rename/yard/actions/yard_action_texts.h"

#include <QString>

#include <vector>

namespace vlx {

// A title key for finding files related to an item: for a TV item the show
// its file name gives; otherwise its proposed name (else its file name)
// without extension, episode marks, years and quality words. Lower case,
// words joined by single spaces; possibly empty.
QString relatedTitleKey(const MediaItem& item);

// The other items of the current item's type, split into those that look
// related to it (same content first) and the rest, in list order.
struct RelatedFileLists {
    std::vector<MediaItem> related;
    std::vector<MediaItem> others;
};
RelatedFileLists relatedFilesOf(const MediaItem& current, const std::vector<MediaItem>& all);

// The files whose file name or proposed name holds `query` (trimmed, letter
// case ignored); all of them for an empty query.
std::vector<MediaItem> filesMatching(const std::vector<MediaItem>& files, const QString& query);

// Whether the two items' files have the same content by their hashes.
bool sameContent(const MediaItem& one, const MediaItem& other);

// Why there is no file to compare an item in "Conflict" with: another item
// of its batch wanted the name, or the file that had it is gone.
NoticeWords noClashFileNotice(const MediaItem& item, const QString& plannedPath);

}  // namespace vlx
