#pragma once

#include "app/db/db_error.h"
#include "app/db/tables/library_media_items.h"

#include <QDateTime>
#include <QString>

#include <vector>

namespace vlx {

class LibraryDatabase;

// "Put back in TV Shows / Movies": the items' files become episode or film
// rows again (as they were before they moved, else as their names read,
// needing a match), with the audit entry "restore_from_home_videos" naming
// how many, in one transaction. Blocks on the database. Yields the number put back.
DbResult<int> putBackFromHomeMedia(LibraryDatabase& database, const std::vector<LibraryMediaItem>& items,
                                   const QDateTime& now);

// "Put back 3 files", "Put back 1 file".
QString putBackNoticeTitle(int count);
// "They are in TV Shows or Movies again, flagged "Needs match" until a name or
// a match sorts them out."
QString putBackNoticeText();

}  // namespace vlx
