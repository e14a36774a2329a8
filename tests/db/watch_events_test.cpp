// Watch events: every column through a real file, the save that replaces an
// event of the same external id, the export form with its restore, and the
// dashboard's figures.
#include "app/db/tables/watch_events.h"
#include "tests/db/library_table_fixture.h"

namespace {

using namespace vlx;
using namespace vlx::test;

using WatchEventsTest = LibraryFileTest;

// Stores watch events in a real library file and reads them back as rows, as export JSON and as
// the dashboard's sums and counts. watched() builds a small event whose source and duration a test
// can choose, so that each figure shows which events went into it. Saving writes the row's id back
// into the event, and an event with a known external id takes the place of the earlier one.
WatchEvent watched(const QDateTime& at, std::optional<QString> externalId = {}, const char* source = "manual",
                   qint64 seconds = 60) {
    WatchEvent event;
    event.watchedAt = at;
    event.externalId = std::move(externalId);
    event.serverSource = QString::fromLatin1(source);
    event.playDurationSeconds = seconds;
    return event;
}

TEST_F(WatchEventsTest, EveryColumnRoundTripsAndAnExternalIdIsHeldOnce) {
    WatchEvent event = VLX_TEST_FILLED(WatchEvent, VLX_WATCH_EVENTS_COLUMNS);
    ASSERT_TRUE(saveWatchEvent(db(), event));
    // Compares the rows as text over all columns, so a column that is lost or changed on the way
    // shows up in the failure message.
    EXPECT_EQ(modelText<WatchEvents>(onlyRow<WatchEvents>()), modelText<WatchEvents>(event));

    WatchEvent later = watched(sampleTime(5), event.externalId);
    ASSERT_TRUE(saveWatchEvent(db(), later));
    // Same external id, so one row is left and it carries the id the second save reported.
    EXPECT_EQ(onlyRow<WatchEvents>().id, later.id);
    for (int i = 0; i < 2; ++i) {
        WatchEvent anonymous = watched(sampleTime(i));
        ASSERT_TRUE(saveWatchEvent(db(), anonymous));
    }
    // Events without an external id never replace each other: one from above and two anonymous
    // ones make 3.
    EXPECT_EQ(rows<WatchEvents>().size(), 3u);
}

TEST(WatchEventExport, KeepsItsMembersAndRestoresAllButTheIds) {
    WatchEvent event = VLX_TEST_FILLED(WatchEvent, VLX_WATCH_EVENTS_COLUMNS);
    const nlohmann::ordered_json json = watchEventExportJson(event);
    EXPECT_EQ(keysOf(json), (std::vector<std::string>{"mediaType", "showName", "title", "season", "episode", "genre",
                                                      "watchedAt", "playDurationSeconds", "totalDurationSeconds",
                                                      "completed", "serverSource", "externalId"}));
    // Goes through text and back, as a real export file would. The second argument is the time to
    // use when the entry has none that can be read.
    auto restored = watchEventFromExportJson(nlohmann::ordered_json::parse(json.dump()), sampleTime(90));
    ASSERT_TRUE(restored.has_value());
    WatchEvent expected = event;
    // The export has no members for the library links, so they come back empty.
    expected.libraryEpisodeId = std::nullopt;
    expected.libraryMovieId = std::nullopt;
    EXPECT_EQ(modelText<WatchEvents>(*restored), modelText<WatchEvents>(expected));

    // One entry lacks nearly every member, the other has a null type and a date that can't be
    // parsed. Both must take the same defaults, with the fallback time as the watch time.
    for (const nlohmann::ordered_json& sparse :
         {nlohmann::ordered_json{{"title", "x"}},
          nlohmann::ordered_json{{"mediaType", nullptr}, {"watchedAt", "soon"}}}) {
        auto filled = watchEventFromExportJson(sparse, sampleTime(90));
        ASSERT_TRUE(filled.has_value());
        EXPECT_EQ(filled->mediaType, QStringLiteral("episode"));
        EXPECT_FALSE(filled->completed);
        EXPECT_EQ(filled->serverSource, QStringLiteral("manual"));
        EXPECT_EQ(filled->watchedAt, sampleTime(90));
    }
}

TEST_F(WatchEventsTest, TheDashboardCountsFromTheFirstSecondOfItsWindow) {
    // The extra 400 ms put the start of the window inside a second, which the first event below
    // depends on.
    const QDateTime now = sampleTime(24 * 40).addMSecs(400);
    const QDateTime since = now.addDays(-30);
    auto none = watchSecondsSince(db(), since);
    ASSERT_TRUE(none.has_value());
    // An empty table sums to 0, not to an error.
    EXPECT_EQ(*none, 0);

    // The first event lies 400 ms before `since` but in the same second, so it counts. The last is
    // a full second earlier and does not.
    std::vector<WatchEvent> events{watched(QDateTime::fromSecsSinceEpoch(since.toSecsSinceEpoch()), {}, "plex", 100),
                                   watched(now.addDays(-2), {}, "plex", 200), watched(now.addDays(-1), {}, "", 400),
                                   watched(since.addSecs(-1), {}, "jellyfin", 800)};
    events[1].mediaType = QStringLiteral("movie");
    for (WatchEvent& event : events) ASSERT_TRUE(saveWatchEvent(db(), event));

    auto seconds = watchSecondsSince(db(), since);
    ASSERT_TRUE(seconds.has_value());
    // 100 + 200 + 400. No two subsets of these durations give the same sum, so a wrong total tells
    // which event was miscounted.
    EXPECT_EQ(*seconds, 700);
    auto types = watchCountsByType(db(), since);
    ASSERT_TRUE(types.has_value());
    ASSERT_EQ(types->size(), 2u);
    EXPECT_EQ((*types)[0].mediaType, QStringLiteral("episode"));
    // The events at the window's start and one day ago kept the default type; the one changed to
    // "movie" is counted apart.
    EXPECT_EQ((*types)[0].count, 2);
    EXPECT_EQ((*types)[1].count, 1);
    auto sources = watchSourcesSince(db(), since);
    ASSERT_TRUE(sources.has_value());
    // The event with an empty source is left out here although its seconds were counted above, and
    // the jellyfin one is too old.
    ASSERT_EQ(sources->size(), 1u);
    EXPECT_EQ((*sources)[0].source, QStringLiteral("plex"));
    EXPECT_EQ((*sources)[0].count, 2);
    // The later of the two plex events, compared in whole seconds.
    EXPECT_EQ((*sources)[0].lastWatchedAt.toSecsSinceEpoch(), now.addDays(-2).toSecsSinceEpoch());
}

}  // namespace
