/*
 * Checks how an episode is found from text on video frames, first in parts and then as a whole.
 * The early tests feed fixed values to the choice of grab positions, the search for written
 * references such as s02e07 and the title match. The later ones run analyzeFrames on clips made by
 * ffmpeg, with tesseract or a small shell script as the OCR program. The scripts make the OCR
 * answer predictable and record how they were called. The clips are 2 or 3 seconds long, so just
 * one grab position falls inside them.
 */
#include "app/catalog/scan/ffmpeg_tools.h"
#include "app/identify/content_analysis/frame_analyzer.h"
#include "tests/identify/content_analysis_media.h"
#include "tests/support/fixtures.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace vlx {
namespace {

SeasonEpisodeRecord namedEpisode(int number, const char* name) {
    return seasonEpisodeRecordOf(Json{{"episode_number", number}, {"name", name}});
}

// Season is the one assumed for the file. A title match takes it over, while a season written on
// screen replaces it, so the tests pass values that tell the two apart.
AnalyzerInput frameInputFor(const QString& path, std::vector<SeasonEpisodeRecord> episodes, int season = 1) {
    AnalyzerInput input;
    input.filePath = path;
    input.episodes = std::move(episodes);
    input.season = season;
    return input;
}

// Six fixed positions come first, whatever the length. A known length adds its middle, rounded up,
// and then the points 30, 20 and 10 seconds before the end that lie after the start. For 45 that
// is 23, 15, 25, 35; for 25 it is 13, 5, 15, because 25 - 30 is negative; for 3 only the 2 is
// left. Repeats stay in the list, and so do positions past the end.
TEST(FrameAnalyzer, GrabPositionsFollowTheLength) {
    EXPECT_EQ(framePositions(std::nullopt), (std::vector<int>{5, 10, 15, 20, 25, 30}));
    EXPECT_EQ(framePositions(45), (std::vector<int>{5, 10, 15, 20, 25, 30, 23, 15, 25, 35}));
    EXPECT_EQ(framePositions(25), (std::vector<int>{5, 10, 15, 20, 25, 30, 13, 5, 15}));
    EXPECT_EQ(framePositions(3), (std::vector<int>{5, 10, 15, 20, 25, 30, 2}));
}

// The texts are in lower case, as analyzeFrames hands them on. The search goes from full
// references to weaker ones: "episode 12" alone still counts, but leaves the season empty for the
// caller to fill.
TEST(FrameAnalyzer, WrittenReferencesMustStandAsWords) {
    struct Case {
        QString text;
        std::optional<int> season;
        std::optional<int> episode;
        QString logLine;
    };
    const Case cases[] = {
        {u"previously s02e07 the king"_s, 2, 7, u"[FrameAnalyzer] Direct match: S2E7"_s},
        {u"s1 e12"_s, 1, 12, u"[FrameAnalyzer] Direct match: S1E12"_s},
        {u"season 3 episode 4"_s, 3, 4, u"[FrameAnalyzer] Direct match: Season 3 Episode 4"_s},
        {u"coming up: episode 12"_s, std::nullopt, 12, u"[FrameAnalyzer] Direct match: Episode 12 (no season)"_s},
        // Letters and digits run together with other words are no reference.
        {u"the reruns2e7 start"_s, std::nullopt, std::nullopt, {}},
        {u"episode 12b"_s, std::nullopt, std::nullopt, {}},
        {u"nothing here"_s, std::nullopt, std::nullopt, {}},
    };
    for (const Case& c : cases) {
        QStringList log;
        const auto found = findDirectEpisodeReference(c.text, log);
        EXPECT_EQ(found.has_value(), c.episode.has_value()) << c.text.toStdString();
        // A case without a reference ends here, since found holds nothing to compare. Whether that
        // was right has been checked on the line before.
        if (!found) continue;
        EXPECT_EQ(found->season, c.season) << c.text.toStdString();
        EXPECT_EQ(found->episode, c.episode) << c.text.toStdString();
        EXPECT_EQ(log, QStringList{c.logLine});
    }
}

TEST(FrameAnalyzer, TitlesMatchAsWholeWords) {
    // Episode 6 is there to show that a longer title is not found through a shorter word in the
    // text: "homecoming" must not match "Homecomings".
    const std::vector<SeasonEpisodeRecord> episodes{namedEpisode(1, "Go"),          namedEpisode(2, "Homecoming"), namedEpisode(3, "Kingdom Come"),
                                     namedEpisode(4, "The Harvest"), namedEpisode(5, "King"),       namedEpisode(6, "Homecomings")};
    QStringList log;
    // "Go" is too short; "Homecoming" (10) and "Kingdom Come" (12) are found;
    // "king" inside "thinking" and "The Harvest" absent are not.
    auto found = matchEpisodeTitle(u"go home: homecoming\nthinking of kingdom come"_s, episodes, log);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->episode, 3);
    EXPECT_DOUBLE_EQ(found->confidence, 0.75);
    // Both matches are logged, although only the better one is returned. The log is compared
    // before the next calls, which append to the same list.
    EXPECT_EQ(log, (QStringList{u"[FrameAnalyzer] Title match: \"homecoming\" -> E2 (conf=0.55)"_s,
                                u"[FrameAnalyzer] Title match: \"kingdom come\" -> E3 (conf=0.75)"_s}));

    // Two titles with the same confidence: the earlier episode wins.
    found = matchEpisodeTitle(u"king and homecoming"_s, episodes, log);
    ASSERT_TRUE(found);
    // "King" with 4 letters and "Homecoming" with 10 earn the same 0.55, so the order of the list
    // decides, not the order in the text, where "king" comes first.
    EXPECT_EQ(found->episode, 2);
    EXPECT_FALSE(matchEpisodeTitle(u"thinking"_s, episodes, log));
}

