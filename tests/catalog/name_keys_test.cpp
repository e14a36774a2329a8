/*
 * Pins the text rules that turn media file names into keys, pattern matches and scores. The cases
 * pass literal names straight to the functions and compare exact results, so a change to a pattern
 * or a word list shows up here as a changed string or number. No files are opened: paths are plain
 * text, and search hits are built from inline JSON. The tests share no fixture and can run in any
 * order.
 */
#include "app/catalog/names/name_keys.h"
#include "app/core/json.h"
#include "tests/catalog/qt_printing.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

namespace {

using namespace vlx;

TEST(NameKeys, VideoFileTest) {
    EXPECT_TRUE(isVideoFile(QStringLiteral("/tv/Show/x.MKV")));
    EXPECT_TRUE(isVideoFile(QStringLiteral(R"(D:\x.rmvb)")));
    // The last extension is a video one and the name is still refused, so the ending alone does
    // not decide.
    EXPECT_FALSE(isVideoFile(QStringLiteral("/tv/x.mkv.tmp.mkv")));
    EXPECT_FALSE(isVideoFile(QStringLiteral("/tv/x.srt")));
    // An extension on a folder must not count for the file inside it.
    EXPECT_FALSE(isVideoFile(QStringLiteral("/tv.mkv/readme")));
    // With nothing before the dot, ".mkv" is a whole name and not an extension, with or without a
    // folder in front.
    EXPECT_FALSE(isVideoFile(QStringLiteral("/tv/.mkv")));
    EXPECT_FALSE(isVideoFile(QStringLiteral(".mkv")));
    EXPECT_TRUE(isVideoFile(QStringLiteral("a.mkv")));
    // Adding or removing an extension means changing this count as well.
    EXPECT_EQ(videoExtensions().size(), 18);
}

TEST(NameKeys, CameraAndEpisodePatterns) {
    for (const char* name : {"PXL_20230102_131415.mp4", "IMG_1234.MOV", "VID-20230102-WA0001.mp4",
                             "20230102_131415.mp4", "1672665600123.mp4", "Screen Recording 2023.mov",
                             "0f8fad5b-d9cb-469f-a165-70867728950e.mp4", "GH011234.MP4"}) {
        EXPECT_TRUE(cameraNamePattern().match(QString::fromUtf8(name)).hasMatch()) << name;
    }
    // Near misses: a camera prefix without a number, and eight digits alone, where the thirteen
    // digits above do match.
    for (const char* name : {"Holiday.mp4", "Show S01E02.mkv", "IMG.mp4", "12345678.mp4"}) {
        EXPECT_FALSE(cameraNamePattern().match(QString::fromUtf8(name)).hasMatch()) << name;
    }
    EXPECT_TRUE(cameraEpisodeMarkerPattern().match(QStringLiteral("VID s01.e0002")).hasMatch());
    // Three digits after the x make an episode marker, one digit does not.
    EXPECT_TRUE(cameraEpisodeMarkerPattern().match(QStringLiteral("VID 3x104")).hasMatch());
    EXPECT_FALSE(cameraEpisodeMarkerPattern().match(QStringLiteral("VID 3x4")).hasMatch());
}

TEST(NameKeys, SmallPatterns) {
    // The 2019 inside 12019 is passed over because a digit stands before it, while a letter right
    // after 1999 does no harm.
    EXPECT_EQ(nameYearPattern().match(QStringLiteral("x 12019 1999b")).captured(1), QStringLiteral("1999"));
    const QRegularExpressionMatch se = seasonEpisodePattern().match(QStringLiteral("show s02.E0113"));
    // Captures are the digits as written, leading zeros included, so a caller has to convert them
    // before comparing numbers.
    EXPECT_EQ(se.captured(1), QStringLiteral("02"));
    EXPECT_EQ(se.captured(2), QStringLiteral("0113"));
    EXPECT_TRUE(threeDigitEpisodePattern().match(QStringLiteral("105 title")).hasMatch());
    // A fourth digit or a leading zero rules the number out: 105 passes, 1050 and 012 do not.
    EXPECT_FALSE(threeDigitEpisodePattern().match(QStringLiteral("1050")).hasMatch());
    EXPECT_FALSE(threeDigitEpisodePattern().match(QStringLiteral("012")).hasMatch());
}

TEST(NameKeys, TrailingTitleKey) {
    // The key is what follows the episode marker, up to the technical words, in lower case with
    // dots turned into spaces.
    EXPECT_EQ(trailingTitleKey(QStringLiteral("Show.S01E02.The.Pilot.720p.mkv")), QStringLiteral("the pilot"));
    EXPECT_EQ(trailingTitleKey(QStringLiteral("Movie.2010.1080p.mkv")), QString());
    // Without a marker the whole stem serves as the title.
    EXPECT_EQ(trailingTitleKey(QStringLiteral("Home Clip.mp4")), QStringLiteral("home clip"));
    // The technical words go but their brackets stay, which is why the key ends in "[ ]".
    EXPECT_EQ(trailingTitleKey(QStringLiteral("Show S01E02E03 - Part_One [x265 HEVC].mkv")),
              QStringLiteral("part one [ ]"));
}

TEST(NameKeys, ItemShowKey) {
    EXPECT_EQ(itemShowKey(QStringLiteral("TV"), QStringLiteral("show.name.s01e02.mkv"),
                          QStringLiteral("/dl/show.name.s01e02.mkv"), QString()),
              QStringLiteral("show name"));
    EXPECT_EQ(itemShowKey(QStringLiteral("Movie"), QStringLiteral("Movie.Name.2010.1080p.mkv"),
                          QStringLiteral("/dl/Movie.Name.2010.1080p.mkv"), QString()),
              QStringLiteral("movie name"));
    // A filled last argument takes the place of the file name: "x" plays no part, and the key
    // stops before the year in "Heat (1995)".
    EXPECT_EQ(itemShowKey(QStringLiteral("Movie"), QStringLiteral("x.mkv"), QStringLiteral("/dl/x.mkv"),
                          QStringLiteral("Heat (1995) S01E01 WEBRip.mkv")),
              QStringLiteral("heat"));
}

// Letters outside ASCII must survive, lower-cased where the script has case. If they were
// stripped, shows in other scripts would collapse into the same empty key. Punctuation still
// becomes a space, as in "amélie s garden".
TEST(NameKeys, ItemShowKeyKeepsEveryScriptApart) {
    const QString titan = itemShowKey(QStringLiteral("TV"), QStringLiteral("進撃の巨人 S01E01.mkv"),
                                      QStringLiteral("/dl/進撃の巨人 S01E01.mkv"), QString());
    const QString seasons = itemShowKey(QStringLiteral("TV"), QStringLiteral("Четыре.сезона.S02E03.mkv"),
                                        QStringLiteral("/dl/Четыре.сезона.S02E03.mkv"), QString());
    EXPECT_EQ(titan, QStringLiteral("進撃の巨人"));
    EXPECT_EQ(seasons, QStringLiteral("четыре сезона"));
    EXPECT_EQ(itemShowKey(QStringLiteral("Movie"), QStringLiteral("Ο Δρόμος.2010.1080p.mkv"),
                          QStringLiteral("/dl/Ο Δρόμος.2010.1080p.mkv"), QString()),
              QStringLiteral("ο δρόμος"));
    EXPECT_EQ(itemShowKey(QStringLiteral("TV"), QStringLiteral("Amélie's Garden S01E01.mkv"),
                          QStringLiteral("/dl/Amélie's Garden S01E01.mkv"), QString()),
              QStringLiteral("amélie s garden"));
}

TEST(NameKeys, TidySuggestedName) {
    EXPECT_EQ(tidySuggestedName(QStringLiteral("Show: Name?  (2010) ")), QStringLiteral("Show Name (2010)"));
    // A slash switches the tidying off altogether: the colon and the double space both stay.
    EXPECT_EQ(tidySuggestedName(QStringLiteral("TV/Show:  Name")), QStringLiteral("TV/Show:  Name"));
    // A tab is removed, not turned into a space, so the two words join.
    EXPECT_EQ(tidySuggestedName(QStringLiteral("Show\tName")), QStringLiteral("ShowName"));
}

TEST(NameKeys, BestCandidateScoreAndTitle) {
    const auto hits = [](const char* text) {
        std::vector<SearchHitRecord> records;
        for (const Json& hit : Json::parse(text)) records.push_back(searchHitRecordOf(hit));
        return records;
    };
    // The raw string needs its own delimiter because "(US)" is followed by a quote, and that pair
    // would end a plain raw string early.
    const std::vector<SearchHitRecord> candidates =
        hits(R"j([{"name":"The Office (US)"},{"name":"Office Space","aliases":["The Office"]},
        {"title":""}])j");
    EXPECT_EQ(bestCandidateScore(QStringLiteral("The Office"), candidates), 100);
    // The expected title is the alias of the second hit, the one text equal to the query, and not
    // that hit's name, "Office Space".
    EXPECT_EQ(bestCandidateTitle(QStringLiteral("The Office"), candidates), QStringLiteral("The Office"));
    EXPECT_EQ(bestCandidateScore(QStringLiteral("x"), {}), 0);
    EXPECT_EQ(bestCandidateTitle(QStringLiteral("x"), {}), std::nullopt);
    // 70 is not enough for a title.
    const std::vector<SearchHitRecord> close = hits(R"j([{"name":"Law Order Special Unit"}])j");
    EXPECT_EQ(bestCandidateScore(QStringLiteral("Law Order Special Victims"), close), 70);
    EXPECT_EQ(bestCandidateTitle(QStringLiteral("Law Order Special Victims"), close), std::nullopt);
    // Both hits contain the word; the answer is the first hit's full name.
    EXPECT_EQ(bestCandidateTitle(QStringLiteral("Office"), candidates), QStringLiteral("The Office (US)"));
}

TEST(NameKeys, FormatSeasonEpisode) {
    EXPECT_EQ(formatSeasonEpisode(1, 5), QStringLiteral("S01E05"));
    // A missing episode is written as 00, so the text alone cannot tell it from episode 0.
    EXPECT_EQ(formatSeasonEpisode(1, std::nullopt), QStringLiteral("S01E00"));
    // Two digits are the least width, not a limit: 105 is written in full.
    EXPECT_EQ(formatSeasonEpisode(12, 105), QStringLiteral("S12E105"));
}

}  // namespace
