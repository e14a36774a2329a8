/*
 * Draws labelled values as vertical bars in one chart view that lives as long as the widget, while
 * the series and axes in it are replaced with the data. setData stores the data and calls rebuild,
 * which picks the empty text or the chart, makes the bar sets and both axes, and then has restyle
 * colour them and fitBarWidth size the bars. Those two steps also run on their own, through the
 * restyle hook and when the plot area changes, so they work only from what Parts holds.
 */
#include "app/views/ui/dashboard/charts/category_bar_chart.h"

#include "app/ui_kit/kit_style.h"
#include "app/ui_kit/ui_scope.h"
#include "app/views/dashboard/cards/category_bar_values.h"

#include <QBarSet>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QCursor>
#include <QLabel>
#include <QStackedBarSeries>
#include <QToolTip>
#include <QVBoxLayout>

#include <algorithm>

namespace vlx {

// Qt Charts gives one colour per bar set, so bars are grouped into one set per
// colour and stacked: every position holds one bar's value in its own set and
// 0 in the others, which draws exactly one bar of the right colour there.
struct CategoryBarChart::Parts {
    // Kept whole, bars beyond the limit included: the note counts them, and the tooltips look
    // their entry up here by index.
    CategoryBarChartData data;
    QLabel* axisTitle = nullptr;
    QChartView* view = nullptr;
    QChart* chart = nullptr;
    QLabel* empty = nullptr;
    QLabel* note = nullptr;
    // Null in the empty state; otherwise the chart owns it, and it is gone after removeAllSeries.
    QStackedBarSeries* series = nullptr;
    // Each set with the colour it stands for. The series owns the sets; no colour means the
    // accent, which restyle looks up so that a palette change reaches those bars too.
    std::vector<std::pair<QBarSet*, std::optional<QColor>>> sets;
    // How many leading entries are drawn; 0 is the empty state.
    int shown = 0;
    bool animated = true;
};

namespace {

QLabel* chartText(QWidget* parent) {
    auto* label = plainLabel(QString(), parent);
    label->setWordWrap(true);
    return label;
}

}  // namespace

CategoryBarChart::CategoryBarChart(QWidget* parent) : CategoryBarChart(CategoryBarChartData{}, parent) {}

CategoryBarChart::CategoryBarChart(CategoryBarChartData data, QWidget* parent)
    : QWidget(parent), parts_(std::make_unique<Parts>()) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    parts_->axisTitle = chartText(this);
    parts_->chart = new QChart();
    parts_->chart->legend()->hide();
    parts_->chart->setBackgroundVisible(false);
    parts_->chart->setPlotAreaBackgroundVisible(false);
    parts_->chart->setBackgroundRoundness(0);
    parts_->chart->setMargins(QMargins(0, 0, 0, 0));
    parts_->chart->setAnimationDuration(150);
    parts_->chart->setAnimationOptions(QChart::SeriesAnimations);
    // The view takes ownership of the chart, which was made without a parent.
    parts_->view = new QChartView(parts_->chart, this);
    parts_->view->setRenderHint(QPainter::Antialiasing);
    parts_->view->setFrameShape(QFrame::NoFrame);
    parts_->view->setStyleSheet(QStringLiteral("background: transparent;"));
    parts_->empty = chartText(this);
    parts_->empty->setText(QStringLiteral("No data yet"));
    parts_->note = chartText(this);

    column->addWidget(parts_->axisTitle);
    column->addWidget(parts_->view, 1);
    column->addWidget(parts_->empty);
    column->addWidget(parts_->note);

    // Bar width is a share of the room per bar, so it has to be worked out again whenever the plot
    // area gets another size.
    connect(parts_->chart, &QChart::plotAreaChanged, this, [this] { fitBarWidth(); });
    new RestyleHook(this, [this] { restyle(); });
    // Comes last because rebuild writes to every label and to the chart made above.
    setData(std::move(data));
}

CategoryBarChart::~CategoryBarChart() = default;

const CategoryBarChartData& CategoryBarChart::data() const {
    return parts_->data;
}

QChart* CategoryBarChart::chart() const {
    return parts_->chart;
}

bool CategoryBarChart::showsEmptyState() const {
    return parts_->shown == 0;
}

