// The episode-title backfill: titles from the series cache (filled from the
// fake service when a series is not cached yet) or from file names, once a
// day, with the files whose names gave nothing remembered for 30 days.
#include "app/db/tables/library_episodes.h"
#include "app/identify/metadata/episode_title_backfill.h"
#include "app/identify/metadata/series_metadata_cache.h"
#include "tests/identify/metadata_cache_fixture.h"

namespace vlx::test {
namespace {

using namespace std::chrono_literals;

// Ends with a slash, because the tests append the bare file name to it.
const QString kSeasonFolder = QStringLiteral("/tv/Harbour Lights/Season 01/");

// Counts the calls the backfill makes back into the program and notes whether the library was held
// busy at the time. The clock is moved by hand, so the daily gate and the 30 days can be crossed
// without waiting.
class TitleBackfillTest : public MetadataCacheTest {
protected:
    // The file name is the part of the path after the last slash. Without series, season and
    // number the file belongs to no known episode, and a title can come only from its name.
    qint64 addEpisode(const QString& path, std::optional<qint64> series = std::nullopt,
                      std::optional<qint64> season = std::nullopt, std::optional<qint64> number = std::nullopt,
                      std::optional<QString> title = std::nullopt) {
        LibraryEpisode row;
        row.filePath = path;
        row.fileName = path.section(u'/', -1);
        row.extension = QStringLiteral(".mkv");
        row.seriesTvdbId = series;
        row.season = season;
        row.episode = number;
        row.episodeTitle = title;
        EXPECT_TRUE(saveLibraryEpisode(*database, row).has_value());
        return row.id;
    }

    // A NULL title holds no QString and so gives an empty result, just as an absent value does.
    // Only a failed query fails the test.
    std::optional<QString> title(qint64 id) {
        auto found = database->run([id](DbSession& session) {
            return session.queryValue("SELECT episode_title FROM library_episodes WHERE id = ?", {id});
        });
        EXPECT_TRUE(found.has_value());
        if (!found || !*found || !std::holds_alternative<QString>(**found)) return std::nullopt;
        return std::get<QString>(**found);
    }

    // Each run gets a new SeriesMetadataCache, so what a later run knows of a series comes from
    // the database and not from an object kept in memory. The callbacks refer to this local cache
    // and must not be kept after the call.
    Result<int> backfill() {
        SeriesMetadataCache series(*database, *stack.proxy, stack.clock);
        return backfillEpisodeTitles({*database, stack.settings, stack.clock,
                                      [&](qint64 id) {
                                          // Notes the busy state at the moment of seeding, because
                                          // the hold is already released when the test can look.
                                          seededWhileBusy = busy;
                                          return series.seedSeries(id);
                                      },
                                      [this] { ++statsRefreshes; },
                                      [this] {
                                          ++busyHolds;
                                          busy = true;
                                          // A shared_ptr built with a deleter calls it when the
                                          // last owner goes, even though the pointer is null. It
                                          // serves as a guard here: busy ends when the backfill
                                          // lets go of it. It tests as false, so it must not be
                                          // checked like a normal pointer.
                                          return std::shared_ptr<void>(nullptr, [this](void*) { busy = false; });
                                      }});
    }

    // The stored record of names that gave no title: (started, fingerprints).
    std::pair<qint64, std::vector<qint64>> failures() {
        // A missing record fails the test and is then read as "{}", which gives a start of 0 and
        // no fingerprints.
        const auto text = stack.settings.getString(QString::fromLatin1(kTitleParseFailuresKey));
        EXPECT_TRUE(text.has_value());
        const auto record = nlohmann::json::parse(text.value_or(QStringLiteral("{}")).toStdString());
        return {record.value("at", qint64(0)), record.value("fp", std::vector<qint64>{})};
    }

