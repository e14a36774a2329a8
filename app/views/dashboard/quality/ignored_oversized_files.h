#pragma once

#include "app/db/db_error.h"

#include <QDateTime>
#include <QFuture>
#include <QString>

namespace vlx {

class DbSession;
class LibraryDatabase;

// The reason "Ignore" on a transcode candidate records.
inline constexpr char kOversizedIgnoreReason[] = "oversized";

// Records that the user set an oversized file aside: one `ignored_files` row
// with the reason "oversized" and the time of the click. A file already
// recorded for that reason keeps its first row, so pressing "Ignore" again
// writes nothing. Yields whether a row was written.
DbResult<bool> ignoreOversizedFile(DbSession& session, const QString& filePath, const QDateTime& ignoredAt);
QFuture<DbResult<bool>> ignoreOversizedFile(LibraryDatabase& database, const QString& filePath,
                                            const QDateTime& ignoredAt);

}  // namespace vlx