// Asks isHidden, not isVisible: a note on a page that is not on screen is not visible, yet it
// still counts as shown here.
QString CategoryBarChart::leftOutNote() const {
    return parts_->note->isHidden() ? QString() : parts_->note->text();
}

void CategoryBarChart::setAnimated(bool animated) {
    parts_->animated = animated;
    parts_->chart->setAnimationOptions(animated ? QChart::SeriesAnimations : QChart::NoAnimation);
}

void CategoryBarChart::setData(CategoryBarChartData data) {
    parts_->data = std::move(data);
    rebuild();
}

void CategoryBarChart::rebuild() {
    Parts& p = *parts_;
    const std::vector<BarEntry>& entries = p.data.entries;
    p.shown = shownBarCount(static_cast<int>(entries.size()), p.data.barLimit);

    // This deletes the series together with its bar sets, so the pointers to them are dropped
    // right after.
    p.chart->removeAllSeries();
    p.series = nullptr;
    p.sets.clear();
    // removeAxis hands the axis back to the caller, which must delete it. The loop runs over the
    // list axes() returned, so removing an axis does not disturb it.
    for (QAbstractAxis* axis : p.chart->axes()) {
        p.chart->removeAxis(axis);
        delete axis;
    }

    const bool empty = p.shown == 0;
    p.empty->setVisible(empty);
    p.view->setVisible(!empty);
    p.axisTitle->setVisible(!empty && p.data.axisTitle.has_value());
    p.axisTitle->setText(p.data.axisTitle.value_or(QString()));
    // With 20 entries and 14 shown, the note is asked for 6.
    const QString note = empty ? QString() : leftOutBarsNote(static_cast<int>(entries.size()) - p.shown);
    p.note->setText(note);
    p.note->setVisible(!note.isEmpty());
    if (empty) return;

    p.series = new QStackedBarSeries();
    std::vector<double> values;
    // Only drawn bars count for the axis height, so a taller bar cut off by the limit does not
    // stretch it.
    for (int i = 0; i < p.shown; ++i) values.push_back(entries[i].value);
    // One set per distinct colour, in order of first appearance; entries without a colour share
    // one set. Values 5, 3, 4 in red, none, red give the sets 5, 0, 4 and 0, 3, 0.
    for (int i = 0; i < p.shown; ++i) {
        const std::optional<QColor>& colour = entries[i].colour;
        const bool known =
            std::any_of(p.sets.begin(), p.sets.end(), [&](const auto& set) { return set.second == colour; });
        if (known) continue;
        auto* set = new QBarSet(QString());
        for (int j = 0; j < p.shown; ++j) set->append(entries[j].colour == colour ? entries[j].value : 0.0);
        set->setBorderColor(Qt::transparent);
        // Each set has a value for every position, so the hovered index is also the entry's index.
        // The range check keeps an index that does not fit the present data from reading past the
        // entries.
        connect(set, &QBarSet::hovered, this, [this](bool status, int index) {
            if (!status || index < 0 || index >= parts_->shown) {
                QToolTip::hideText();
                return;
            }
            const BarEntry& bar = parts_->data.entries[index];
            // Centred needs rich text; the label is the caller's data and is escaped.
            const QString text =
                barTooltipText(bar.label, bar.value).toHtmlEscaped().replace(u'\n', QStringLiteral("<br>"));
            QToolTip::showText(QCursor::pos(), QStringLiteral("<div align=\"center\">%1</div>").arg(text),
                               parts_->view);
        });
        p.series->append(set);
        p.sets.emplace_back(set, colour);
    }
    p.chart->addSeries(p.series);

    auto* categories = new QCategoryAxis();
    categories->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    // Bars are centred on 0, 1, 2 and so on, so half a slot is added at either end: three bars
    // span -0.5 to 2.5. The start has to lie below the first label's position, 0.
    categories->setStartValue(-0.5);
    categories->setRange(-0.5, p.shown - 0.5);
    QStringList labels;
    for (int i = 0; i < p.shown; ++i) labels.push_back(cutCategoryLabel(entries[i].label));
    // QCategoryAxis ignores a label it already has, so two names that are equal once cut would
    // leave a bar without its label.
    labels = distinctAxisTexts(labels);
    for (int i = 0; i < p.shown; ++i) categories->append(labels[i], i);
    categories->setLabelsAngle(-45);
    categories->setGridLineVisible(false);
    categories->setLineVisible(false);
    p.chart->addAxis(categories, Qt::AlignBottom);
    // An axis can be attached only after both it and the series are in the chart.
    p.series->attachAxis(categories);

    const double top = barAxisTop(p.data.topValue, values);
    const std::vector<double> ticks = barAxisTicks(top);
    auto* valueAxis = new QCategoryAxis();
    valueAxis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    // Starts below 0 so that a tick at 0 can still be added; the range set next keeps the part
    // below 0 out of sight.
    valueAxis->setStartValue(-1);
    valueAxis->setRange(0, top);
    QStringList tickTexts;
    for (const double tick : ticks) tickTexts.push_back(compactAxisValue(tick));
    tickTexts = distinctAxisTexts(tickTexts);
    for (std::size_t i = 0; i < ticks.size(); ++i) valueAxis->append(tickTexts[static_cast<int>(i)], ticks[i]);
    valueAxis->setLineVisible(false);
    valueAxis->setMinorGridLineVisible(false);
    p.chart->addAxis(valueAxis, Qt::AlignLeft);
    p.series->attachAxis(valueAxis);

    // The new sets and axes have no colours or fonts of ours yet, and the plot area need not
    // change with new data, so neither step can be left to its signal.
    restyle();
    fitBarWidth();
}

