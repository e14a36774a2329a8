/*
 * Checks the helpers that turn a position, a source or a list of subtitles into the text or choice
 * a viewer gets. The tests call free functions with literal values and share no fixture, so they
 * can run in any order. Most of the rows sit at an edge, such as a blank title, a negative time or
 * an empty list.
 */
#include "app/media/player/player_source.h"
#include "app/media/player/player_time_text.h"
#include "app/media/player/subtitle_choices.h"

#include <gtest/gtest.h>

namespace vlx {
namespace {

using namespace std::chrono_literals;

TEST(PlayerTimeText, ClockAndCompareTimes) {
    // Parts of a second are cut, not rounded: 65999 ms stays 01:05. The hours appear from 3600000
    // ms on, and a negative time shows as zero.
    const std::pair<qint64, const char*> clocks[] = {
        {0, "00:00"},          {65000, "01:05"},      {65999, "01:05"}, {3599999, "59:59"},
        {3600000, "01:00:00"}, {3725000, "01:02:05"}, {-20, "00:00"},
    };
    for (const auto& [ms, text] : clocks) EXPECT_EQ(formatClock(ms), QString::fromUtf8(text)) << ms;
    // Compare times have no hours: 75 minutes and 3.25 seconds stay 75:03.2, with the tenths cut
    // off as well.
    EXPECT_EQ(formatCompareTime(75min + 3250ms), QStringLiteral("75:03.2"));
    EXPECT_EQ(formatCompareTime(0us), QStringLiteral("00:00.0"));
    EXPECT_EQ(formatCompareTime(59999ms), QStringLiteral("00:59.9"));
}

TEST(PlayerSource, DisplayNameAndStreamAddresses) {
    EXPECT_EQ(sourceDisplayName({QStringLiteral("/a/b/Film.mkv"), QStringLiteral("  Night  ")}),
              QStringLiteral("Night"));
    // A title of spaces counts as none, so the last part of the path is used.
    EXPECT_EQ(sourceDisplayName({QStringLiteral("/a/b/Film.mkv"), QStringLiteral("   ")}), QStringLiteral("Film.mkv"));
    // A backslash separates folders too, whatever system the test runs on.
    EXPECT_EQ(sourceDisplayName({QStringLiteral("C:\\films\\Film.mkv")}), QStringLiteral("Film.mkv"));
    EXPECT_EQ(sourceDisplayName({QStringLiteral("Film.mkv")}), QStringLiteral("Film.mkv"));
    EXPECT_TRUE(isStreamAddress(QStringLiteral("https://server/item/1")));
    // A colon inside a file name does not make it an address.
    EXPECT_FALSE(isStreamAddress(QStringLiteral("/films/a:b.mkv")));
}

TEST(SubtitleChoices, EnglishFirstElseTheFirstAndLabels) {
    const std::vector<SubtitleChoice> withEnglish{{QStringLiteral("de"), QStringLiteral("/v/Film.de.srt")},
                                                  {QStringLiteral("en"), QStringLiteral("/v/Film.en.srt")}};
    // English wins from second place, so the order of the list matters only when it has no English
    // entry.
    EXPECT_EQ(preferredSubtitleChoice(withEnglish)->path, QStringLiteral("/v/Film.en.srt"));
    const std::vector<SubtitleChoice> without{{QStringLiteral("de"), QStringLiteral("/v/Film.de.srt")},
                                              {std::nullopt, QStringLiteral("/v/Film.srt")}};
    EXPECT_EQ(preferredSubtitleChoice(without)->path, QStringLiteral("/v/Film.de.srt"));
    // An empty list gives null, which a caller must check for before using the result.
    EXPECT_EQ(preferredSubtitleChoice({}), nullptr);
    EXPECT_EQ(subtitleOptionLabel(without[0]), QStringLiteral("DE"));
    // Without a language, the label falls back to the file name.
    EXPECT_EQ(subtitleOptionLabel(without[1]), QStringLiteral("Film.srt"));
    EXPECT_EQ(subtitleOptionLabel({std::nullopt, QStringLiteral("C:\\v\\Film.srt")}), QStringLiteral("Film.srt"));
}

}  // namespace
}  // namespace vlx
