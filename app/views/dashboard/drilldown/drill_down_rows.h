#pragma once

#include "app/views/dashboard/drilldown/drill_down_request.h"

#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

namespace vlx {

// One file of the drill-down list, taken from its library row when the list
// opens; the list never changes the library.
struct DrillDownRow {
    QString fileName;
    QString folder;         // the directory part of the file path, in the path's own style
    QString showName;       // episode: show name; film: title
    QString seasonEpisode;  // "S01E05"; empty for films
    std::optional<qint64> season;
    std::optional<qint64> episode;
    QString resolution;
    QString codec;
    qint64 fileSize = 0;
    std::optional<QDateTime> addedAt;
};

// One row per episode and then one per film, in list order.
std::vector<DrillDownRow> buildDrillDownRows(const std::vector<DashboardEpisode>& episodes,
                                             const std::vector<DashboardFilm>& films);

// The rows of the request that its predicates keep (every row of a list
// whose predicate is empty).
std::vector<DrillDownRow> drillDownRowsFor(const DrillDownRequest& request);

// "<label> (<n> files)".
QString drillDownTitle(const QString& label, qsizetype fileCount);

// The directory part of a path, split by the path's own style: a POSIX name
// may hold "\", a Windows path separates with "\" or "/". "D:\TV\a.mkv" gives
// "D:\TV", "D:\a.mkv" gives "D:\", "/a.mkv" gives "/", a bare name gives ".".
QString drillDownFolderOf(const QString& filePath);

// Whether `folder` is `ancestor` or lies beneath it ("/m/TV/Show 2" does not
// lie beneath "/m/TV/Show").
bool folderIsWithin(const QString& folder, const QString& ancestor);

// Whether the file name, show name or folder contains the query, ignoring case.
bool rowMatchesQuery(const DrillDownRow& row, const QString& query);

// "0 KB", "1024 KB", "1024 MB", "1.5 GB".
QString formatDrillDownSize(qint64 bytes);
// "2024-03-07", or empty without a value.
QString formatDrillDownDate(const std::optional<QDateTime>& value);

}  // namespace vlx
