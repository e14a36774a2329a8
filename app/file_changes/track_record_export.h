#pragma once

// Saving the Track Record entries a screen shows to a file the user chose,
// as CSV for spreadsheets or as JSON.

#include "app/db/tables/track_record_audit_log.h"

#include <QByteArray>
#include <QDate>
#include <QString>

#include "app/base/result.h"

#include <vector>

namespace vlx {

class LibraryDatabase;

enum class TrackRecordExportFormat { Csv, Json };

// "vlx-track-record-2026-03-01.csv" for the first of March 2026.
QString trackRecordExportFileName(const QDate& today, TrackRecordExportFormat format);

// A text made safe for a spreadsheet cell: a leading "=", "+", "-", "@", tab
// or carriage return, which a spreadsheet would run as a formula, gets "'" in
// front; a text with a comma, a double quote or a line break is quoted with
// its double quotes doubled.
QString safeCsvCell(const QString& text);

// The CSV file: byte-order mark, header, one line per entry in the given
// order, every line ended by CRLF. `details` and `batchId` are left out.
QByteArray trackRecordCsv(const std::vector<TrackRecordEntry>& entries);
// The JSON file: an array of the entries in their JSON form, indented by two.
QByteArray trackRecordJson(const std::vector<TrackRecordEntry>& entries);

// Writes the file through `writeUserChosenFile`: the new content takes the
// name only once it is whole and on disk, on failure an existing file at
// `path` keeps its content, and the start after a kill sweeps the folder of
// its temporary file. The error is a sentence for the notice.
Result<void> writeTrackRecordExport(LibraryDatabase& database, const std::vector<TrackRecordEntry>& entries,
                                    const QString& path, TrackRecordExportFormat format);

// The title of the notice after a successful export ("Exported 1 entry").
QString trackRecordExportedTitle(qsizetype count);

}  // namespace vlx