void CategoryBarChart::restyle() {
    Parts& p = *parts_;
    const AppPalette palette = paletteOf(this);
    const ResponsiveScale scale = responsiveScaleOf(this);

    p.axisTitle->setFont(fontOfSize(scale.scaleByBlend(11)));
    setTextColour(p.axisTitle, palette.textSecondaryColor());
    p.axisTitle->setContentsMargins(0, 0, 0, px(scale.scaledSpacing(4)));
    p.empty->setFont(fontOfSize(scale.scaleByBlend(11)));
    setTextColour(p.empty, palette.textMutedColor());
    const int margin = px(scale.scaledSpacing(8));
    p.empty->setContentsMargins(margin, margin, margin, margin);
    QFont noteFont = fontOfSize(scale.scaleByBlend(10));
    noteFont.setItalic(true);
    p.note->setFont(noteFont);
    setTextColour(p.note, palette.textMutedColor());
    p.note->setContentsMargins(margin / 2, margin / 2, 0, 0);

    for (auto& [set, colour] : p.sets) set->setColor(colour.value_or(palette.accentColor()));

    QColor grid = palette.borderColor();
    grid.setAlphaF(0.4f);
    QPen gridPen(grid);
    gridPen.setWidthF(0.6);
    gridPen.setDashPattern({4, 3});
    const QFont axisFont = fontOfSize(scale.scaleByBlend(10));
    for (QAbstractAxis* axis : p.chart->axes()) {
        axis->setLabelsColor(palette.textMutedColor());
        axis->setLabelsFont(axisFont);
        axis->setGridLinePen(gridPen);
    }
    // The tooltip rule belongs here because showText is given this view, whose style sheet the
    // tooltip then takes.
    p.view->setStyleSheet(QStringLiteral("QChartView { background: transparent; }"
                                         "QToolTip { color: %1; background: %2; border: 1px solid %3; }")
                              .arg(cssColor(palette.textPrimaryColor()), cssColor(palette.subtleSurfaceColor()),
                                   cssColor(palette.strongBorderColor())));
}

// Turns a wanted width in pixels into the share of a slot that Qt Charts expects. A plot 400 wide
// with 8 bars has slots of 50, so a width of 20 becomes 0.4. The share is held between 0.05 and 1,
// so bars neither vanish nor overlap.
void CategoryBarChart::fitBarWidth() {
    Parts& p = *parts_;
    if (p.series == nullptr || p.shown == 0) return;
    const double slot = p.chart->plotArea().width() / p.shown;
    // Before the first layout the plot may have no width; plotAreaChanged calls again once it has.
    if (slot <= 0) return;
    const double width = responsiveScaleOf(this).scaleByWidth(barWidthFor(p.shown));
    p.series->setBarWidth(std::clamp(width / slot, 0.05, 1.0));
}

}  // namespace vlx