    int statsRefreshes = 0;
    int busyHolds = 0;
    bool busy = false;
    bool seededWhileBusy = false;
};

TEST_F(TitleBackfillTest, TitlesComeFromTheSeriesCacheElseFromTheFileName) {
    // The name holds no title, so "Fog Bell" can only come from the series record.
    const qint64 cached = addEpisode(kSeasonFolder + u"Harbour.Lights.S01E02.720p.mkv", 81189, 1, 2);
    // The series record gives no title for episode 9, so the name is used: the dots become spaces
    // and "720p" is dropped.
    const qint64 notCached = addEpisode(kSeasonFolder + u"Harbour.Lights.S01E09.The.Lost.Light.720p.mkv", 81189, 1, 9);
    const qint64 unplaced = addEpisode(QStringLiteral("/tv/Other Show/Other.Show.S02E04.Night.Ferry.mkv"));
    // Neither the series nor the name gives a title for this one, so it is the single entry in the
    // failures below.
    const qint64 nameless = addEpisode(kSeasonFolder + u"Harbour.Lights.S01E07.720p.mkv", 81189, 1, 7);
    const qint64 titled = addEpisode(kSeasonFolder + u"Harbour.Lights.S01E01.mkv", 81189, 1, 1, QStringLiteral("Kept"));

    LogCapture log;
    EXPECT_EQ(backfill(), 3);
    EXPECT_EQ(title(cached), QStringLiteral("Fog Bell"));
    EXPECT_EQ(title(notCached), QStringLiteral("The Lost Light"));
    EXPECT_EQ(title(unplaced), QStringLiteral("Night Ferry"));
    EXPECT_FALSE(title(nameless).has_value());
    EXPECT_EQ(title(titled), QStringLiteral("Kept"));
    EXPECT_TRUE(log.contains(QStringLiteral("backfillEpisodeTitles: updated 3 items (seeded 1 series from TVDB)")));
    EXPECT_EQ(statsRefreshes, 1);
    // Three untitled files share series 81189, yet it is fetched once.
    EXPECT_EQ(stack.service.requestCount("get_series"), 1u);
    EXPECT_EQ(failures().second,
              (std::vector<qint64>{episodeFileFingerprint(nameless, kSeasonFolder + u"Harbour.Lights.S01E07.720p.mkv",
                                                          QStringLiteral("Harbour.Lights.S01E07.720p.mkv"))}));
}

TEST_F(TitleBackfillTest, TheLibraryIsBusyWhileARunGoesOnAndNotWhenTheDayGateStopsIt) {
    addEpisode(kSeasonFolder + u"Harbour.Lights.S01E02.720p.mkv", 81189, 1, 2);
    EXPECT_EQ(backfill(), 1);
    EXPECT_TRUE(seededWhileBusy);
    EXPECT_FALSE(busy);
    EXPECT_EQ(busyHolds, 1);
    // The second run comes on the same day. The count of holds staying at 1 shows that the gate is
    // checked before the library is marked busy.
    EXPECT_EQ(backfill(), 0);
    EXPECT_EQ(busyHolds, 1);
}

TEST_F(TitleBackfillTest, RunsAtMostOnceADay) {
    // A run over an empty library uses up the day as well, so the file added next has to wait.
    EXPECT_EQ(backfill(), 0);
    const qint64 later = addEpisode(QStringLiteral("/tv/Other Show/Other.Show.S02E04.Night.Ferry.mkv"));
    stack.clock.advance(23h);
    EXPECT_EQ(backfill(), 0);
    EXPECT_FALSE(title(later).has_value());
    // 23 h and 1 h make exactly 24 h, which is already enough.
    stack.clock.advance(1h);
    EXPECT_EQ(backfill(), 1);
    EXPECT_EQ(title(later), QStringLiteral("Night Ferry"));
    EXPECT_EQ(stack.settings.getInt(QString::fromLatin1(kLastTitleBackfillKey)), stack.clock.now().toMSecsSinceEpoch());
}

TEST_F(TitleBackfillTest, OfflineNoSeriesIsFetched) {
    stack.settings.setBool(QStringLiteral("use_online_mode"), false);
    // The name says "Fog Bell Rings" where the service would give "Fog Bell", so the stored title
    // shows which source was used.
    const qint64 id = addEpisode(kSeasonFolder + u"Harbour.Lights.S01E02.Fog.Bell.Rings.mkv", 81189, 1, 2);
    EXPECT_EQ(backfill(), 1);
    EXPECT_EQ(title(id), QStringLiteral("Fog Bell Rings"));
    EXPECT_TRUE(stack.service.requests().empty());
}

// Names that gave no title are not parsed again for 30 days; a list older
// than that is dropped and a new one started.
TEST_F(TitleBackfillTest, NamesThatGaveNoTitleAreRememberedForThirtyDays) {
    const QString path = QStringLiteral("/tv/Other Show/Other.Show.S02E04.mkv");
    const qint64 id = addEpisode(path);
    const qint64 fingerprint = episodeFileFingerprint(id, path, path.section(u'/', -1));
    const qint64 started = stack.clock.now().toMSecsSinceEpoch();
    EXPECT_EQ(backfill(), 0);
    EXPECT_EQ(failures(), (std::pair<qint64, std::vector<qint64>>{started, {fingerprint}}));

    // The daily gate has long passed, so this run does happen. The start of the list stays as it
    // was: its age counts from the first entry, not from the last run.
    stack.clock.advance(24h * 29);
    EXPECT_EQ(backfill(), 0);
    EXPECT_EQ(failures(), (std::pair<qint64, std::vector<qint64>>{started, {fingerprint}}));

    // 29 and 2 days make 31, so the list is dropped. The name is parsed again, fails again and
    // opens a new list dated now.
    stack.clock.advance(24h * 2);
    EXPECT_EQ(backfill(), 0);
    EXPECT_EQ(failures(),
              (std::pair<qint64, std::vector<qint64>>{stack.clock.now().toMSecsSinceEpoch(), {fingerprint}}));

    // A file that got a title drops out of the list.
    exec("UPDATE library_episodes SET file_name = 'Other.Show.S02E04.Night.Ferry.mkv' WHERE id = ?", {id});
    // The list is only a day old, but the fingerprint covers the file name, so the renamed file no
    // longer matches its entry and is parsed again.
    stack.clock.advance(24h);
    EXPECT_EQ(backfill(), 1);
    EXPECT_TRUE(failures().second.empty());
}

// The expected values are fixed because fingerprints are kept in the settings: with another hash,
// the stored ones would match no file and every remembered name would be parsed again.
TEST_F(TitleBackfillTest, AFingerprintHashesTheCodeUnitsOfIdPathAndName) {
    // FNV-1a over UTF-16 code units: "é" is one unit (0xE9), not two bytes.
    EXPECT_EQ(episodeFileFingerprint(7, QStringLiteral("/tv/é.mkv"), QStringLiteral("é.mkv")), 0x30f5c79eu);
    EXPECT_EQ(episodeFileFingerprint(1, QString(), QString()), 0xd70be27cu);
}

}  // namespace
}  // namespace vlx::test
