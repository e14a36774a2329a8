// The content timeline section drawn offscreen: its charts' series and axes,
// the drop-down choices and the file-date backfill with its notices.
#include "app/ui_kit/choice_controls.h"
#include "app/views/ui/dashboard/timeline/content_timeline_section.h"
#include "tests/views_ui/timeline_section_fixture.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <atomic>
#include <stdexcept>

namespace vlx {
namespace {

using namespace Qt::StringLiterals;

using test::axisLabels;
using test::barValues;

// Noon keeps the calendar day the same in zones less than twelve hours from UTC, so a row's day
// does not hang on the zone of the machine.
QDateTime utcNoon(int y, int m, int d) {
    return QDateTime(QDate(y, m, d), QTime(12, 0), Qt::UTC);
}

// Draws the timeline over five fixed rows. January 2024 holds two episodes (100 + 50 bytes) and
// one film (1000 bytes), April one episode and one film. The expected counts, bytes, peaks and
// axis steps in the tests are worked out from these rows, so a change here changes them too.
class TimelineSectionTest : public test::DashboardSectionTest {
protected:
    // The base set-up runs first, since it makes the window and services a draw needs. The figures
    // must be in place before the first draw.
    void SetUp() override {
        DashboardSectionTest::SetUp();
        std::vector<DashboardEpisode> episodes(3);
        episodes[0].addedAt = utcNoon(2024, 1, 5);
        episodes[0].fileSize = 100;
        episodes[1].addedAt = utcNoon(2024, 1, 20);
        episodes[1].fileSize = 50;
        // The April rows get no file size. They count as files but add nothing to the storage
        // chart, which expects 0 for that month.
        episodes[2].addedAt = utcNoon(2024, 4, 2);
        std::vector<DashboardFilm> films(2);
        films[0].addedAt = utcNoon(2024, 1, 9);
        films[0].fileSize = 1000;
        films[1].addedAt = utcNoon(2024, 4, 30);
        figures.episodes = std::make_shared<const std::vector<DashboardEpisode>>(std::move(episodes));
        figures.films = std::make_shared<const std::vector<DashboardFilm>>(std::move(films));
    }

    QWidget* drawTimeline() { return draw(buildContentTimelineSection); }

    // Picks the item whose data is `key`, not its shown text. A failed assertion leaves only this
    // helper, and the calling test runs on.
    void choose(const QString& box, const QString& key) {
        auto* combo = child<AppComboBox>(QStringLiteral("timelineChoice ") + box);
        ASSERT_NE(combo, nullptr);
        const int index = combo->findData(key);
        ASSERT_GE(index, 0);
        combo->setCurrentIndex(index);
        // Qt sends `activated` only when a user picks an item, not on setCurrentIndex, so the
        // signal is raised by hand to stand for the user's choice.
        combo->activated(index);
    }

