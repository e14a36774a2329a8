// What the status over a picture and the skip strip say, from a load tracker
// whose timers the test runs by hand and from stored segments.
#include "app/media/player/player_status_texts.h"
#include "app/media/player/player_load_tracker.h"
#include "tests/media/fake_timers.h"

#include <gtest/gtest.h>

namespace vlx {
namespace {

// Times are in milliseconds. Fields not set here keep their defaults.
MediaItemSegment statusSegment(const char* kind, qint64 start, qint64 end, double confidence) {
    MediaItemSegment segment;
    segment.kind = QString::fromLatin1(kind);
    segment.startMs = start;
    segment.endMs = end;
    segment.confidence = confidence;
    return segment;
}

TEST(PlayerStatusTexts, EachPhaseHasItsTitleHintAndDetails) {
    test::FakeTimers timers;
    // This source has no title of its own and no event has been reported, so the tracker is in its
    // starting phase.
    PlayerLoadTracker loading(PlayerSource{QStringLiteral("/films/Heat.mkv")}, timers.factory());
    EXPECT_EQ(playerLoadPhase(loading), VlxPlayerLoadPhase::loading);
    EXPECT_EQ(playerStatusTitle(loading), QStringLiteral("Loading…"));
    EXPECT_FALSE(playerStatusHint(loading));

    PlayerLoadTracker failed(PlayerSource{QStringLiteral("/films/Heat.mkv"), QStringLiteral("Heat")}, timers.factory());
    // The spaces around the message are deliberate: the details below must show it trimmed, on a
    // line of its own.
    failed.onOpenFailed(QStringLiteral("  unrecognized file format "));
    EXPECT_EQ(playerLoadPhaseText(playerLoadPhase(failed)), QStringLiteral("VlxPlayerLoadPhase.failed"));
    // The given title, Heat, is used here; the missing file further down has none and is named by
    // its file name, Gone.mkv.
    EXPECT_EQ(playerStatusTitle(failed), QStringLiteral("Could not play Heat"));
    EXPECT_EQ(playerStatusDetails(failed),
              QStringLiteral("File: /films/Heat.mkv\nunrecognized file format\nPlayer messages: none"));
    EXPECT_EQ(playerStatusHint(failed),
              QStringLiteral("The file may be damaged, or in a format this player cannot open."));

    PlayerLoadTracker missing(PlayerSource{QStringLiteral("/films/Gone.mkv")}, timers.factory());
    missing.markFileMissing();
    // A message that comes after the file was marked missing is still kept. It fills the last line
    // of the details and leaves the title as it is.
    missing.onPlayerMessage(QStringLiteral("no such file"));
    EXPECT_EQ(playerStatusTitle(missing), QStringLiteral("Could not find Gone.mkv"));
    EXPECT_EQ(playerStatusDetails(missing),
              QStringLiteral("File: /films/Gone.mkv\nNothing exists at this path.\nPlayer messages: no such file"));
    // A frame wins over everything else.
    missing.onFirstFrame();
    EXPECT_EQ(playerLoadPhase(missing), VlxPlayerLoadPhase::showing);
    // While the picture shows, the title is an empty string.
    EXPECT_EQ(playerStatusTitle(missing), QString());
}

TEST(PlayerStatusTexts, ASlowStreamSaysWhatItKnowsWithoutItsToken) {
    test::FakeTimers timers;
    PlayerLoadTracker slow(PlayerSource{QStringLiteral("https://user:pw@server:8096/Videos/1/stream?api_key=SECRET")},
                           timers.factory());
    // slow is the only tracker on these timers, so the timeout found here is its own.
    timers.running(PlayerLoadTracker::kTimeout)->fire();
    // A known length adds a line to the details but does not end the slow phase; a frame would.
    slow.onDuration(120.0);
    EXPECT_EQ(playerLoadPhase(slow), VlxPlayerLoadPhase::slow);
    const QString details = playerStatusDetails(slow);
    // The user name, the password and the whole query are gone, while host, port and path stay so
    // that the address can still be recognised.
    EXPECT_EQ(details, QStringLiteral("File: https://server:8096/Videos/1/stream\nNo picture after 20 seconds.\n"
                                      "The player has read the file's length.\nPlayer messages: none"));
    EXPECT_FALSE(details.contains(QStringLiteral("SECRET")));
    EXPECT_TRUE(playerStatusHint(slow)->startsWith(QStringLiteral("Nothing has shown after 20 seconds.")));
}

TEST(PlayerSkipSegments, OnlyAConfidentSegmentHoldingThePositionOffersASkip) {
    const std::vector<MediaItemSegment> segments = {
        statusSegment("recap", 0, 5000, 0.74),
        statusSegment("intro", 10000, 20000, 0.9),
        statusSegment("ad_break", 15000, 30000, 0.82),
    };
    // Position 1000 lies inside the recap, which is passed over for its confidence alone.
    EXPECT_FALSE(activeSkipSegment(segments, 1000));
    EXPECT_EQ(activeSkipSegment(segments, 10000)->kind, QStringLiteral("intro"));
    EXPECT_EQ(activeSkipSegment(segments, 16000)->kind, QStringLiteral("intro"));  // the earlier of two
    // At 20000 the intro has just ended, and the ad break, running from 15000 to 30000, takes
    // over.
    EXPECT_EQ(activeSkipSegment(segments, 20000)->kind, QStringLiteral("ad_break"));
    EXPECT_FALSE(activeSkipSegment(segments, 30000));
    // Kinds are matched with their case: "Intro" is not "intro" and gets the plain label.
    const std::pair<const char*, const char*> labels[] = {{"intro", "Skip intro"},       {"outro", "Skip outro"},
                                                          {"ad_break", "Skip ad break"}, {"recap", "Skip recap"},
                                                          {"credits", "Skip credits"},   {"Intro", "Skip"}};
    for (const auto& [kind, label] : labels)
        EXPECT_EQ(skipSegmentLabel(QString::fromLatin1(kind)), QString::fromUtf8(label));
}

}  // namespace
}  // namespace vlx
