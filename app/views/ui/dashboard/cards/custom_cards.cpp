/*
 * Builds the widget of a custom dashboard card, with buildCustomCardOfType() choosing the builder
 * by the card's type string. The builders of known types read the catalogue id from the card, get
 * their data from the figure helpers, make a body and wrap it with customCardFrame(). What has to
 * survive a redraw lives in the context: charts and the compliance watcher in its states, computed
 * top lists in its memo.
 */
#include "app/views/ui/dashboard/cards/custom_cards.h"

#include "app/core/clock.h"
#include "app/naming/compliance/compliance_state.h"
#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/elided_label.h"
#include "app/ui_kit/kit_style.h"
#include "app/ui_kit/ui_scope.h"
#include "app/ui_kit/wrapping_row_layout.h"
#include "app/views/dashboard/cards/card_catalog.h"
#include "app/views/dashboard/cards/card_figures.h"
#include "app/views/dashboard/cards/top_list.h"
#include "app/views/dashboard/dashboard_format.h"
#include "app/views/dashboard/dashboard_memo.h"
#include "app/views/dashboard/dashboard_services.h"
#include "app/views/ui/dashboard/cards/custom_card_frame.h"
#include "app/views/ui/dashboard/cards/custom_card_states.h"
#include "app/views/ui/dashboard/charts/category_bar_chart.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <tuple>

