#pragma once

#include "app/db/queries/dashboard_rows.h"

#include <QDate>
#include <QString>

#include "app/base/result.h"

#include <vector>

namespace vlx {

class LibraryDatabase;

// The flat list of every episode and film file of the library, for a
// spreadsheet or another tool.
enum class LibraryListFormat { Csv, Json };

// "CSV" or "JSON".
QString libraryListFormatText(LibraryListFormat format);
// "vlx-library-list-2025-01-31.csv" (or ".json").
QString libraryListFileName(const QDate& today, LibraryListFormat format);

// The text of the file: byte-order mark, header, one line per episode and then per film, each of
// nine fields and ended by CRLF; texts made safe for spreadsheet cells, absent
// values empty.
QString libraryListCsv(const std::vector<DashboardEpisode>& episodes, const std::vector<DashboardFilm>& films);
// The text of the file: an array of one object per episode and then per film, indented by two;
// absent values are null.
QString libraryListJson(const std::vector<DashboardEpisode>& episodes, const std::vector<DashboardFilm>& films);

// Builds the list, writes it to `path` through `writeUserChosenFile` (whole
// or not at all) and logs the result. Yields the number of items written, or
// the error's text.
Result<qsizetype> exportLibraryList(LibraryDatabase& database, const std::vector<DashboardEpisode>& episodes,
                                    const std::vector<DashboardFilm>& films, LibraryListFormat format,
                                    const QString& path);

}  // namespace vlx
