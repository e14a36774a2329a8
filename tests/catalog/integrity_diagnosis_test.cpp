/*
 * Checks how the text and exit code of a finished probe become a verdict, without starting a
 * process or touching a file. parseStructureProbe takes the exit code, file size, path and both
 * output streams and returns a detail for the user, a status and a hindrance;
 * parseStructureProbeJson does the same from parsed JSON. The smaller functions that word errors
 * or recognise bare streams are tested on their own as well. Two tests follow the other path, by
 * which the probe's own words reach the log under the name the caller passes in.
 */
#include "app/catalog/integrity/structure_probe.h"
#include "app/catalog/scan/media_probe.h"
#include "tests/support/fixtures.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace vlx {
namespace {

// A verdict left at its defaults means that no rule found damage.
const StructureVerdict kSound{};

StructureVerdict damagedWith(const char* detail) {
    return {QString::fromUtf8(detail), IntegrityStatus::structuralError, CheckHindrance::none};
}

// The order of the rules shows in "cut matroska, exit 0": 60 seconds in 10,000 bytes would also
// break the size rule, yet the message about the early end decides the wording.
TEST(IntegrityDiagnosisTest, ProbeOutputIsDiagnosedByTheFirstRuleThatFindsDamage) {
    const struct {
        const char* name;
        int exitCode;
        // Without a size the "cut short" rule is skipped: the output that condemns a file of
        // 10,000 bytes passes when the size is unknown. The wording divides by 1024, so 10,000
        // bytes read as 9.8 KB and 20,480 as 20 KB, without a decimal. Those 20,480 bytes for 60
        // seconds are about 341 bytes a second and still count as too few.
        std::optional<qint64> size;
        // The extension sets what is expected of the content, in either letter case: a bare aac
        // stream is damage in .mp4 but sound in .aac, and a missing video stream is damage in .mkv
        // but sound in .mka.
        const char* path;
        const char* standardError;
        // Lines of key=value, where a key may occur more than once. An unusable duration is passed
        // over: N/A followed by 7200 leaves the film sound, and N/A with -3 leaves no duration to
        // judge by.
        const char* standardOutput;
        StructureVerdict expected;
    } cases[] = {
        {"intact film", 0, 700'000'000, "/m/Film.mkv", "",
         "codec_type=video\nduration=N/A\nformat_name=matroska,webm\nduration=7200.000000\n", kSound},
        {"failed probe", 1, 5000, "/m/a.mp4",
         "[mov,mp4,m4a,3gp,3g2,mj2 @ 0x5581] moov atom not found\nfile:/m/a.mp4: Invalid data found when processing "
         "input\n",
         "",
         damagedWith("The file is incomplete - its index is missing, which usually means the download or copy "
                     "stopped early.")},
        {"not video at all", 1, 4096, "/m/a.mkv", "file:/m/a.mkv: Invalid data found when processing input\n", "",
         damagedWith("What the file holds does not read as video: it is damaged, or it is not the .mkv file its "
                     "name says.")},
        {"a failure the probe words oddly", 1, 4096, "/m/a.mkv",
         "[in#0 @ 0x1] Error opening input: Operation "
         "not permitted\n",
         "", damagedWith("The media probe could not read the file, so it is probably damaged.")},
        {"failed probe, silent", 1, 5000, "/m/a.mp4", " \n\r\n", "",
         damagedWith("The media probe could not open the file and said nothing about why.")},
        {"cut matroska, exit 0", 0, 10'000, "/m/a.mkv", "[matroska,webm @ 0x1] File ended prematurely\n",
         "codec_type=video\nduration=60.0\nformat_name=matroska,webm\n",
         damagedWith("The file is cut short - its end is missing, which usually means the download or copy stopped "
                     "early.")},
        {"empty header, audio", 0, 500'000, "/m/a.mp4", "", "format_name=aac\n",
         damagedWith("Damaged file: its header is empty, so it reads as a bare audio stream and players show a wrong "
                     "length or refuse it. It cannot be repaired.")},
        {"empty header, video", 0, 500'000, "/m/a.MKV", "", "codec_type=video\nformat_name=h264\n",
         damagedWith("Damaged file: its header is empty, so it reads as a bare video stream and players show a wrong "
                     "length or refuse it. It cannot be repaired.")},
        {"bare audio named as audio", 0, 500'000, "/m/a.aac", "", "format_name=aac\n", kSound},
        {"video file without video", 0, 500'000, "/m/a.mkv", "", "format_name=matroska,webm\nduration=4.0\n",
         damagedWith("The file has no video stream the media probe can read.")},
        {"audio file without video", 0, 500'000, "/m/a.mka", "", "format_name=matroska,webm\nduration=4.0\n", kSound},
        {"claims far more than it holds", 0, 10'000, "/m/a.mkv", "", "codec_type=video\nduration=60.0\n",
         damagedWith("The file is cut short: it claims 60.0 seconds of video but holds only 9.8 KB.")},
        {"large size written whole", 0, 20'480, "/m/a.mkv", "", "codec_type=video\nduration=60.0\n",
         damagedWith("The file is cut short: it claims 60.0 seconds of video but holds only 20 KB.")},
        {"no usable duration", 0, 10'000, "/m/a.mkv", "", "codec_type=video\nduration=N/A\nduration=-3\n", kSound},
        {"no size", 0, std::nullopt, "/m/a.mkv", "", "codec_type=video\nduration=60.0\n", kSound},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The whole verdict is compared, so a change to the wording shown to users has to be made
        // here too.
        EXPECT_EQ(parseStructureProbe(c.exitCode, c.size, QString::fromUtf8(c.path), QString::fromUtf8(c.standardError),
                                      QString::fromUtf8(c.standardOutput), u"IntegrityService"),
                  c.expected);
    }
}

TEST(IntegrityDiagnosisTest, ErrorSummaryKeepsThreeShortLinesAndCutsLongOnes) {
    EXPECT_EQ(summarizeProbeErrors(std::nullopt),
              QStringLiteral("The media probe could not open the file and said nothing about why."));
    // Either line ending splits, the blank line is dropped without using up one of the three
    // places, and "four" is left out.
    EXPECT_EQ(summarizeProbeErrors(QStringLiteral("one\r\ntwo\n\nthree\nfour")), QStringLiteral("one; two; three"));
    // Lines that are nothing but tags leave the text as it was, trimmed.
    EXPECT_EQ(summarizeProbeErrors(QStringLiteral("  [a @ 0x1]\n[b]  ")), QStringLiteral("[a @ 0x1]\n[b]"));
    const QString summary = summarizeProbeErrors(QString(400, QLatin1Char('x')));
    // The limit includes the dots: 400 characters become 297 and "...".
    EXPECT_EQ(summary.size(), 300);
    EXPECT_TRUE(summary.endsWith(QStringLiteral("...")));
}

TEST(IntegrityDiagnosisTest, BareStreamNeedsAStreamFormatAndAContainerExtension) {
    EXPECT_EQ(bareStreamDamage(std::nullopt, QStringLiteral("/m/a.mp4")), std::nullopt);
    EXPECT_EQ(bareStreamDamage(QStringLiteral("mov,mp4,m4a,3gp,3g2,mj2"), QStringLiteral("/m/a.mp4")), std::nullopt);
    EXPECT_EQ(bareStreamDamage(QStringLiteral("hevc"), QStringLiteral("/m/noextension")), std::nullopt);
    EXPECT_EQ(bareStreamDamage(QStringLiteral("hevc"), QStringLiteral("/m/trailing.")), std::nullopt);
    // The format is trimmed and compared without regard to case, and .ts counts as a container
    // extension.
    EXPECT_NE(bareStreamDamage(QStringLiteral(" HEVC "), QStringLiteral("/m/a.ts")), std::nullopt);
}

TEST(IntegrityDiagnosisTest, AMissingIndexIsExplainedAsAStoppedDownload) {
    // Both messages are present, and the missing index wins over the general "Invalid data", since
    // it tells the user more.
    EXPECT_EQ(readErrorExplanation(QStringLiteral("[mov,mp4 @ 0x1] moov atom not found\nx.mp4: Invalid data")),
              QStringLiteral("The file is incomplete - its index is missing, which usually means the download or "
                             "copy stopped early."));
    EXPECT_EQ(readErrorExplanation(QStringLiteral("  ")), QStringLiteral("The file could not be read."));
}

TEST(IntegrityDiagnosisTest, TheProbesOwnWordsGoToTheLogAndNeverToTheUser) {
    // Has to exist before the parser runs, or the line it logs would be missed.
    test::LogCapture log;
    const QString said = QStringLiteral("file:/m/Film.mkv: Invalid data found when processing input");
    const StructureVerdict verdict =
        parseStructureProbe(1, 4096, QStringLiteral("/m/Film.mkv"), said, QString(), u"IntegrityService");
    ASSERT_TRUE(verdict.detail);
    EXPECT_FALSE(verdict.detail->contains(QStringLiteral("Invalid data")));
    // The "file:" prefix and path that ffprobe puts before its message are removed, so the path
    // appears once in the log line.
    EXPECT_TRUE(log.contains(QStringLiteral(
        "IntegrityService: the media probe on /m/Film.mkv said: Invalid data found when processing input")));
    // This function is given no path, so it cannot name the extension as the verdict above can and
    // uses a general ending.
    EXPECT_EQ(readErrorExplanation(said), QStringLiteral("What the file holds does not read as video: it is damaged, "
                                                         "or it is not a video file at all."));
}

// The converted file's check reads the same words, and logs them as its own.
TEST(IntegrityDiagnosisTest, TheProbesOwnWordsAreLoggedUnderTheNameOfWhoAsked) {
    test::LogCapture log;
    const QString said = QStringLiteral("file:/m/Out.mkv: Invalid data found when processing input");
    // The empty JSON object is enough, because the exit code of 1 already makes this a failed
    // probe.
    const StructureVerdict verdict = parseStructureProbeJson(1, 4096, QStringLiteral("/m/Out.mkv"), said,
                                                             nlohmann::ordered_json::object(), u"TranscodeQueueService");
    EXPECT_EQ(verdict.status, IntegrityStatus::structuralError);
    EXPECT_TRUE(log.contains(QStringLiteral(
        "TranscodeQueueService: the media probe on /m/Out.mkv said: Invalid data found when processing input")));
    EXPECT_FALSE(log.contains(QStringLiteral("IntegrityService")));
}

}  // namespace
}  // namespace vlx
