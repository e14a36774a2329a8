#pragma once

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace vlx {

// The numbers and texts of a category bar chart, apart from its drawing.

// How many of `entryCount` bars a limit of `barLimit` lets through.
int shownBarCount(int entryCount, int barLimit);

// The top of the value axis: `topValue` when given, else the tallest of
// `shownValues` times 1.15 rounded up; never 0 or less (then 1). Values that
// are not finite are left out of the tallest.
double barAxisTop(std::optional<double> topValue, const std::vector<double>& shownValues);

// The value positions of the value axis's labels from 0 to `top`, at a round
// step that gives about five labels.
std::vector<double> barAxisTicks(double top);

// A value-axis label: "1.5k", "2.0M", "1.2B" by magnitude, else the value cut
// towards zero ("999").
QString compactAxisValue(double value);

// A category label under a bar: more than 14 characters become the first 12
// and "…".
QString cutCategoryLabel(const QString& label);

// The chart needs every axis text to differ; repeated texts get invisible
// zero-width suffixes so they still read the same.
QStringList distinctAxisTexts(const QStringList& texts);

// A bar's tooltip: the label, a line break, and the value (whole values
// without decimals, others with two).
QString barTooltipText(const QString& label, double value);

// The note under a chart that left bars out: "+ <n> more"; empty for none.
QString leftOutBarsNote(int leftOut);

// A bar's width before scaling: 16 for fewer than nine bars, else 10.
int barWidthFor(int shownBars);

}  // namespace vlx