namespace vlx {
namespace {

// The dashboard's own status colours, the same on every palette.
QColor figureToneColour(FigureTone tone, const AppPalette& palette) {
    // The status tones come in pairs, a pale shade for dark palettes and a deep one for light
    // palettes, so that the figure stands out from the surface.
    const bool dark = palette.isDark();
    switch (tone) {
        case FigureTone::Accent:
            return palette.accentColor();
        case FigureTone::Muted:
            return palette.textMutedColor();
        case FigureTone::Success:
            return dark ? QColor(134, 239, 172) : QColor(22, 101, 52);
        case FigureTone::Warning:
            return dark ? QColor(253, 224, 71) : QColor(133, 77, 14);
        case FigureTone::Error:
            return dark ? QColor(255, 176, 166) : QColor(150, 18, 18);
    }
    // Without a default label the compiler can warn about a tone that has no case. A value outside
    // the enum ends here as muted.
    return palette.textMutedColor();
}

// The card's own title when it has one, else the catalogue label of what it shows.
QString frameTitle(const DashboardCard& card, const QString& label) {
    const QString own = customCardTitle(card);
    return own.isEmpty() ? label : own;
}

// The note on an unsupported card carries the same object name, so a lookup by that name can find
// either.
QLabel* mutedNote(const QString& text) {
    QLabel* label = toneLabel(text, 12, TextTone::Muted);
    label->setObjectName(QStringLiteral("cardEmpty"));
    return label;
}

// Handed to statFigure() and computeTopList() as their size formatter. A missing size is passed on
// as nullopt, so its wording is left to formatDashboardBytes().
ByteSizeText dashboardByteText() {
    return [](std::optional<qint64> bytes) { return formatDashboardBytes(bytes); };
}

QWidget* topListBody(const std::vector<TopListRow>& rows) {
    // An empty list still gives a body, so the card keeps its frame and title.
    if (rows.empty()) return mutedNote(QStringLiteral("No data available"));
    auto* body = new QWidget();
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    for (const TopListRow& row : rows) {
        auto* entry = new QWidget(body);
        entry->setObjectName(QStringLiteral("topListRow"));
        auto* lines = new QVBoxLayout(entry);
        lines->setContentsMargins(0, 0, 0, 0);
        lines->setSpacing(1);
        // Both tuples must have the same type for the braced list to compile, hence 13.0 and 11.0:
        // a plain 13 beside 11.0 would be an int beside a double.
        for (const auto& [text, name, size, tone] : {std::tuple(row.title, "topListTitle", 13.0, TextTone::Primary),
                                                     std::tuple(row.detail, "topListDetail", 11.0, TextTone::Muted)}) {
            auto* line = new ElidedLabel(text, 2, entry);
            line->setObjectName(QString::fromUtf8(name));
            // The bindings refer into the loop's temporary list, so the hook captures copies of
            // size and tone that stay valid after the loop.
            new RestyleHook(line, [line, size = size, tone = tone] {
                const AppPalette palette = paletteOf(line);
                line->setFont(fontOfSize(responsiveScaleOf(line).scaleByBlend(size)));
                setTextColour(line, tone == TextTone::Primary ? palette.textPrimaryColor() : palette.textMutedColor());
            });
            lines->addWidget(line);
        }
        column->addWidget(entry);
    }
    return body;
}

QWidget* cloudChip(const CloudChip& chip) {
    QLabel* label = plainLabel(chip.text);
    label->setObjectName(QStringLiteral("cloudChip"));
    // The chip is captured by value because the hook outlives the reference passed in.
    new RestyleHook(label, [label, chip] {
        const AppPalette palette = paletteOf(label);
        const ResponsiveScale scale = responsiveScaleOf(label);
        QColor fill = palette.accentColor();
        fill.setAlphaF(static_cast<float>(chip.backgroundOpacity));
        QColor text = palette.textPrimaryColor();
        // The style sheet needs a definite colour, so an invalid text colour becomes white on dark
        // palettes and black on light ones.
        if (!text.isValid()) text = palette.isDark() ? Qt::white : Qt::black;
        label->setFont(fontOfSize(scale.scaleByBlend(chip.baseFontSize), 500));
        // The single arg() calls fill %3 to %5 in order: radius, vertical padding, horizontal
        // padding. At a scale of 1 that is 12, 4 and 10 pixels.
        label->setStyleSheet(
            QStringLiteral("QLabel { background: %1; color: %2; border-radius: %3px; padding: %4px %5px; }")
                .arg(cssColor(fill), cssColor(text))
                .arg(px(scale.scaledSpacing(12)))
                .arg(px(scale.scaledSpacing(4)))
                .arg(px(scale.scaledSpacing(10))));
    });
    return label;
}

}  // namespace

// Works without a compliance service too: the figure is then made from an absent overview.
QWidget* buildStatCard(const DashboardCard& card, DashboardSectionContext& context) {
    const QString kind = cardCatalogId(card);
    ComplianceState* compliance = context.services.compliance;
    // Subscribes only for the one kind that shows the naming-check result. Calling this on each
    // redraw is harmless, as watch() returns early once connected, and also for a null service or
    // an empty redraw function.
    if (kind == QLatin1String("compliancePct")) {
        context.states.get<ComplianceRedraw>(QStringLiteral("customCards.compliance"), context.view)
            .watch(compliance, context.redraw);
    }
    const StatFigure figure =
        statFigure(kind, context.figures, compliance ? compliance->overview() : std::nullopt, dashboardByteText());

    auto* body = new QWidget();
    auto* row = new QHBoxLayout(body);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    QLabel* value = plainLabel(figure.value, body);
    value->setObjectName(QStringLiteral("statValue"));
    new RestyleHook(value, [value, tone = figure.tone] {
        value->setFont(fontOfSize(responsiveScaleOf(value).scaleByBlend(30), 700));
        setTextColour(value, figureToneColour(tone, paletteOf(value)));
    });
    QLabel* subtitle = toneLabel(figure.subtitle, 12, TextTone::Muted, 400, body);
    subtitle->setObjectName(QStringLiteral("statSubtitle"));
    // Bottom alignment sets the small subtitle level with the foot of the large value, and its
    // stretch takes the spare width.
    row->addWidget(value, 0, Qt::AlignBottom);
    row->addWidget(subtitle, 1, Qt::AlignBottom);

    const QString label = catalogLabel(card.cardType, kind);
    const QString own = customCardTitle(card);
    // The caption depends on the title. A card with its own title shows the catalogue label as
    // caption; without one, the label moves up to be the title and the figure's subtitle becomes
    // the caption.
    return own.isEmpty() ? customCardFrame(body, label, figure.subtitle) : customCardFrame(body, own, label);
}

QWidget* buildTopListCard(const DashboardCard& card, DashboardSectionContext& context) {
    const QString source = cardCatalogId(card);
    const int n = topListRowCount(card);
    const DashboardFigures& figures = context.figures;
    // The time goes into the list only when `compute` runs, so a list taken from the memo keeps
    // the time it was computed with.
    const QDateTime now = context.services.clock ? context.services.clock->now() : QDateTime::currentDateTime();
    // Captures locals by reference, so it may run only during this call and must not be stored.
    // The memo key holds the source and the count, which keeps a top 5 and a top 10 of one source
    // apart.
    const std::function<std::vector<TopListRow>()> compute = [&] {
        return computeTopList(source, n, figures.episodes, figures.films, now, dashboardByteText());
    };
    // Each list sorts every library row: the view's memo keeps it until a row list changes.
    const std::vector<TopListRow> rows =
        context.memo ? context.memo->memoByLists(QStringLiteral("topN:%1:%2").arg(source).arg(n), figures.episodes,
                                                 figures.films, compute)
                     : compute();
    const QString label = catalogLabel(card.cardType, source);
    // With 5 rows the caption starts with "Top 5", whatever title the user gave.
    return customCardFrame(topListBody(rows), frameTitle(card, label), QStringLiteral("Top %1 · %2").arg(n).arg(label));
}

QWidget* buildChartCard(const DashboardCard& card, DashboardSectionContext& context) {
    const QString source = cardCatalogId(card);
    const std::vector<Breakdown::Entry> counts = chartCardBars(source, context.figures.summary);
    CategoryBarChartData data;
    data.barLimit = 12;
    // Taken from the full counts, just as `entries` receives all the bars; the limit of 12 is only
    // passed along to the chart.
    data.topValue = chartCardAxisTop(counts);
    for (const auto& [key, count] : counts) data.entries.push_back({key, static_cast<double>(count), std::nullopt});

    ChartCardCharts& charts = context.states.get<ChartCardCharts>(QStringLiteral("customCards.charts"), context.view);
    // Gives the chart kept under this card id, already detached from its previous card, or a new
    // one. A second card with the same id in one redraw gets a chart of its own.
    CategoryBarChart* chart = charts.take(card.id);
    // A reused chart still holds the bars of the previous redraw, so the data must be set each
    // time.
    chart->setData(std::move(data));
    const QString label = catalogLabel(card.cardType, source);
    return customCardFrame(chart, frameTitle(card, label), QStringLiteral("Bar chart · ") + label);
}

QWidget* buildChipCloudCard(const DashboardCard& card, DashboardSectionContext& context) {
    const QString source = cardCatalogId(card);
    const std::vector<CloudChip> chips = chipCloudChips(source, context.figures.summary);
    QWidget* body = nullptr;
    // No chips means a note instead of an empty flow layout, which would leave the card blank.
    if (chips.empty()) {
        body = mutedNote(QStringLiteral("No data yet"));
    } else {
        body = new QWidget();
        auto* flow = new WrappingRowLayout(body);
        flow->setContentsMargins(0, 0, 0, 0);
        // These gaps are fixed at 6, while each chip scales its own font and padding.
        flow->setItemSpacing(6);
        flow->setLineSpacing(6);
        for (const CloudChip& chip : chips) flow->addWidget(cloudChip(chip));
    }
    const QString label = catalogLabel(card.cardType, source);
    return customCardFrame(body, frameTitle(card, label), QStringLiteral("Chip cloud · ") + label);
}

// Takes no context because it shows only what the card itself carries. An untitled card gets no
// title line, and the caption names the type string as it was stored.
QWidget* buildUnsupportedCard(const DashboardCard& card) {
    QLabel* note = toneLabel(
        QStringLiteral("This card type is not registered in this build. It will be preserved in your layout and may "
                       "render after an upgrade."),
        11, TextTone::Muted);
    note->setObjectName(QStringLiteral("cardEmpty"));
    return customCardFrame(note, customCardTitle(card),
                           QStringLiteral("Unsupported card type \"%1\"").arg(card.cardType));
}

// The comparison is exact and case-sensitive: "topN" finds its builder, "topn" ends at the
// unsupported card. A new type needs a branch here before its cards show any data.
QWidget* buildCustomCardOfType(const DashboardCard& card, DashboardSectionContext& context) {
    if (card.cardType == QLatin1String("stat")) return buildStatCard(card, context);
    if (card.cardType == QLatin1String("topN")) return buildTopListCard(card, context);
    if (card.cardType == QLatin1String("chart")) return buildChartCard(card, context);
    if (card.cardType == QLatin1String("chipCloud")) return buildChipCloudCard(card, context);
    return buildUnsupportedCard(card);
}

}  // namespace vlx
