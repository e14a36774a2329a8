#pragma once

#include "app/catalog/scan/media_probe.h"
#include "app/db/db_session.h"

#include <QString>

#include <functional>
#include <optional>
#include <vector>

#include "app/base/result.h"

namespace vlx {

class LibraryDatabase;

// What is known of one of the two files of a version conflict: the probe's
// report (empty when the file could not be probed) and its size.
struct ComparedFile {
    MediaQualityReport quality;
    std::optional<qint64> sizeBytes;
};

// The score two versions are weighed by: codec, picture height, HDR and the
// quality verdict. A report without a height (read from the library) has no
// height part.
double versionScore(const ComparedFile& file);

enum class VersionVerdict { thisBetter, existingBetter, similar };
VersionVerdict versionVerdict(double thisScore, double existingScore);
// "This file is better quality", "Existing file is better quality",
// "Files are similar quality".
QString versionVerdictText(VersionVerdict verdict);

// One row of the comparison table; an unknown value reads "?".
struct VersionComparisonRow {
    QString label;
    QString thisValue;
    QString existingValue;
};
// Resolution, Codec, Bitrate, Audio, Size and Score of both files.
std::vector<VersionComparisonRow> versionComparisonRows(const ComparedFile& thisFile, const ComparedFile& existing);

// The facts the library keeps of the episode or film stored under exactly this
// path (the episode first; a film when the episode is missing or was never
// probed); nothing when neither row has a video codec.
DbResult<std::optional<ComparedFile>> libraryQualityFacts(DbSession& session, const QString& path);

// Both files of a conflict, once compared.
struct VersionComparison {
    ComparedFile thisFile;
    ComparedFile existing;
};

// How one file is probed: its report and size, or why it could not be probed.
using VersionProbe = std::function<Result<ComparedFile>(const QString& path)>;
// The library's facts of a path (see libraryQualityFacts), or an error text.
using LibraryFactsLookup = std::function<Result<std::optional<ComparedFile>>(const QString& path)>;

// Probes the item's file and the existing file at the same time (blocks the
// calling worker until both are done). A file that cannot be probed counts as
// an empty report; when that is the existing file, the library's facts of its
// path stand in for it (an offline drive still has its rows). A failed
// library read is an error.
Result<VersionComparison> compareVersionFiles(const QString& thisPath, const QString& existingPath,
                                                             const VersionProbe& probe,
                                                             const LibraryFactsLookup& libraryFacts);

// The probe of the comparison: `MediaProbe::scoreFile` and the file's size.
VersionProbe versionProbeOf(MediaProbe& probe);
// The library facts read through the database's worker.
LibraryFactsLookup libraryFactsOf(LibraryDatabase& database);

}  // namespace vlx
