#pragma once

#include "app/db/db_error.h"

#include <QFuture>
#include <QMap>
#include <QString>

namespace vlx {

class LibraryDatabase;

// The library broken down by the media facts stored on each file, for the
// statistics dashboard. Every table maps a column's value to a number; a
// NULL value is the key "Unknown", an empty text stays the empty key. Missing
// files count like present ones. The dashboard adds the episode and film
// tables of one column key by key.
using MediaCounts = QMap<QString, qint64>;
using MediaAverages = QMap<QString, double>;

enum class LibraryTable { Episodes, Films };

QFuture<DbResult<MediaCounts>> countByResolution(LibraryDatabase& database, LibraryTable table);
QFuture<DbResult<MediaCounts>> countByVideoCodec(LibraryDatabase& database, LibraryTable table);
QFuture<DbResult<MediaCounts>> countByAudioCodec(LibraryDatabase& database, LibraryTable table);
QFuture<DbResult<MediaCounts>> countByIntegrityStatus(LibraryDatabase& database, LibraryTable table);

// Bytes per resolution over episodes and films together (a missing size adds nothing).
QFuture<DbResult<MediaCounts>> bytesByResolution(LibraryDatabase& database);
// The mean quality score per resolution over the episodes and films that
// have a score; empty when none has.
QFuture<DbResult<MediaAverages>> averageScoreByResolution(LibraryDatabase& database);

// Orders a dashboard table's entries by value, largest first.
template <class Entry>
bool compareEntriesByValueDescending(const Entry& first, const Entry& second) {
    return second.second < first.second;
}

}  // namespace vlx
