/*
 * Turns the episodes and films behind a dashboard figure into uniform list rows, and holds the
 * path, search and text helpers those rows need. `drillDownRowsFor` filters the request's lists
 * with its predicates and passes the survivors to `buildDrillDownRows`, which maps each one
 * through `rowOf`. The folder cut out there by `drillDownFolderOf` is what `folderIsWithin` later
 * compares, so the two must agree on how a root is written.
 */
#include "app/views/dashboard/drilldown/drill_down_rows.h"

#include "app/core/path_style.h"

namespace vlx {

namespace {

QString seasonEpisodeText(const std::optional<qint64>& season, const std::optional<qint64>& episode) {
    const auto padded = [](const std::optional<qint64>& number) {
        // Pads to at least two digits without cutting longer numbers: 5 gives "05", 123 gives
        // "123", and an absent number gives "00".
        return QStringLiteral("%1").arg(number.value_or(0), 2, 10, QLatin1Char('0'));
    };
    return QStringLiteral("S") + padded(season) + QStringLiteral("E") + padded(episode);
}

DrillDownRow rowOf(const DashboardEpisode& episode) {
    DrillDownRow row;
    row.fileName = episode.fileName;
    row.folder = drillDownFolderOf(episode.filePath());
    row.showName = episode.showName.value_or(QString());
    row.seasonEpisode = seasonEpisodeText(episode.season, episode.episode);
    row.season = episode.season;
    row.episode = episode.episode;
    row.resolution = episode.resolution.value_or(QString());
    row.codec = episode.videoCodec.value_or(QString());
    row.fileSize = episode.fileSize.value_or(0);
    row.addedAt = episode.addedAt;
    return row;
}

// `season`, `episode` and `seasonEpisode` stay unset for a film, and its title takes the place of
// the show name.
DrillDownRow rowOf(const DashboardFilm& film) {
    DrillDownRow row;
    row.fileName = film.fileName;
    row.folder = drillDownFolderOf(film.filePath());
    row.showName = film.title.value_or(QString());
    row.resolution = film.resolution.value_or(QString());
    row.codec = film.videoCodec.value_or(QString());
    row.fileSize = film.fileSize.value_or(0);
    row.addedAt = film.addedAt;
    return row;
}

}  // namespace

std::vector<DrillDownRow> buildDrillDownRows(const std::vector<DashboardEpisode>& episodes,
                                             const std::vector<DashboardFilm>& films) {
    std::vector<DrillDownRow> rows;
    rows.reserve(episodes.size() + films.size());
    for (const DashboardEpisode& episode : episodes) rows.push_back(rowOf(episode));
    for (const DashboardFilm& film : films) rows.push_back(rowOf(film));
    return rows;
}

std::vector<DrillDownRow> drillDownRowsFor(const DrillDownRequest& request) {
    std::vector<DashboardEpisode> episodes;
    // A null list pointer contributes no rows, just like an empty list.
    if (request.episodes) {
        for (const DashboardEpisode& episode : *request.episodes)
            if (!request.keepEpisode || request.keepEpisode(episode)) episodes.push_back(episode);
    }
    std::vector<DashboardFilm> films;
    if (request.films) {
        for (const DashboardFilm& film : *request.films)
            if (!request.keepFilm || request.keepFilm(film)) films.push_back(film);
    }
    return buildDrillDownRows(episodes, films);
}

QString drillDownTitle(const QString& label, qsizetype fileCount) {
    return QStringLiteral("%1 (%2 files)").arg(label).arg(fileCount);
}

QString drillDownFolderOf(const QString& filePath) {
    const PathStyle style = pathStyleOf(filePath);
    qsizetype cut = filePath.size() - 1;
    while (cut >= 0 && !isSeparatorIn(style, filePath.at(cut))) --cut;
    // Reached for a bare name and also for an empty path, where `cut` starts at -1.
    if (cut < 0) return QStringLiteral(".");
    // Separators before the name all belong to the cut ("/m//a.mkv" is in "/m").
    qsizetype end = cut;
    while (end > 0 && isSeparatorIn(style, filePath.at(end - 1))) --end;
    // For "/a.mkv", `cut` and `end` are both 0, so `left(end)` would be empty; `left(cut + 1)`
    // keeps the "/".
    if (end == 0) return filePath.left(cut + 1);  // the root, "/" or "\\"
    // In "D:\a.mkv" the separator is at 2, so `end` is 2 and `left(3)` keeps "D:\". In
    // "D:\TV\a.mkv" `end` is 5, which gives "D:\TV" without a trailing separator.
    const bool driveRoot = style == PathStyle::Windows && end == 2 && filePath.at(1) == QLatin1Char(':');
    return driveRoot ? filePath.left(3) : filePath.left(end);
}

bool folderIsWithin(const QString& folder, const QString& ancestor) {
    // The comparison is case-sensitive. An empty ancestor is refused because every string starts
    // with it.
    if (ancestor.isEmpty() || !folder.startsWith(ancestor)) return false;
    if (folder.size() == ancestor.size()) return true;
    const PathStyle style = pathStyleOf(folder);
    // The second test serves roots, which end in a separator themselves: for "/media" under "/",
    // the character at 1 is 'm', yet it lies beneath. For "/m/TV/Show 2" under "/m/TV/Show" both
    // tests fail, as the next character is a space.
    return isSeparatorIn(style, folder.at(ancestor.size())) || isSeparatorIn(style, ancestor.back());
}

bool rowMatchesQuery(const DrillDownRow& row, const QString& query) {
    const QString needle = query.toLower();
    return row.fileName.toLower().contains(needle) || row.showName.toLower().contains(needle) ||
           row.folder.toLower().contains(needle);
}

QString formatDrillDownSize(qint64 bytes) {
    constexpr qint64 kGiB = 1073741824;
    constexpr qint64 kMiB = 1048576;
    // The bounds are strict, so exactly 1073741824 bytes falls through to "1024 MB", while
    // 1610612736 gives "1.5 GB".
    if (bytes > kGiB) return QString::number(double(bytes) / double(kGiB), 'f', 1) + QStringLiteral(" GB");
    if (bytes > kMiB) return QString::number(double(bytes) / double(kMiB), 'f', 0) + QStringLiteral(" MB");
    return QString::number(double(bytes) / 1024.0, 'f', 0) + QStringLiteral(" KB");
}

QString formatDrillDownDate(const std::optional<QDateTime>& value) {
    if (!value || !value->isValid()) return {};
    return value->date().toString(QStringLiteral("yyyy-MM-dd"));
}

}  // namespace vlx
