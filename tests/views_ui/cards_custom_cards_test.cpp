/*
 * Builds custom dashboard cards from a type name and a JSON config and reads the results back from
 * the widgets by object name. The Dashboard fixture fills known figures; its build method passes
 * the config and the shared context to buildCustomCard and hangs the card under the view, which
 * then owns it. Tests change figures or services and build again to stand for a redraw. The memo
 * stays the same across these builds, and a chart can outlast the card it was first shown in.
 */
#include "app/naming/compliance/compliance_state.h"
#include "app/ui_kit/elided_label.h"
#include "app/views/dashboard/dashboard_memo.h"
#include "app/views/dashboard/dashboard_services.h"
#include "app/views/ui/dashboard/cards/custom_cards.h"
#include "app/views/ui/dashboard/charts/category_bar_chart.h"
#include "app/views/ui/dashboard/dashboard_card_builders.h"

#include <QBarSet>
#include <QChart>
#include <QCoreApplication>
#include <QLabel>
#include <QStackedBarSeries>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace vlx {
namespace {

using json = nlohmann::ordered_json;

QString labelText(QWidget* card, const char* name) {
    auto* label = card->findChild<QLabel*>(QString::fromUtf8(name));
    return label ? label->text() : QStringLiteral("<none>");
}

QStringList labelTexts(QWidget* card, const char* name) {
    QStringList texts;
    for (QLabel* label : card->findChildren<QLabel*>(QString::fromUtf8(name))) {
        // Lines that may be cut to fit are read whole.
        auto* elided = qobject_cast<ElidedLabel*>(label);
        texts.push_back(elided ? elided->fullText() : label->text());
    }
    return texts;
}

DashboardFilm film(const QString& name, qint64 size) {
    DashboardFilm row;
    row.fileName = name;
    row.fileSize = size;
    return row;
}

// A dashboard with a summary, a film list and a view that owns the built cards.
struct Dashboard {
    // These come ahead of the context, which is built from them and sees later changes to the
    // figures. Members are destroyed in reverse order, so the view deletes its cards while the
    // services, figures and states still exist.
    DashboardServices services;
    DashboardFigures figures;
    DashboardSectionStates states;
    QWidget view;
    DashboardMemo memo;
    DashboardSectionContext context{services, figures, states, &view, {}, {}, [] {}, {}, &memo};

    Dashboard() {
        figures.summary.episodeCount = 70;
        figures.summary.movieCount = 30;
        // This is 1.5 times 1024 cubed, so the size card can expect exactly 1.5 GB; the episodes
        // are given no bytes.
        figures.summary.movieTotalBytes = 1'610'612'736;
        std::vector<DashboardFilm> films;
        // Sizes rise with the number, so film30 at 30,000 bytes is the largest and the order of a
        // top list is known.
        for (int i = 1; i <= 30; ++i) films.push_back(film(QStringLiteral("film%1.mkv").arg(i), i * 1000));
        figures.films = std::make_shared<const std::vector<DashboardFilm>>(std::move(films));
    }

