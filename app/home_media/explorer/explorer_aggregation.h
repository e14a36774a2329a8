#pragma once

#include "app/db/queries/dashboard_rows.h"

#include <QString>

#include <array>
#include <vector>

namespace vlx {

// The five choices of the Library Explorer, which a saved view also keeps.
// Values outside the offered lists are allowed (a view read from a file only
// has to be made of plain tokens); each computation says what it does then.
struct ExplorerSettings {
    QString groupBy = QStringLiteral("resolution");
    QString metric = QStringLiteral("count");
    QString chartType = QStringLiteral("bar");
    QString contentFilter = QStringLiteral("all");
    QString searchQuery;

    bool operator==(const ExplorerSettings&) const = default;
};

// One offered value of a choice and its label.
struct ExplorerChoice {
    QString value;
    QString label;
};
const std::vector<ExplorerChoice>& explorerGroupChoices();
const std::vector<ExplorerChoice>& explorerMetricChoices();
const std::vector<ExplorerChoice>& explorerChartChoices();
const std::vector<ExplorerChoice>& explorerContentChoices();

// One slice or bar of the chart.
struct ExplorerRow {
    QString label;
    double value = 0;

    bool operator==(const ExplorerRow&) const = default;
};

// At most this many rows; the rest fold into one "Other (n)" row.
inline constexpr int kExplorerRowLimit = 20;

// The chart's colours, row i taking colour i modulo 20, for the bars, the
// slices and the legend alike.
// Colours as 0xRRGGBB (opaque); the screens make their colours of them.
const std::array<quint32, 20>& explorerPalette();
quint32 explorerColourOf(int row);

// The group label of one episode or film for a grouping ("Unknown" for a
// grouping outside the list; an empty label is turned into "Unknown" by the
// aggregation).
QString explorerGroupKey(const QString& groupBy, const DashboardEpisode& episode);
QString explorerGroupKey(const QString& groupBy, const DashboardFilm& film);

// Groups the episodes (unless the content is "movies") and then the films
// (unless it is "tv") that the name filter keeps, measures each group by the
// metric, drops groups whose value is not above 0, sorts largest first and
// folds everything past the 19th row into "Other (n)" when there are more
// than 20 groups. One pass per list, nothing kept between calls.
std::vector<ExplorerRow> aggregateExplorerRows(const ExplorerSettings& settings,
                                               const std::vector<DashboardEpisode>& episodes,
                                               const std::vector<DashboardFilm>& films);

// The value as the legend writes it: "12.5 GB", "700 MB", "4500 kbps", or a
// count ("1.5k", "999", "2.5").
QString formatExplorerValue(const QString& metric, double value);

// The sum of every row's value cut to a whole number toward zero.
qint64 explorerTotal(const std::vector<ExplorerRow>& rows);

// A pie slice's share of the whole in percent (0 when the whole is not above 0),
// and its label: the share without decimals and "%" from 5 % up, else nothing.
double explorerShareOf(const std::vector<ExplorerRow>& rows, int row);
QString explorerShareLabel(double sharePercent);

}  // namespace vlx
