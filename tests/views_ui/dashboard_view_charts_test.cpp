// The charts of the dashboard's Activity page across redraws of the real
// view over a real encrypted library: a redraw over the same data keeps each
// chart object, new data or another choice makes that chart again.
#include "app/core/clock.h"
#include "app/core/settings_store.h"
#include "app/db/db_session.h"
#include "app/ui_kit/theme_state.h"
#include "app/ui_kit/ui_scope.h"
#include "app/views/dashboard/dashboard_services.h"
#include "app/views/dashboard/stats/stats_summary_refresher.h"
#include "app/views/dashboard/stats/stats_summary_state.h"
#include "app/views/dashboard/timeline/content_timeline.h"
#include "app/views/dashboard/timeline/timeline_state.h"
#include "app/views/ui/dashboard/stats_dashboard_view.h"
#include "tests/catalog/test_database.h"
#include "tests/views_ui/timeline_section_fixture.h"

#include <gtest/gtest.h>

#include <QChartView>
#include <QTimer>
#include <QDir>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>

namespace vlx {
namespace {

using namespace Qt::StringLiterals;

QByteArray utcSecondsText(int y, int m, int d) {
    return QByteArray::number(QDateTime(QDate(y, m, d), QTime(12, 0), Qt::UTC).toSecsSinceEpoch());
}

class DashboardViewChartsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        appData = dir.filePath(u"appdata"_s);
        QDir().mkpath(appData);
        database = test::openTestDatabase(appData);
        settings = std::make_unique<SettingsStore>(dir.filePath(u"settings.json"_s));
        refresher =
            std::make_unique<StatsSummaryRefresher>([this] { return database; }, SystemClock::instance(), appData);
        summary = std::make_unique<StatsSummaryState>(*refresher);
        snapshots = std::make_unique<StatsSnapshotsState>([this] { return database; });
    }
    void TearDown() override {
        view.reset();
        summary.reset();
        snapshots.reset();
        refresher.reset();
        (void)closeLibraryDatabase(database);
    }

    void exec(const QByteArray& sql, const std::vector<TableChange>& changes = {}) {
        const auto done = database->run([&](DbSession& session) { return session.execute(sql, {}, changes); });
        ASSERT_TRUE(done.has_value()) << done.error().message.toStdString();
    }

    // The Activity page over two episodes, a film with a release year and two daily snapshots.
    void openActivityPage() {
        exec(
            "INSERT INTO library_episodes (file_path, file_name, extension, added_at, file_created_at) VALUES "
            "('/l/a.mkv', 'a.mkv', 'mkv', " +
            utcSecondsText(2024, 6, 1) + ", " + utcSecondsText(2024, 2, 3) + "), ('/l/b.mkv', 'b.mkv', 'mkv', " +
            utcSecondsText(2024, 4, 9) + ", " + utcSecondsText(2024, 4, 9) + ")");
        exec(
            "INSERT INTO library_movies (file_path, file_name, extension, year, added_at) VALUES "
            "('/l/c.mkv', 'c.mkv', 'mkv', '1999', " +
            utcSecondsText(2024, 4, 20) + ")");
        exec(
            "INSERT INTO stats_snapshots (date, tv_file_count, movie_file_count, tv_total_size_bytes, "
            "movie_total_size_bytes) VALUES (" +
            utcSecondsText(2025, 3, 7) + ", 1, 1, 10, 20), (" + utcSecondsText(2025, 3, 8) + ", 2, 1, 30, 20)");
        DashboardServices services;
        services.database = database;
        services.settings = settings.get();
        services.clock = &SystemClock::instance();
        services.appDataFolder = appData;
        services.summary = summary.get();
        services.snapshots = snapshots.get();
        view = std::make_unique<StatsDashboardView>(std::move(services));
        view->selectDashboardPage(u"activity"_s);
        view->resize(1100, 900);
        view->show();
        ASSERT_TRUE(QTest::qWaitFor(
            [this] {
                return shownChart(u"timelineFilesChart"_s) != nullptr &&
                       shownChart(u"growthFileCountChart"_s) != nullptr &&
                       shownChart(u"growthFileDatesChart"_s) != nullptr &&
                       shownChart(u"growthReleaseYearsChart"_s) != nullptr;
            },
            10000));
    }

    // The chart of that name in what the view shows now (an earlier drawing
    // waits hidden for its deletion).
    QWidget* shownChart(const QString& name) const {
        for (QWidget* widget : view->findChildren<QWidget*>(name))
            if (widget->isVisibleTo(view.get())) return widget;
        return nullptr;
    }

    // Draws the view again and lets the previous drawing be deleted.
    void redrawAndSettle(const std::function<void()>& change) {
        bool redrawn = false;
        const auto connection =
            QObject::connect(view.get(), &StatsDashboardView::redrawn, view.get(), [&] { redrawn = true; });
        change();
        ASSERT_TRUE(QTest::qWaitFor([&] { return redrawn; }, 10000));
        QObject::disconnect(connection);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }

    QTemporaryDir dir;
    QString appData;
    std::shared_ptr<LibraryDatabase> database;
    std::unique_ptr<SettingsStore> settings;
    std::unique_ptr<StatsSummaryRefresher> refresher;
    std::unique_ptr<StatsSummaryState> summary;
    std::unique_ptr<StatsSnapshotsState> snapshots;
    std::unique_ptr<StatsDashboardView> view;
};