    // Cards share one id unless a test gives another, so repeated builds stand for the same card.
    QWidget* build(const QString& type, json config, const QString& id = QStringLiteral("card_1")) {
        QWidget* card = buildCustomCard(DashboardCard{id, type, std::move(config)}, context);
        if (card) card->setParent(&view);
        return card;
    }
};

TEST(CustomCards, StatCardTitlesFromItsCatalogueOrItsOwnTitle) {
    Dashboard dashboard;
    // An empty config falls back to the count of files: 70 episodes + 30 movies = 100.
    QWidget* plain = dashboard.build(QStringLiteral("stat"), json::object());
    EXPECT_EQ(labelText(plain, "cardTitle"), QStringLiteral("Total files"));
    EXPECT_EQ(labelText(plain, "cardCaption"), QStringLiteral("Indexed episodes + movies"));
    EXPECT_EQ(labelText(plain, "statValue"), QStringLiteral("100"));
    EXPECT_EQ(labelText(plain, "statSubtitle"), QStringLiteral("Indexed episodes + movies"));

    QWidget* titled = dashboard.build(QStringLiteral("stat"), {{"title", "Library"}, {"statKind", "totalSize"}});
    EXPECT_EQ(labelText(titled, "cardTitle"), QStringLiteral("Library"));
    // With a title of its own, the card moves the catalogue name into the caption; without one,
    // the caption repeats the subtitle.
    EXPECT_EQ(labelText(titled, "cardCaption"), QStringLiteral("Total storage"));
    EXPECT_EQ(labelText(titled, "statValue"), QStringLiteral("1.5 GB"));
    EXPECT_EQ(labelText(titled, "statSubtitle"), QStringLiteral("Total on-disk size"));
}

TEST(CustomCards, ComplianceStatReadsTheLatestNamingCheck) {
    Dashboard dashboard;
    ComplianceState compliance;
    dashboard.services.compliance = &compliance;
    int redraws = 0;
    dashboard.context.redraw = [&redraws] { ++redraws; };
    EXPECT_EQ(labelText(dashboard.build(QStringLiteral("stat"), {{"statKind", "compliancePct"}}), "statSubtitle"),
              QStringLiteral("Run naming compliance first"));
    auto result = std::make_shared<ComplianceResult>();
    result->totalFiles = 8;
    result->compliantFiles = 6;
    compliance.set(result);
    // The view draws again when a new result arrives.
    ASSERT_TRUE(QTest::qWaitFor([&] { return redraws > 0; }, 5000));
    // 6 of 8 files comply, which gives 75.0%. The card is built again because the first was made
    // before the result came.
    EXPECT_EQ(labelText(dashboard.build(QStringLiteral("stat"), {{"statKind", "compliancePct"}}), "statValue"),
              QStringLiteral("75.0%"));
}

TEST(CustomCards, TopListCaptionCarriesTheClampedRowCount) {
    Dashboard dashboard;
    // The count is held between 1 and 20: 0 becomes 1 and 50 becomes 20, although there are 30
    // films to list.
    QWidget* one = dashboard.build(QStringLiteral("topN"), {{"n", 0}});
    EXPECT_EQ(labelText(one, "cardCaption"), QStringLiteral("Top 1 · Largest files"));
    EXPECT_EQ(labelTexts(one, "topListTitle"), QStringList{QStringLiteral("film30.mkv")});

    QWidget* many = dashboard.build(QStringLiteral("topN"), {{"n", 50}, {"title", "Biggest"}});
    EXPECT_EQ(labelText(many, "cardTitle"), QStringLiteral("Biggest"));
    EXPECT_EQ(labelText(many, "cardCaption"), QStringLiteral("Top 20 · Largest files"));
    EXPECT_EQ(labelTexts(many, "topListTitle").size(), 20);

    // A fraction is cut, not rounded: 7.9 gives 7 rows.
    QWidget* fractional = dashboard.build(QStringLiteral("topN"), {{"n", 7.9}, {"source", "mostRecentMovies"}});
    EXPECT_EQ(labelText(fractional, "cardCaption"), QStringLiteral("Top 7 · Newest movies"));
    EXPECT_EQ(labelTexts(fractional, "topListTitle").size(), 7);

    QWidget* unknown = dashboard.build(QStringLiteral("topN"), {{"source", "smallestFiles"}});
    EXPECT_EQ(labelText(unknown, "cardEmpty"), QStringLiteral("No data available"));
}

TEST(CustomCards, TopListFollowsANewFilmList) {
    Dashboard dashboard;
    EXPECT_EQ(labelTexts(dashboard.build(QStringLiteral("topN"), {{"n", 1}}), "topListTitle"),
              QStringList{QStringLiteral("film30.mkv")});
    // The list is replaced, not edited. The id and config stay as before, so rows kept from the
    // earlier build would show film30 here.
    dashboard.figures.films = std::make_shared<const std::vector<DashboardFilm>>(
        std::vector<DashboardFilm>{film(QStringLiteral("huge.mkv"), 1'000'000)});
    EXPECT_EQ(labelTexts(dashboard.build(QStringLiteral("topN"), {{"n", 1}}), "topListTitle"),
              QStringList{QStringLiteral("huge.mkv")});
}

TEST(CustomCards, ChartCardDrawsTheTwelveLargestOrItsEmptyText) {
    Dashboard dashboard;
    for (int i = 1; i <= 15; ++i) dashboard.figures.summary.resolutionBreakdown.add(QStringLiteral("r%1").arg(i), i);
    QWidget* card = dashboard.build(QStringLiteral("chart"), json::object());
    EXPECT_EQ(labelText(card, "cardTitle"), QStringLiteral("Resolution breakdown"));
    EXPECT_EQ(labelText(card, "cardCaption"), QStringLiteral("Bar chart · Resolution breakdown"));
    auto* chart = card->findChild<CategoryBarChart*>();
    ASSERT_NE(chart, nullptr);
    // Of 15 entries counted 1 to 15, the twelve largest are r15 down to r4.
    ASSERT_EQ(chart->data().entries.size(), 12u);
    EXPECT_EQ(chart->data().entries.front(), (BarEntry{QStringLiteral("r15"), 15, std::nullopt}));
    EXPECT_EQ(chart->data().topValue, std::optional<double>(17.0));

    Dashboard empty;
    // An entry counted 0 leaves nothing to draw, so the empty state shows although the breakdown
    // has an entry.
    empty.figures.summary.codecBreakdown.add(QStringLiteral("h264"), 0);
    auto* none = empty.build(QStringLiteral("chart"), {{"source", "codec"}})->findChild<CategoryBarChart*>();
    ASSERT_NE(none, nullptr);
    EXPECT_TRUE(none->showsEmptyState());
}

TEST(CustomCards, ChartCardKeepsItsChartAcrossRedrawsButNeverSharesIt) {
    Dashboard dashboard;
    dashboard.figures.summary.codecBreakdown.add(QStringLiteral("h264"), 4);
    QWidget* first = dashboard.build(QStringLiteral("chart"), {{"source", "codec"}});
    // The id and config are the same and no events run in between, so both cards belong to one
    // drawing. Each needs its own chart, because a widget can have only one parent.
    QWidget* twin = dashboard.build(QStringLiteral("chart"), {{"source", "codec"}});
    CategoryBarChart* firstChart = first->findChild<CategoryBarChart*>();
    CategoryBarChart* twinChart = twin->findChild<CategoryBarChart*>();
    ASSERT_NE(firstChart, nullptr);
    ASSERT_NE(twinChart, nullptr);
    EXPECT_NE(firstChart, twinChart);

    QCoreApplication::processEvents();  // the next redraw
    dashboard.figures.summary.codecBreakdown.add(QStringLiteral("hevc"), 9);
    QWidget* redrawn = dashboard.build(QStringLiteral("chart"), {{"source", "codec"}});
    // The chart has moved from the first card to the new one and taken the new data: hevc with 9
    // stands before h264 with 4.
    EXPECT_EQ(redrawn->findChild<CategoryBarChart*>(), firstChart);
    EXPECT_EQ(firstChart->data().entries.front().label, QStringLiteral("hevc"));
    // Deleting a widget deletes its children, so the chart survives only because it now belongs to
    // the redrawn card.
    delete first;
    EXPECT_EQ(redrawn->findChild<CategoryBarChart*>(), firstChart);
}

TEST(CustomCards, ChipCloudShowsChipsLargestFirstOrItsEmptyText) {
    Dashboard dashboard;
    // Added smallest first, so the order of the chips must come from the counts.
    dashboard.figures.summary.resolutionBreakdown.add(QStringLiteral("720p"), 12);
    dashboard.figures.summary.resolutionBreakdown.add(QStringLiteral("1080p"), 523);
    QWidget* card = dashboard.build(QStringLiteral("chipCloud"), json::object());
    EXPECT_EQ(labelText(card, "cardCaption"), QStringLiteral("Chip cloud · Resolutions"));
    EXPECT_EQ(labelTexts(card, "cloudChip"), (QStringList{QStringLiteral("1080p · 523"), QStringLiteral("720p · 12")}));

    QWidget* integrity = dashboard.build(QStringLiteral("chipCloud"), {{"source", "integrity"}});
    EXPECT_EQ(labelText(integrity, "cardEmpty"), QStringLiteral("No data yet"));
    EXPECT_EQ(labelText(integrity, "cardTitle"), QStringLiteral("integrity"));
}

TEST(CustomCards, UnknownTypeSaysItIsKeptForALaterBuild) {
    Dashboard dashboard;
    const DashboardCard stored{QStringLiteral("heat_1"), QStringLiteral("heatmap"), {{"cells", 7}}};
    const DashboardCard copy = stored;
    // Built without the helper, so that the very card held in stored can be compared with its copy
    // afterwards. The view must then be made the parent by hand.
    QWidget* card = buildCustomCard(stored, dashboard.context);
    card->setParent(&dashboard.view);
    EXPECT_EQ(labelText(card, "cardTitle"), QStringLiteral("<none>"));
    EXPECT_EQ(labelText(card, "cardCaption"), QStringLiteral("Unsupported card type \"heatmap\""));
    EXPECT_TRUE(labelText(card, "cardEmpty").startsWith(QStringLiteral("This card type is not registered")));
    EXPECT_EQ(stored, copy);
    // Types match exactly: "Stat" is not a stat card.
    EXPECT_EQ(labelText(dashboard.build(QStringLiteral("Stat"), json::object()), "cardCaption"),
              QStringLiteral("Unsupported card type \"Stat\""));
}

}  // namespace
}  // namespace vlx
