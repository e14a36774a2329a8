// The Cleanup page's "TMDB mapping" tab on a real library: the shows whose
// TheTVDB record has no TMDB id, and "Save as CSV" to the path the save
// dialog gives.

#include "app/trash/ui/cleanup/tmdb_mapping_view.h"
#include "app/db/tables/library_episodes.h"
#include "app/db/tables/series_episode_caches.h"
#include "app/trash/cleanup/tmdb_mapping_export.h"
#include "app/ui_kit/notices.h"
#include "tests/trash_ui/cleanup_ui_fixture.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace vlx::test {
namespace {

// Checks which shows are reported as lacking a TMDB id, how the tab words it and what the CSV
// holds. A show is listed when the library has an episode with its TheTVDB id and the cached
// series was checked without a TMDB id being found, so tests fill both tables before they create
// the view. The view loads in its own time, and a label that is no longer null tells that the
// result is there. The save dialog is a function passed in, which lets a test pick the path.
class TmdbMappingViewTest : public CleanupUiTest {
protected:
    // Adds only the database row and makes no video file. A failed ASSERT_TRUE in a void helper
    // leaves the helper but not the calling test, which goes on with the failure recorded.
    void addEpisode(const QString& name, qint64 tvdb) {
        LibraryEpisode row;
        row.filePath = dir.filePath(name + QStringLiteral(".mkv"));
        row.fileName = name + QStringLiteral(".mkv");
        row.extension = QStringLiteral("mkv");
        row.showName = name;
        row.seriesTvdbId = tvdb;
        row.matchStatus = QStringLiteral("Matched");
        ASSERT_TRUE(database()->run([&](DbSession& session) { return saveLibraryEpisode(session, row); }));
    }
    void addSeries(qint64 tvdb, const QString& name, std::optional<qint64> tmdb, bool checked) {
        CachedSeriesTableData series;
        series.tvdbId = tvdb;
        series.name = name;
        series.tmdbId = tmdb;
        series.firstAired = QStringLiteral("2011-04-17");
        // The time of the check separates two kinds of missing id: with it the show counts as
        // having none, without it as not checked yet.
        if (checked) series.remoteIdsCheckedAt = QDateTime::currentDateTimeUtc();
        ASSERT_TRUE(database()->run([&](DbSession& session) { return saveCachedSeries(session, series); }));
    }
};

TEST_F(TmdbMappingViewTest, ListsTheShowsWithoutATmdbIdAndSavesThemAsCsv) {
    // Of four series one is listed. Quiet Marsh was checked and has no id, Tall Pines has 1402,
    // Unread was not checked and is only counted, and 90003 has no episode in the library, so it
    // appears in neither number. That gives the "1 show" and "1 not checked" below.
    addEpisode(QStringLiteral("Quiet Marsh"), 81189);
    addSeries(81189, QStringLiteral("Quiet Marsh"), std::nullopt, true);
    addEpisode(QStringLiteral("Tall Pines"), 90001);
    addSeries(90001, QStringLiteral("Tall Pines"), 1402, true);
    addEpisode(QStringLiteral("Unread"), 90002);
    addSeries(90002, QStringLiteral("Unread"), std::nullopt, false);
    addSeries(90003, QStringLiteral("Not in the library"), std::nullopt, true);

    QString asked;
    const QString path = dir.filePath(QStringLiteral("mapping.csv"));
    TmdbMappingView view(services(), [&](QWidget*, const QString& title, const QString& name) {
        asked = title + u'|' + name;
        return path;
    });
    view.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return view.summaryLabel() != nullptr; }, 20000));
    EXPECT_EQ(view.summaryLabel()->text(),
              QStringLiteral("1 show with no TMDB id on TheTVDB. 1 not checked yet; they are read the next time VLX "
                             "looks the show up."));
    ASSERT_EQ(view.showLines().size(), 1);
    // The year is taken from the first-aired date, 2011-04-17.
    EXPECT_EQ(view.showLines().front()->text(), QStringLiteral("Quiet Marsh (2011)"));
    ASSERT_TRUE(view.saveButton()->isEnabled());

    std::vector<std::chrono::milliseconds> noticeTimes;
    // Set before the click, so the notice's delay is noted down and its callback is not run; no
    // timer can take the notice away while the test reads it.
    NoticeHost::of(&view)->setScheduler(
        [&](std::chrono::milliseconds delay, QObject*, std::function<void()>) { noticeTimes.push_back(delay); });
    view.saveButton()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(path); }, 20000));
    // Told as every saved export is: the path and "Open folder", for 5 s.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !NoticeHost::of(&view)->bars().isEmpty(); }, 20000));
    NoticeBar* saidSaved = NoticeHost::of(&view)->bars().front();
    EXPECT_EQ(saidSaved->title(), tmdbMappingSavedTitle(1));
    auto* savedPath = saidSaved->findChild<QLabel*>(QStringLiteral("vlxNoticePath"));
    ASSERT_NE(savedPath, nullptr);
    EXPECT_EQ(savedPath->text(), path);
    EXPECT_EQ(noticeTimes, (std::vector<std::chrono::milliseconds>{std::chrono::milliseconds(5000)}));
    // Only the start of the suggested file name is compared; what follows the prefix is left open.
    EXPECT_TRUE(asked.startsWith(QStringLiteral("Save the shows with no TMDB mapping|vlx-tmdb-mapping-")));
    QFile saved(path);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    const QByteArray content = saved.readAll();
    // The columns run from TheTVDB id through name and year to a link. The two checks after it
    // make sure that neither the mapped show nor the unchecked one gets into the file.
    EXPECT_TRUE(content.contains("81189,Quiet Marsh,2011,https://thetvdb.com/"));
    EXPECT_FALSE(content.contains("Tall Pines"));
    EXPECT_FALSE(content.contains("Unread"));
}

TEST_F(TmdbMappingViewTest, WithNoGapTheTabSaysSoAndOffersNoSave) {
    addEpisode(QStringLiteral("Tall Pines"), 90001);
    addSeries(90001, QStringLiteral("Tall Pines"), 1402, true);
    TmdbMappingView view(services(), [](QWidget*, const QString&, const QString&) { return QString(); });
    // With nothing to list, the view fills messageLabel() where the other test waits for
    // summaryLabel().
    ASSERT_TRUE(QTest::qWaitFor([&] { return view.messageLabel() != nullptr; }, 20000));
    EXPECT_EQ(view.messageLabel()->text(), QStringLiteral("Every show checked so far has a TMDB id on TheTVDB."));
    EXPECT_FALSE(view.saveButton()->isEnabled());
}

}  // namespace
}  // namespace vlx::test
