/*
 * Builds the texts of a show's page header from plain inputs: the folder line from episode paths,
 * the counts line from numbers, and the overview from the cached series row. The functions share
 * no state and can be called in any order; only the overview reads the database.
 */
#include "app/library/tvshows/show_page_header.h"

#include "app/core/formatters.h"
#include "app/db/tables/series_episode_caches.h"
#include "app/library/identify/folder_clues.h"

#include <algorithm>

namespace vlx {

namespace {

// Zero takes the plural too: 0 gives "0 episodes", 1 gives "1 episode".
QString counted(int count, const QString& noun) {
    return QStringLiteral("%1 ").arg(count) + noun + (count == 1 ? QString() : QStringLiteral("s"));
}

}  // namespace

ShowFolderLine showFolderLine(const QStringList& episodePaths) {
    ShowFolderLine line;
    for (const QString& path : episodePaths) {
        const QString folder = showRootFolder(path);
        // Paths that yield no root folder are left out, so a show can end up with no line at all.
        if (!folder.isEmpty() && !line.folders.contains(folder)) line.folders << folder;
    }
    // Sorting makes the folder shown first independent of the order of the episodes.
    std::sort(line.folders.begin(), line.folders.end());
    if (line.folders.isEmpty()) return line;
    line.text = line.folders.front();
    // Three folders A, B and C give "A  (+2 more)".
    if (line.folders.size() > 1) line.text += QStringLiteral("  (+%1 more)").arg(line.folders.size() - 1);
    line.copyText = line.folders.join(QLatin1Char('\n'));
    line.tooltip = line.copyText + QStringLiteral("\n\nClick to copy");
    line.copyLabel = line.folders.size() == 1 ? QStringLiteral("folder") : QStringLiteral("folders");
    return line;
}

QString showHeaderCountsText(int episodes, int seasons, qint64 totalBytes) {
    QString text = counted(episodes, QStringLiteral("episode")) + QStringLiteral(" · ") +
                   counted(seasons, QStringLiteral("season"));
    if (totalBytes >= 1) text += QStringLiteral(" · ") + formatByteCount(totalBytes);
    return text;
}

DbResult<std::optional<QString>> seriesOverview(DbSession& session, qint64 seriesTvdbId) {
    auto series = cachedSeriesById(session, seriesTvdbId);
    // A failed read stays an error, while a series that is not cached is a success without a
    // value.
    if (!series) return tl::make_unexpected(series.error());
    if (!*series) return std::optional<QString>();
    const QString overview = (*series)->overview.value_or(QString()).trimmed();
    return overview.isEmpty() ? std::optional<QString>() : std::optional<QString>(overview);
}

}  // namespace vlx