TEST(FrameAnalyzer, ReadsTheEpisodeWrittenOnScreen) {
    const QString tesseract = u"/usr/bin/tesseract"_s;
    ASSERT_TRUE(QFileInfo(tesseract).isExecutable()) << "scripts/install-deps.sh installs tesseract-ocr";
    QTemporaryDir folder;
    const QString clip = folder.filePath(u"episode.mkv"_s);
    ASSERT_TRUE(test::makeClipWithCaption(clip, u"S02E07 The King Returns"_s, 3));

    const ContentAnalysisResult result =
        analyzeFrames(frameInputFor(clip, {namedEpisode(7, "The King Returns")}), tesseract, FfmpegLocator());
    EXPECT_EQ(result.source, u"ocr"_s);
    // The input assumes season 1, the default of frameInputFor, so a 2 can only come from the
    // caption.
    EXPECT_EQ(result.season, 2) << result.debugLog.toStdString();
    EXPECT_EQ(result.episode, 7);
    // The caption holds both a reference and the full title. The result carries the 0.9 of the
    // direct reference, not the 0.75 a title of this length would earn.
    EXPECT_DOUBLE_EQ(result.confidence, 0.9);
    ASSERT_TRUE(result.extractedText);
    // The kept text is in lower case, although the caption is not.
    EXPECT_TRUE(result.extractedText->contains(u"king returns"_s));
    // Only the middle of a 3 s clip lies inside it.
    EXPECT_TRUE(result.debugLog.contains(u"[FrameAnalyzer] @2s OCR: "_s)) << result.debugLog.toStdString();
    EXPECT_TRUE(result.debugLog.contains(u"[FrameAnalyzer] Direct match: S2E7"_s));
}

TEST(FrameAnalyzer, FramesLiveInAPrivateFolderThatIsRemoved) {
    QTemporaryDir folder;
    const QString clip = folder.filePath(u"episode.mkv"_s);
    ASSERT_TRUE(test::makeClipWithCaption(clip, u"Nothing"_s, 2));
    // The OCR program notes where the frame was and how its folder was
    // protected, and reads a title.
    const QString notes = folder.filePath(u"notes"_s);
    // The script insists on "stdout" as its second argument and exits with 3 otherwise, which
    // would leave no note and no text. Each call appends one line with the folder, its mode and
    // the frame's file name.
    const QString ocr =
        test::writeScript(folder.path(), u"ocr"_s,
                          u"[ \"$2\" = stdout ] || exit 3\n"
                          "d=$(dirname \"$1\"); echo \"$d $(stat -c %a \"$d\") $(basename \"$1\")\" >> '"_s +
                              notes + u"'\necho '  The Long Night  '"_s);

    const ContentAnalysisResult result =
        analyzeFrames(frameInputFor(clip, {namedEpisode(4, "The Long Night")}, 5), ocr, FfmpegLocator());
    // The title says nothing about a season, so the assumed 5 is taken over. "The Long Night" has
    // 14 characters and earns 0.75.
    EXPECT_EQ(result.season, 5);
    EXPECT_EQ(result.episode, 4);
    EXPECT_DOUBLE_EQ(result.confidence, 0.75);
    EXPECT_TRUE(result.debugLog.contains(u"[FrameAnalyzer] @1s OCR: The Long Night"_s))
        << result.debugLog.toStdString();

    const QStringList seen = QString::fromUtf8(test::readFile(notes)).trimmed().split(u' ');
    // Three parts mean exactly one OCR call. A second call would add a line, and splitting at
    // spaces would then give five parts.
    ASSERT_EQ(seen.size(), 3);
    EXPECT_TRUE(QFileInfo(seen[0]).fileName().startsWith(u"vlx_frame_analysis_"_s));
    // Mode 700 lets only the owner into the folder, so other users of the machine cannot read the
    // frames while OCR runs.
    EXPECT_EQ(seen[1], u"700"_s);
    EXPECT_EQ(seen[2], u"frame_1.png"_s);
    // Checked after analyzeFrames has returned: the folder existed when the script noted it and
    // must be gone now.
    EXPECT_FALSE(QFileInfo::exists(seen[0]));
}

TEST(FrameAnalyzer, SilentOrFailingOcrGivesNoFinding) {
    QTemporaryDir folder;
    const QString clip = folder.filePath(u"episode.mkv"_s);
    ASSERT_TRUE(test::makeClipWithCaption(clip, u"Nothing"_s, 2));
    // Two ways to get nothing: output that is only spaces, and a good reference from a program
    // that exits with 1. The second shows that text from a failed run is dropped, or S01E01 would
    // be a finding.
    for (const QString& body : {u"echo '   '"_s, u"echo 'S01E01'; exit 1"_s}) {
        const QString ocr = test::writeScript(folder.path(), u"ocr"_s, body);
        const ContentAnalysisResult result = analyzeFrames(frameInputFor(clip, {namedEpisode(1, "Pilot")}), ocr, FfmpegLocator());
        EXPECT_FALSE(result.isFinding());
        EXPECT_FALSE(result.extractedText);
        EXPECT_TRUE(result.debugLog.endsWith(u"[FrameAnalyzer] No text extracted from any frame."_s))
            << result.debugLog.toStdString();
    }
    // A locator without any ffmpeg path. The analyzer reports this in its log as a plain lack of
    // findings and does not throw.
    const ContentAnalysisResult missing =
        analyzeFrames(frameInputFor(clip, {namedEpisode(1, "Pilot")}), u"/bin/true"_s, FfmpegLocator(std::nullopt, QString()));
    EXPECT_TRUE(missing.debugLog.endsWith(u"[FrameAnalyzer] ffmpeg not found."_s));
}

}  // namespace
}  // namespace vlx