const QString kCharts[] = {u"timelineFilesChart"_s, u"timelineStorageChart"_s, u"growthFileCountChart"_s,
                           u"growthStorageChart"_s, u"growthFileDatesChart"_s, u"growthReleaseYearsChart"_s};

TEST_F(DashboardViewChartsTest, ARedrawOverTheSameDataKeepsEveryChartAndShowsIt) {
    openActivityPage();
    std::map<QString, QPointer<QWidget>> before;
    for (const QString& name : kCharts) before[name] = shownChart(name);

    redrawAndSettle([this] { view->showPages(view->pages(), view->activePageId()); });
    for (const QString& name : kCharts) {
        SCOPED_TRACE(name.toStdString());
        ASSERT_FALSE(before[name].isNull());
        EXPECT_EQ(shownChart(name), before[name].data());
    }
    // The kept timeline chart still draws the same bars.
    auto* files = qobject_cast<QChartView*>(shownChart(u"timelineFilesChart"_s));
    ASSERT_NE(files, nullptr);
    EXPECT_EQ(test::barValues(files->chart(), u"TV episodes"_s), (std::vector<double>{1, 1}));
    EXPECT_EQ(test::barValues(files->chart(), u"Movies"_s), (std::vector<double>{1, 0}));
}

TEST_F(DashboardViewChartsTest, NewDataOrAnotherChoiceMakesOnlyTheChartsItChanges) {
    openActivityPage();
    std::map<QString, QPointer<QWidget>> before;
    for (const QString& name : kCharts) before[name] = shownChart(name);

    // A film added in another month changes the timeline, not the snapshots or the file dates.
    exec(
        "INSERT INTO library_movies (file_path, file_name, extension, year, added_at) VALUES "
        "('/l/e.mkv', 'e.mkv', 'mkv', NULL, " +
            utcSecondsText(2024, 8, 2) + ")",
        {{u"library_movies"_s}});
    ASSERT_TRUE(QTest::qWaitFor([this] { return view->filmRows()->size() == 2; }, 10000));
    redrawAndSettle([this] { view->showPages(view->pages(), view->activePageId()); });
    EXPECT_TRUE(before[u"timelineFilesChart"_s].isNull());
    EXPECT_TRUE(before[u"timelineStorageChart"_s].isNull());
    EXPECT_EQ(shownChart(u"growthFileCountChart"_s), before[u"growthFileCountChart"_s].data());
    EXPECT_EQ(shownChart(u"growthFileDatesChart"_s), before[u"growthFileDatesChart"_s].data());
    auto* files = qobject_cast<QChartView*>(shownChart(u"timelineFilesChart"_s));
    ASSERT_NE(files, nullptr);
    EXPECT_EQ(test::barValues(files->chart(), u"Movies"_s), (std::vector<double>{1, 0, 1}));

    // Another content choice draws the timeline again without the films.
    QPointer<QWidget> withFilms = files;
    auto& timeline = *view->findChild<TimelineState*>();
    redrawAndSettle([&] { timeline.choose(kTimelineContentBox, timelineKey(TimelineContentFilter::Tv)); });
    EXPECT_TRUE(withFilms.isNull());
    files = qobject_cast<QChartView*>(shownChart(u"timelineFilesChart"_s));
    ASSERT_NE(files, nullptr);
    EXPECT_TRUE(test::barValues(files->chart(), u"Movies"_s).empty());
    EXPECT_EQ(test::barValues(files->chart(), u"TV episodes"_s), (std::vector<double>{1, 1}));
}

// A card drawn again shows its old drawing whole until the new one shows: a
// kept chart that moves into the new drawing goes on screen with it, at no
// turn missing from the page.
TEST_F(DashboardViewChartsTest, ACardDrawnAgainIsNeverShownWithoutItsKeptChart) {
    openActivityPage();
    redrawAndSettle([] {});
    QPointer<QWidget> count = shownChart(u"growthFileCountChart"_s);
    ASSERT_FALSE(count.isNull());
    int turnsWithout = 0;
    QTimer watch;
    watch.setInterval(0);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (shownChart(u"growthFileCountChart"_s) == nullptr) ++turnsWithout;
    });
    watch.start();
    // The same snapshots read again draw the growth card again, its charts kept.
    redrawAndSettle([this] { Q_EMIT snapshots->changed(); });
    watch.stop();
    EXPECT_EQ(shownChart(u"growthFileCountChart"_s), count.data());
    EXPECT_EQ(turnsWithout, 0);
}

// Charts take their colours when they are made: a new theme draws the page
// again, with charts in the new colours.
TEST_F(DashboardViewChartsTest, ANewThemeMakesTheChartsAgain) {
    ThemeState theme(*settings);
    ASSERT_TRUE(theme.setThemeMode(ThemeMode::Dark));
    QWidget host;
    host.resize(1100, 900);
    installUiScope(&host, &theme, nullptr);
    openActivityPage();
    view->setParent(&host);
    host.show();
    redrawAndSettle([] {});
    QPointer<QWidget> dark = shownChart(u"timelineFilesChart"_s);
    ASSERT_FALSE(dark.isNull());

    redrawAndSettle([&] { theme.setThemeMode(ThemeMode::Light); });
    EXPECT_TRUE(dark.isNull());
    EXPECT_NE(shownChart(u"timelineFilesChart"_s), nullptr);
    view->setParent(nullptr);
}

}  // namespace
}  // namespace vlx
