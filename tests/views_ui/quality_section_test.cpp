#include "app/core/clock.h"
#include "app/db/tables/library_roots_ignored_files.h"
#include "app/ui_kit/notices.h"
#include "app/views/dashboard/dashboard_memo.h"
#include "app/views/ui/dashboard/blocks/breakdown_chip.h"
#include "app/views/ui/dashboard/blocks/stat_tile.h"
#include "app/views/ui/dashboard/dashboard_card_builders.h"
#include "app/views/ui/dashboard/quality/verdict_bar.h"
#include "tests/catalog/test_database.h"
#include "tests/support/fixtures.h"
#include "tests/views_ui/section_host.h"

#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace vlx {
namespace {

DashboardEpisode episode(const QString& name, qint64 size, const QString& resolution) {
    DashboardEpisode row;
    row.fileName = name;
    row.setFilePath(QStringLiteral("/media/tv/") + name);
    row.fileSize = size;
    row.resolution = resolution;
    return row;
}

// The figures as the dashboard derives them from this summary and these rows.
DashboardFigures qualityFigures() {
    StatsSummary summary;
    summary.resolutionBreakdown.add(QStringLiteral("1080p"), 2);
    summary.resolutionBreakdown.add(QStringLiteral("Unknown"), 1);
    summary.qualityVerdictBreakdown.add(QStringLiteral("good"), 30);
    summary.qualityVerdictBreakdown.add(QStringLiteral("overCompressed"), 4);
    summary.qualityVerdictBreakdown.add(QStringLiteral("largerThanNeeded"), 6);
    summary.storageByResolution.add(QStringLiteral("1080p"), 600);
    summary.episodeTotalBytes = 1000;
    summary.audioChannelBreakdown.add(QStringLiteral("6"), 2);
    const auto episodes = std::make_shared<const std::vector<DashboardEpisode>>(std::vector<DashboardEpisode>{
        episode(QStringLiteral("Big.S01E01.mkv"), 10'737'418'241, QStringLiteral("1080p")),
        episode(QStringLiteral("Small.S01E02.mkv"), 10'737'418'240, QStringLiteral("1080p")),
        episode(QStringLiteral("Odd.S01E03.mkv"), 1'000, QString())});
    DashboardMemo memo;
    return dashboardFigures(summary, episodes, std::make_shared<const std::vector<DashboardFilm>>(), {}, memo);
}

QStringList chipTexts(const QWidget* section) {
    QStringList texts;
    for (const BreakdownChip* chip : section->findChildren<BreakdownChip*>()) texts << chip->textLabel()->text();
    return texts;
}

class MediaQualitySection : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        services.database = test::openTestDatabase(dir.filePath(QStringLiteral("appdata")));
        services.clock = &clock;
    }
    void TearDown() override { (void)closeLibraryDatabase(services.database); }

    QTemporaryDir dir;
    test::ManualClock clock;
    DashboardServices services;
};

TEST_F(MediaQualitySection, DrawsChipsAnalysisAndCandidatesAndOpensTheFilesBehindAChip) {
    test::SectionHost host(services, qualityFigures(), dashboardSectionBuilder(QStringLiteral("media_quality")));
    QWidget* section = host.draw();
    ASSERT_NE(section, nullptr);

    const QStringList chips = chipTexts(section);
    EXPECT_TRUE(chips.join(QLatin1Char('|')).contains(QStringLiteral("1080p")))
        << chips.join(QLatin1Char('|')).toStdString();
    for (const char* text :
         {"Quality analysis", "Verdict distribution", "Storage by resolution", "Codecs", "Transcode candidates",
          "1 files over 10 GB — could save space with AV1/HEVC", "Big.S01E01.mkv", "75% of analyzed"}) {
        EXPECT_TRUE(host.shows(QString::fromUtf8(text))) << text;
    }
    EXPECT_FALSE(host.shows(QStringLiteral("Small.S01E02.mkv"))) << "exactly 10 GiB is no candidate";
    EXPECT_FALSE(host.shows(QStringLiteral("Average quality score by resolution")));

    const VerdictBar* bar = section->findChild<VerdictBar*>();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->segments().at(1).share, std::nullopt);

    // The channel chips sit in the closed expander until it is opened.
    auto* details = host.button<QToolButton>(QStringLiteral("Audio && HDR details"));
    ASSERT_NE(details, nullptr);
    EXPECT_FALSE(details->isChecked());

    BreakdownChip* unknown = nullptr;
    for (BreakdownChip* chip : section->findChildren<BreakdownChip*>()) {
        if (chip->textLabel()->text().startsWith(QStringLiteral("Unknown"))) unknown = chip;
    }
    ASSERT_NE(unknown, nullptr);
    QTest::mouseClick(unknown, Qt::LeftButton);
    ASSERT_EQ(host.drillDowns.size(), 1u);
    EXPECT_EQ(host.drillDowns[0].label, QStringLiteral("Resolution: Unknown"));
}

TEST_F(MediaQualitySection, IgnoreRecordsTheFileOnceAndSaysSo) {
    test::SectionHost host(services, qualityFigures(), dashboardSectionBuilder(QStringLiteral("media_quality")));
    host.draw();
    auto* ignore = host.button<QPushButton>(QStringLiteral("Ignore"));
    ASSERT_NE(ignore, nullptr);

    ignore->click();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            for (const NoticeBar* bar : NoticeHost::of(host.view())->bars()) {
                if (bar->title() == QStringLiteral("Ignored: Big.S01E01.mkv")) return true;
            }
            return false;
        },
        5000));
    ignore->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return NoticeHost::of(host.view())->bars().size() >= 2; }, 5000));

    auto rows = services.database->run(
        [](DbSession& session) { return session.select<IgnoredFiles>("SELECT * FROM ignored_files"); });
    ASSERT_TRUE(rows.has_value());
    ASSERT_EQ(rows->size(), 1u);
    EXPECT_EQ(rows->front().filePath, QStringLiteral("/media/tv/Big.S01E01.mkv"));
    EXPECT_EQ(rows->front().reason, QStringLiteral("oversized"));
    EXPECT_EQ(rows->front().ignoredAt, clock.now());
}

TEST_F(MediaQualitySection, CollapsedShowsOnlyTheHeaderAndNoAnalysisWithoutVerdicts) {
    test::SectionHost collapsed(services, qualityFigures(), dashboardSectionBuilder(QStringLiteral("media_quality")));
    collapsed.setCollapsed(true);
    collapsed.draw();
    EXPECT_TRUE(chipTexts(collapsed.section()).isEmpty());
    EXPECT_FALSE(collapsed.shows(QStringLiteral("Codecs")));

    DashboardFigures unanalysed;
    unanalysed.summary.qualityVerdictBreakdown.add(QStringLiteral("unknown"), 9);
    test::SectionHost host(services, unanalysed, dashboardSectionBuilder(QStringLiteral("media_quality")));
    host.draw();
    EXPECT_TRUE(host.shows(QStringLiteral("Codecs"))) << "shown also without codecs";
    EXPECT_FALSE(host.shows(QStringLiteral("Quality analysis")));
    EXPECT_FALSE(host.shows(QStringLiteral("Transcode candidates")));
}

}  // namespace
}  // namespace vlx
