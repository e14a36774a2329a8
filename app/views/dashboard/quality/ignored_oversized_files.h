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

// Records that the user set an oversized file aside: a new `ignored_files`
// row with the reason "oversized" and the time of the click. A path that is
// already recorded is replaced by the new row (new id, later time), so a file
// has one row however often it is ignored.
DbResult<void> ignoreOversizedFile(DbSession& session, const QString& filePath, const QDateTime& ignoredAt);
QFuture<DbResult<void>> ignoreOversizedFile(LibraryDatabase& database, const QString& filePath,
                                            const QDateTime& ignoredAt);

}  // namespace vlx
