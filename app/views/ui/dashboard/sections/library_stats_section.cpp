/*
 * Draws the library figures as a collapsible header followed by two rows of tiles, counts and
 * storage first, subtitle coverage second. The numbers are read from the context's `figures` while
 * the widgets are built, so the tiles keep the values of that drawing. Each tile gets a click
 * action from drillDown(), which packs the rows behind its number into a request and hands it to
 * the context's `openDrillDown`.
 */
#include "app/views/ui/dashboard/sections/library_stats_section.h"

#include "app/ui_kit/basic_controls.h"
#include "app/views/dashboard/dashboard_format.h"
#include "app/views/ui/dashboard/blocks/collapsible_section_header.h"
#include "app/views/ui/dashboard/blocks/stat_tile.h"
#include "app/views/ui/dashboard/dashboard_section_context.h"

#include <QVBoxLayout>

namespace vlx {

using dashboard::StatTile;
using dashboard::statTileRow;

namespace {

// A total below one returns `none`, which also keeps the division away from zero. The share is
// rounded to a whole percent: 45 of 60 gives "75% coverage", while 299 of 300 already reads "100%
// coverage".
QString coverage(qint64 withSubtitles, qint64 total, const QString& none) {
    if (total < 1) return none;
    const double percent = static_cast<double>(withSubtitles) / static_cast<double>(total) * 100.0;
    return QString::number(percent, 'f', 0) + QStringLiteral("% coverage");
}

// A tap action over the rows of the moment the section was drawn.
std::function<void()> drillDown(const DashboardSectionContext& context, const QString& title, bool episodes, bool films,
                                bool withSubtitlesOnly) {
    DrillDownRequest request;
    request.label = title;
    if (episodes) request.episodes = context.figures.episodes;
    if (films) request.films = context.figures.films;
    // Both filters are set whichever kind of row was asked for, so this flag combines freely with
    // `episodes` and `films`.
    if (withSubtitlesOnly) {
        request.keepEpisode = [](const DashboardEpisode& row) { return row.hasSubtitle; };
        request.keepFilm = [](const DashboardFilm& row) { return row.hasSubtitle; };
    }
    // The callback and the request are captured by value, because the tap comes after the context
    // reference has gone out of use. An unset `openDrillDown` makes the tap do nothing.
    return [open = context.openDrillDown, request] {
        if (open) open(request);
    };
}

}  // namespace

QWidget* buildLibraryStatsSection(DashboardSectionContext& context) {
    const DashboardFigures& f = context.figures;
    auto* section = new QWidget;
    auto* column = new QVBoxLayout(section);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(new CollapsibleSectionHeader(context, QStringLiteral("library_stats"),
                                                   appIcon(QStringLiteral("media")), QStringLiteral("Library stats"),
                                                   formatDashboardBytes(f.totalBytes) + QStringLiteral(" across ") +
                                                       QString::number(f.fileCount) + QStringLiteral(" files"),
                                                   std::nullopt, true));
    // The header is already in the column, so a collapsed section can still be opened again.
    // Without the callback the section counts as expanded.
    if (context.isSectionCollapsed && context.isSectionCollapsed(QStringLiteral("library_stats"))) return section;

    const QIcon subtitles = appIcon(QStringLiteral("subtitles"));
    column->addWidget(statTileRow({
        new StatTile({QStringLiteral("TV episodes"), QString::number(f.episodeCount),
                      formatDashboardBytes(f.episodeBytes),
                      drillDown(context, QStringLiteral("TV episodes"), true, false, false),
                      appIcon(QStringLiteral("tv")), std::nullopt, f.fileCountTrend}),
        new StatTile({QStringLiteral("Movies"), QString::number(f.filmCount), formatDashboardBytes(f.filmBytes),
                      drillDown(context, QStringLiteral("Movies"), false, true, false),
                      appIcon(QStringLiteral("movie"))}),
        new StatTile({QStringLiteral("Total storage"), formatDashboardBytes(f.totalBytes),
                      QString::number(f.fileCount) + QStringLiteral(" files"),
                      drillDown(context, QStringLiteral("All files"), true, true, false),
                      appIcon(QStringLiteral("folder")), std::nullopt, f.sizeTrend}),
    }));
    // The value is a pair such as "45 / 60" with the percentage below it. The tap opens the files
    // behind the first number, those that have subtitles.
    column->addWidget(statTileRow({
        new StatTile({QStringLiteral("TV with subs"),
                      QString::number(f.episodeSubtitleCount) + QStringLiteral(" / ") + QString::number(f.episodeCount),
                      coverage(f.episodeSubtitleCount, f.episodeCount, QStringLiteral("No episodes")),
                      drillDown(context, QStringLiteral("TV with Subtitles"), true, false, true), subtitles}),
        new StatTile({QStringLiteral("Movies with subs"),
                      QString::number(f.filmSubtitleCount) + QStringLiteral(" / ") + QString::number(f.filmCount),
                      coverage(f.filmSubtitleCount, f.filmCount, QStringLiteral("No movies")),
                      drillDown(context, QStringLiteral("Movies with Subtitles"), false, true, true), subtitles}),
    }));
    return section;
}

}  // namespace vlx
