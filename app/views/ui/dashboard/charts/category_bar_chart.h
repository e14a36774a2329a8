#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

#include <memory>
#include <optional>
#include <vector>

class QChart;

namespace vlx {

// One bar: the category name (under the bar and in its tooltip), the bar's
// height, and its colour; without a colour the bar takes the palette's accent.
struct BarEntry {
    QString label;
    double value = 0;
    std::optional<QColor> colour;

    bool operator==(const BarEntry&) const = default;
};

// What a CategoryBarChart shows. The bars are drawn left to right in the
// order given (the caller sorts them); at most `barLimit` are drawn and a note
// under the chart counts the rest. Without `topValue` the value axis reaches a
// little above the tallest shown bar; `axisTitle` stands above the value labels.
struct CategoryBarChartData {
    std::vector<BarEntry> entries;
    int barLimit = 0;
    std::optional<double> topValue;
    std::optional<QString> axisTitle;
};

// Vertical bars of labelled values with compact value labels ("1.5k"),
// slanted category labels, a tooltip per bar and an empty state ("No data
// yet"). One chart view lives as long as the widget; new data replaces the
// series in it, so a dashboard redraw does not rebuild the chart.
class CategoryBarChart : public QWidget {
public:
    explicit CategoryBarChart(QWidget* parent = nullptr);
    explicit CategoryBarChart(CategoryBarChartData data, QWidget* parent = nullptr);
    ~CategoryBarChart() override;

    void setData(CategoryBarChartData data);
    const CategoryBarChartData& data() const;

    // Data changes animate over 150 ms; tests and captures turn that off.
    void setAnimated(bool animated);

    // The chart that draws the bars and axes (hidden in the empty state).
    QChart* chart() const;
    // True while no bar is shown and only the empty text is.
    bool showsEmptyState() const;
    // The note of bars left out ("+ 6 more"), empty when every bar is drawn.
    QString leftOutNote() const;

private:
    struct Parts;
    void rebuild();
    void restyle();
    void fitBarWidth();

    std::unique_ptr<Parts> parts_;
};

}  // namespace vlx