    // Gives an empty string when the section or label is not there, so a comparison fails with a
    // readable message instead of a crash.
    QString subtitle() const {
        auto* label = child<QLabel>(QStringLiteral("timelineSubtitle"));
        return label ? label->text() : QString();
    }
};

TEST_F(TimelineSectionTest, ChartsStackTvUnderFilmsPerMonthWithAxesFromThePeak) {
    drawTimeline();
    // February and March have no rows and get no bar: the count is of months with content, not of
    // the span from January to April.
    EXPECT_EQ(subtitle(), QStringLiteral("Content distribution by Date indexed \u2014 2 months"));

    auto* files = child<QChartView>(QStringLiteral("timelineFilesChart"));
    ASSERT_NE(files, nullptr);
    EXPECT_EQ(barValues(files->chart(), QStringLiteral("TV episodes")), (std::vector<double>{2, 1}));
    EXPECT_EQ(barValues(files->chart(), QStringLiteral("Movies")), (std::vector<double>{1, 1}));
    // A peak of 3 files: whole steps of 1 up to 4.
    EXPECT_EQ(axisLabels(files->chart(), Qt::AlignLeft), (QStringList{u"0"_s, u"1"_s, u"2"_s, u"3"_s, u"4"_s}));
    EXPECT_EQ(axisLabels(files->chart(), Qt::AlignBottom), (QStringList{u"2024-01"_s, u"2024-04"_s}));
    EXPECT_EQ(files->chart()->animationOptions(), QChart::NoAnimation);

    auto* storage = child<QChartView>(QStringLiteral("timelineStorageChart"));
    ASSERT_NE(storage, nullptr);
    // January sums the two episodes, 100 + 50 = 150. The bars are stacked, so the axis below is
    // scaled to 150 + 1000, not to the taller of the two.
    EXPECT_EQ(barValues(storage->chart(), QStringLiteral("TV storage")), (std::vector<double>{150, 0}));
    EXPECT_EQ(barValues(storage->chart(), QStringLiteral("Movie storage")), (std::vector<double>{1000, 0}));
    const QStringList byteLabels = axisLabels(storage->chart(), Qt::AlignLeft);
    ASSERT_FALSE(byteLabels.isEmpty());
    EXPECT_EQ(byteLabels.size(), 7);  // a peak of 1150 bytes: steps of 200 up to 1200

    QStringList tiles;
    // Each tile holds its caption label first and its value label second. Joining them as
    // "caption=value" checks both texts and the order of the tiles in one comparison.
    for (QWidget* tile : section->findChildren<QWidget*>(QStringLiteral("timelineTile"))) {
        const auto labels = tile->findChildren<QLabel*>();
        tiles << labels.at(0)->text() + u"="_s + labels.at(1)->text();
    }
    // Total files is 3 episodes + 2 films, and the peak is January's 2 + 1.
    EXPECT_EQ(tiles,
              (QStringList{u"Time range=2024-01 \u2014 2024-04"_s, u"Total files=5"_s, u"Peak Month=3 files"_s}));
    // The backfill belongs to the file dates only.
    EXPECT_EQ(child<QPushButton>(QStringLiteral("timelineBackfillButton")), nullptr);
}

// The fixture's redraw callback only counts, so the test draws again itself after each choice.
// Every draw deletes the old section, which means a choice has to be kept outside the widgets to
// show up in the next one.
TEST_F(TimelineSectionTest, ChoicesRedrawTheSectionWithTheirFilter) {
    drawTimeline();
    choose(u"Content"_s, u"tv"_s);
    EXPECT_EQ(redraws, 1);
    drawTimeline();
    auto* files = child<QChartView>(QStringLiteral("timelineFilesChart"));
    ASSERT_NE(files, nullptr);
    EXPECT_EQ(barValues(files->chart(), QStringLiteral("TV episodes")), (std::vector<double>{2, 1}));
    // barValues gives an empty list when the chart has no set of that name, which tells a film
    // series left out from one drawn with zeros.
    EXPECT_TRUE(barValues(files->chart(), QStringLiteral("Movies")).empty());

    // The TV filter chosen before is still in force. All rows are from 2024, so they fall into a
    // single year.
    choose(u"Group by"_s, u"year"_s);
    drawTimeline();
    EXPECT_EQ(subtitle(), QStringLiteral("Content distribution by Date indexed \u2014 1 years"));

    // No row has a creation date yet: the empty message and the backfill.
    choose(u"Date source"_s, u"created"_s);
    drawTimeline();
    EXPECT_TRUE(subtitle().startsWith(u"No date created values yet"_s));
    EXPECT_EQ(child<QChartView>(QStringLiteral("timelineFilesChart")), nullptr);
    EXPECT_EQ(child<QPushButton>(QStringLiteral("timelineBackfillButton")), nullptr);  // no backfill hook
}

TEST_F(TimelineSectionTest, BackfillShowsHowManyRowsItUpdated) {
    // Atomic because the hook is run through the background runner while the test reads and
    // changes these values on its own thread.
    std::atomic<int> calls = 0;
    std::atomic<int> answer = 12;
    services.backfillFileDates = [&](std::stop_token) {
        ++calls;
        return answer.load();
    };
    drawTimeline();
    choose(u"Date source"_s, u"modified"_s);
    drawTimeline();
    auto* button = child<QPushButton>(QStringLiteral("timelineBackfillButton"));
    ASSERT_NE(button, nullptr);
    button->click();
    // qWaitFor keeps handling events while it waits, so a result handed back to the window's
    // thread can arrive. It gives up after five seconds.
    ASSERT_TRUE(QTest::qWaitFor([&] { return noticeTitles().contains(u"Updated 12 items with file dates"_s); }, 5000));
    EXPECT_EQ(noticeSeverity(u"Updated 12 items with file dates"_s), NoticeSeverity::Success);

    // The hook reads `answer` when it is called, so the second run returns 0 without a new hook.
    // Zero rows is worded and graded differently from a success.
    answer = 0;
    drawTimeline();
    child<QPushButton>(QStringLiteral("timelineBackfillButton"))->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return noticeTitles().contains(u"All items already have file dates"_s); }, 5000));
    EXPECT_EQ(noticeSeverity(u"All items already have file dates"_s), NoticeSeverity::Info);
    EXPECT_EQ(calls, 2);
}

TEST_F(TimelineSectionTest, ARunningBackfillCanBeCancelledAndAFailedOneSaysSo) {
    std::atomic<bool> started = false;
    // This run ends only when a stop is requested, which holds it open long enough to draw the
    // section in its running state.
    services.backfillFileDates = [&](std::stop_token stop) {
        started = true;
        while (!stop.stop_requested()) QThread::msleep(5);
        return 3;
    };
    drawTimeline();
    choose(u"Date source"_s, u"created"_s);
    drawTimeline();
    child<QPushButton>(QStringLiteral("timelineBackfillButton"))->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return started.load(); }, 5000));
    // The redraw replaces the section that started the run. The run goes on, and the new section
    // offers cancel in place of the start button.
    drawTimeline();
    auto* cancel = child<QPushButton>(QStringLiteral("timelineBackfillCancel"));
    ASSERT_NE(cancel, nullptr);
    EXPECT_EQ(child<QPushButton>(QStringLiteral("timelineBackfillButton")), nullptr);
    cancel->click();
    // A cancelled run still reports the rows it had updated: the 3 the hook returns after the
    // stop.
    ASSERT_TRUE(QTest::qWaitFor([&] { return noticeTitles().contains(u"Updated 3 items with file dates"_s); }, 5000));

    // The return type is spelled out because a lambda that only throws would be taken as returning
    // void, which does not fit a hook that gives an int. The hook is swapped only after the first
    // run's notice has appeared.
    services.backfillFileDates = [](std::stop_token) -> int { throw std::runtime_error("database is locked"); };
    // Capturing starts before the click, so the line written on failure is caught. The exception's
    // text is looked for in the log, while the notice carries a general title.
    test::LogCapture log;
    drawTimeline();
    child<QPushButton>(QStringLiteral("timelineBackfillButton"))->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return noticeTitles().contains(u"Couldn't backfill file dates"_s); }, 5000));
    EXPECT_TRUE(log.contains(u"StatsDashboardView: backfillFileDates \u2014 database is locked"_s));
}

}  // namespace
}  // namespace vlx
