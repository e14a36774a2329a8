#pragma once

#include "app/base/result.h"

#include <QByteArray>
#include <QString>

namespace vlx {

// The copy in standard pages being written beside the database file.
QString repagingTempPath(const QString& databaseFile);

// Removes what a move to standard pages that was cut off left: the copy and
// its companions. The database file itself is never touched. The caller holds
// the folder lock, so it is no other copy's work.
void removeRepagingLeftovers(const QString& databaseFile);

// Moves a file in legacy pages to standard pages: its log is copied back and
// its connection closed, a copy in standard pages is written beside it with
// the same schema version, checked (it opens in standard pages, holds the same
// tables with the same row counts and passes the integrity check) and synced,
// and only then takes the file's name, in one rename. Any failure leaves the
// file as it was, in its legacy pages; the error says why.
Result<void> moveToStandardPages(const QString& databaseFile, const QByteArray& keyHex);

}  // namespace vlx
