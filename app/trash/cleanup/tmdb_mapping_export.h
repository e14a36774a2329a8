#pragma once

#include "app/base/result.h"
#include "app/identify/metadata/match_id_text.h"

#include <QByteArray>
#include <QDate>
#include <QString>

#include <vector>

namespace vlx {

class LibraryDatabase;

// The Cleanup page's "TMDB mapping" tab: the library's shows whose TheTVDB
// record has no TMDB id, saved as a CSV file that can be sent to TheTVDB.

// "vlx-tmdb-mapping-2026-03-01.csv" for the first of March 2026.
QString tmdbMappingExportFileName(const QDate& today);

// Byte-order mark, the header "tvdb_id,series_name,year,thetvdb_url", one
// line per show in the given order (the year empty when unknown, the texts
// through `safeCsvCell`), every line ended by CRLF.
QByteArray tmdbMappingCsv(const std::vector<SeriesWithoutTmdbEntry>& shows);

// Writes the file through `writeUserChosenFile`; on failure an existing file
// at `path` keeps its content. The error is a sentence for the notice.
Result<void> writeTmdbMappingExport(LibraryDatabase& database, const std::vector<SeriesWithoutTmdbEntry>& shows,
                                    const QString& path);

// The tab's header line: "<n> show(s) with no TMDB id on TheTVDB", the shows
// not checked yet when there are any, and a final ".".
QString tmdbMappingSummary(const SeriesWithoutTmdbList& list);
// What the tab says when no show lacks a TMDB id.
QString tmdbMappingEmptyText(const SeriesWithoutTmdbList& list);
// The title of the notice after a save: "Saved <n> show(s)".
QString tmdbMappingSavedTitle(std::size_t count);

}  // namespace vlx
