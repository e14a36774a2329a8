// The audio balance measurement: grading, reading FFmpeg's output by branch
// name, the stored document, the failure reasons, and one real FFmpeg pass
// over generated clips whose speech band sits a known distance under the mix.
#include "app/media/audio/audio_balance_report.h"
#include "app/catalog/scan/ffmpeg_tools.h"
#include "app/core/process_runner.h"
#include "app/media/audio/audio_balance_measurement.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>

namespace {

using namespace vlx;
using namespace std::chrono_literals;

// Works up from fixed text to the real tools. One synthetic FFmpeg log feeds the parser tests,
// which alter a single part of it at a time so that a refusal has one cause, and the document
// parsed from it is then encoded and decoded again. The fixture's helpers write clips into a
// temporary folder that belongs to one test, and analyzeAudioBalanceFile measures them against the
// same standard limits. A helper whose tool fails records the failure but still returns its path,
// so the ASSERT on the measured document is what ends the test. The fixture's tests need ffmpeg
// and espeak-ng in /usr/bin.
const AudioBalanceThresholds& standardLimits() {
    return audioBalanceThresholdsFor(AudioBalanceSensitivity::standard);
}

// What this FFmpeg prints for a 30 s pass, the speech branch's summary first:
// the meter's running lines (short-term readings from 3 s on, at -24 and then
// at -19 LUFS: a 5 LU swing), the voice band's 100 ms frames (a steady -37.2
// dB, so the band is all voice), and the summaries.
QString speechFirstOutput() {
    QString text;
    for (int tenth = 1; tenth <= 299; ++tenth) {
        // Tenths 1 to 29 carry -120.7, the reading before a full 3 s window exists. Tenths 30 to
        // 164 and 165 to 299 then give 135 readings each at -24 and -19, so neither level
        // outweighs the other. Counting the first 29 as loudness would turn the 5 LU swing into
        // about 100.
        const double level = tenth < 30 ? -120.7 : (tenth < 165 ? -24.0 : -19.0);
        text += QStringLiteral("[Parsed_ebur128_1 @ 0x55] t: %1  TARGET:-23 LUFS    M: -21.8 S: %2     I: -30.0 LUFS"
                               "       LRA:  20.0 LU\n")
                    .arg(tenth / 10.0)
                    .arg(level);
        // Each frame is two lines, the time first and the level after it, both under the filter's
        // instance name. The pts step of 1600 over 0.1 s corresponds to 16 kHz audio.
        text += QStringLiteral("[ametadata@voiceframes @ 0x56] frame:%1    pts:%2       pts_time:%3\n"
                               "[ametadata@voiceframes @ 0x56] lavfi.astats.Overall.RMS_level=-37.200000\n")
                    .arg(tenth)
                    .arg(tenth * 1600)
                    .arg(tenth / 10.0);
    }
    text += QStringLiteral(
        "[volumedetect@speech @ 0x55ea77657400] mean_volume: -37.2 dB\n"
        "[volumedetect@speech @ 0x55ea77657400] max_volume: -20.0 dB\n"
        "[volumedetect@mix @ 0x55ea775d5840] mean_volume: -21.1 dB\n"
        "[Parsed_ebur128_1 @ 0x55ea775774c0] Summary:\n"
        "    I:         -21.8 LUFS\n"
        "    LRA:         5.0 LU\n"
        "    Peak:      -18.1 dBFS\n");
    return text;
}

// Every input besides the text is fixed, so results are repeatable: the time of measurement, with
// 123 ms to show that fractions survive, then the sample offset 120, the modification time 55 and
// the size 1000. The last three differ from each other, so swapped arguments would show up in the
// assertions.
std::optional<AudioBalanceReportDocument> parsedAt(const QString& text) {
    return parseLoudnessOutput(text, QDateTime::fromMSecsSinceEpoch(1'700'000'000'123, Qt::UTC), 120, 55, 1000,
                               standardLimits());
}

TEST(AudioBalanceGrade, FollowsTheStandardLimitsWithStrictComparisons) {
    struct Case {
        double range;
        double speechMinusOverall;
        AudioBalanceSeverity expected;
    };
    // Limits are exclusive: a swing of 12.0 with speech 4.0 dB under is still none, while 12.1 or
    // -4.1 alone makes it mild. With a swing of 23.0, going from -11.0 to -12.5 moves strong to
    // severe. Speech above the mix (+6.0) is no fault, and NaN grades as none, since a comparison
    // with NaN is false.
    const Case cases[] = {
        {12.0, -4.0, AudioBalanceSeverity::none},    {12.1, -4.0, AudioBalanceSeverity::mild},
        {0.0, -4.1, AudioBalanceSeverity::mild},     {23.0, -11.0, AudioBalanceSeverity::strong},
        {23.0, -12.5, AudioBalanceSeverity::severe}, {5.0, -7.5, AudioBalanceSeverity::strong},
        {5.0, 6.0, AudioBalanceSeverity::none},      {NAN, NAN, AudioBalanceSeverity::none},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(classifyAudioBalance(standardLimits(), c.range, c.speechMinusOverall), c.expected)
            << c.range << " LU, " << c.speechMinusOverall << " dB";
    }
    // The same -5.5 dB with no swing is strong under the strict limits and none under the lenient
    // ones, so the sensitivity alone moves the grade by two steps.
    EXPECT_EQ(classifyAudioBalance(audioBalanceThresholdsFor(AudioBalanceSensitivity::strict), 0, -5.5),
              AudioBalanceSeverity::strong);
    EXPECT_EQ(classifyAudioBalance(audioBalanceThresholdsFor(AudioBalanceSensitivity::lenient), 0, -5.5),
              AudioBalanceSeverity::none);
}

TEST(AudioBalanceOutput, EachVolumeIsReadByItsBranchNameWhateverThePrintOrder) {
    // The log prints the speech branch before the mix, so a reader that took the first mean_volume
    // as the overall one would return -37.2 where -21.1 is expected.
    const auto document = parsedAt(speechFirstOutput());
    ASSERT_TRUE(document);
    EXPECT_DOUBLE_EQ(document->overallVolumeDb, -21.1);
    EXPECT_DOUBLE_EQ(document->speechBandVolumeDb, -37.2);
    EXPECT_DOUBLE_EQ(document->integratedLufs, -21.8);  // the summary, not the running meter
    EXPECT_DOUBLE_EQ(document->loudnessRange, 5.0);
    EXPECT_DOUBLE_EQ(document->truePeakDb, -18.1);
    // Worked through in power: the mix is 10^-2.11 = 0.00776 and the band 10^-3.72 = 0.00019,
    // which leaves 0.00757 for the rest, or -21.2 dB. The band at -37.2 dB lies 16.0 dB under
    // that. Subtracting the two printed volumes directly would give 16.1, outside the tolerance.
    EXPECT_NEAR(document->dialogueGapDb(), 16.0, 0.05);  // under the mix less the band
    // A 16 dB gap is strong and not severe here because the swing is just 5 LU; the grade table
    // reaches severe with a large gap and a large swing together.
    EXPECT_EQ(document->severity, AudioBalanceSeverity::strong);
    EXPECT_EQ(document->sampleOffsetSeconds, 120);
    // The sample length does not come from the log, whose lines end at 29.9 s.
    EXPECT_EQ(document->sampleSeconds, 180);
    EXPECT_EQ(document->sourceSize, 1000);
    EXPECT_EQ(document->sourceMtimeMs, 55);
}

TEST(AudioBalanceOutput, GivesNothingWithoutBothBranchesOrForSilence) {
    QString withoutSpeech = speechFirstOutput();
    // Renaming the filter instance leaves all the numbers in place, so this fails only because the
    // branch can no longer be told by its name.
    withoutSpeech.replace(QStringLiteral("volumedetect@speech"), QStringLiteral("Parsed_volumedetect_3"));
    EXPECT_FALSE(parsedAt(withoutSpeech));
    QString silent = speechFirstOutput();
    // The run of spaces after "I:" occurs in the summary alone, so the running lines keep their
    // -30.0. An integrated loudness of -70 LUFS is the floor of the meter's absolute gate, which
    // is what silence reads as.
    silent.replace(QStringLiteral("I:         -21.8 LUFS"), QStringLiteral("I:         -70.0 LUFS"));
    EXPECT_FALSE(parsedAt(silent));
    QString withoutFrames = speechFirstOutput();
    // The voice band's frames are required as well: both volume summaries are still present in
    // this text, yet no document comes back.
    withoutFrames.replace(QStringLiteral("ametadata@voiceframes"), QStringLiteral("Parsed_ametadata_7"));
    EXPECT_FALSE(parsedAt(withoutFrames));
    EXPECT_FALSE(parsedAt(QString()));
}

TEST(AudioBalanceDocument, RoundTripsAndRefusesWhatIsNotAReport) {
    auto document = parsedAt(speechFirstOutput());
    ASSERT_TRUE(document);
    const QString text = encodeAudioBalanceReport(*document);
    EXPECT_TRUE(text.startsWith(QStringLiteral("{\"schema\":\"vlx-audio-balance-report\",\"version\":5,")));
    EXPECT_TRUE(text.contains(QStringLiteral("\"measured_at\":\"2023-11-14T22:13:20.123Z\""))) << text.toStdString();
    // Both sides are optionals. The left one would be empty after a failed decode, and the right
    // one is known to hold a value, so equality also proves that decoding succeeded.
    EXPECT_EQ(decodeAudioBalanceReport(text), document);

    // A version 2 document without the optional source fields must still load, so reports stored
    // in that form stay readable. It is also the valid base for the broken variants below, each of
    // which changes one thing in it.
    const QString bare = QStringLiteral(
        "{\"schema\":\"vlx-audio-balance-report\",\"version\":2,\"integrated_lufs\":-20,\"loudness_range\":3,"
        "\"true_peak_db\":-1,\"overall_volume_db\":-20,\"speech_band_volume_db\":-25,\"severity\":\"mild\","
        "\"measured_at\":\"2024-01-02T03:04:05.000Z\",\"sample_seconds\":180.5}");
    const auto read = decodeAudioBalanceReport(bare);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->severity, AudioBalanceSeverity::mild);
    EXPECT_FALSE(read->sourceSize);
    EXPECT_FALSE(read->sampleSeconds);  // fractional counts as absent

    // In order: a version above the current 5, a version given as a string, an unknown severity
    // name, a missing measurement time, another schema name, and a required number given as a
    // string. Each must make the whole document unreadable; none is replaced by a default.
    const std::pair<QString, QString> broken[] = {
        {QStringLiteral("\"version\":2"), QStringLiteral("\"version\":6")},
        {QStringLiteral("\"version\":2"), QStringLiteral("\"version\":\"3\"")},
        {QStringLiteral("\"mild\""), QStringLiteral("\"awful\"")},
        {QStringLiteral("\"measured_at\":\"2024-01-02T03:04:05.000Z\","), QString()},
        {QStringLiteral("vlx-audio-balance-report"), QStringLiteral("vlx-other")},
        {QStringLiteral("\"loudness_range\":3"), QStringLiteral("\"loudness_range\":\"3\"")},
    };
    for (const auto& [from, to] : broken) {
        QString changed = bare;
        changed.replace(from, to);
        EXPECT_FALSE(decodeAudioBalanceReport(changed)) << changed.toStdString();
    }
    EXPECT_FALSE(decodeAudioBalanceReport(QStringLiteral("{not json")));
    // Valid JSON whose top level is an array is refused just like text that does not parse.
    EXPECT_FALSE(decodeAudioBalanceReport(QStringLiteral("[1,2]")));
}

TEST(AudioBalanceFailureReason, NamesTheCauseOrKeepsAShortText) {
    const std::pair<const char*, const char*> cases[] = {
        {"Process timed out", "analyzer timed out"},
        {"No such file or directory", "file missing"},
        {"Permission denied", "permission denied"},
        {"Stream has no audio", "no audio stream"},
        {"ffmpeg exited with 1", "ffmpeg/ffprobe error"},
        {"Invalid data found when processing input", "corrupt container"},
    };
    // The whole reason must match, so one raw message maps to one fixed wording that hides details
    // such as the exit code.
    for (const auto& [error, reason] : cases)
        EXPECT_EQ(classifyAudioBalanceError(QString::fromLatin1(error)), QLatin1String(reason));
    const QString eighty(80, u'x');
    EXPECT_EQ(classifyAudioBalanceError(eighty), eighty);
    // Eighty characters are the longest text kept whole. One more is cut to its first 77 plus a
    // single ellipsis character, 78 in all.
    const QString eightyOne(81, u'y');
    EXPECT_EQ(classifyAudioBalanceError(eightyOne), QString(77, u'y') + QChar(0x2026));
}

class AudioBalanceMeasurementTest : public ::testing::Test {
protected:
    // A low hum with a 2500 Hz voice-band tone `bandDbUnder` dB under it.
    QString generatedMix(const QString& name, double bandDbUnder, int seconds) {
        const QString path = dir.filePath(name);
        // Decibels become an amplitude factor: 10 dB under gives 10^(-10/20) = 0.316. Both sine
        // sources have the same amplitude, so the factor alone sets the distance. The filter
        // applies it to input 1, the 2500 Hz tone, and normalize=0 keeps amix from scaling the
        // inputs down.
        const double bandVolume = std::pow(10.0, -bandDbUnder / 20.0);
        ProcessRequest request(
            QStringLiteral("/usr/bin/ffmpeg"),
            {QStringLiteral("-hide_banner"), QStringLiteral("-y"), QStringLiteral("-f"), QStringLiteral("lavfi"),
             QStringLiteral("-i"), QStringLiteral("sine=f=150:d=%1:sample_rate=48000").arg(seconds),
             QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
             QStringLiteral("sine=f=2500:d=%1:sample_rate=48000").arg(seconds), QStringLiteral("-filter_complex"),
             QStringLiteral("[1:a]volume=%1[v];[0:a][v]amix=inputs=2:normalize=0").arg(bandVolume),
             QStringLiteral("-c:a"), QStringLiteral("flac"), path},
            60s);
        // EXPECT and not ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value.
        EXPECT_TRUE(ProcessRunner().run(request).succeeded());
        return path;
    }

    // `seconds` of the lavfi `source`, shaped by `filter`, as FLAC.
    QString generated(const QString& name, const QString& source, const QString& filter) {
        // FLAC is lossless, so the level the filter sets is the level the analysis reads back.
        const QString path = dir.filePath(name);
        ProcessRequest request(QStringLiteral("/usr/bin/ffmpeg"),
                               {QStringLiteral("-hide_banner"), QStringLiteral("-y"), QStringLiteral("-f"),
                                QStringLiteral("lavfi"), QStringLiteral("-i"), source, QStringLiteral("-af"), filter,
                                QStringLiteral("-c:a"), QStringLiteral("flac"), path},
                               60s);
        EXPECT_TRUE(ProcessRunner().run(request).succeeded());
        return path;
    }

    // espeak-ng saying a few sentences (about 12 s, its mean volume near
    // -20 dB), at 48 kHz.
    QString speech() {
        const QString said = dir.filePath(QStringLiteral("said.wav"));
        const QString path = dir.filePath(QStringLiteral("speech.wav"));
        // The finished file doubles as the cache: within one test, later calls, including those
        // made through withSpeech, reuse the same recording. Another test has its own folder and
        // synthesises it again.
        if (QFileInfo::exists(path)) return path;
        EXPECT_TRUE(ProcessRunner()
                        .run(ProcessRequest(QStringLiteral("/usr/bin/espeak-ng"),
                                            {QStringLiteral("-w"), said,
                                             QStringLiteral("The harbour lights were burning low when the captain "
                                                            "came ashore. Nobody had seen the ship come in, and "
                                                            "nobody would say where she had been. We waited on the "
                                                            "quay until the tide turned, then walked back up the "
                                                            "hill to the village.")},
                                            60s))
                        .succeeded());
        EXPECT_TRUE(ProcessRunner()
                        .run(ProcessRequest(QStringLiteral("/usr/bin/ffmpeg"),
                                            {QStringLiteral("-hide_banner"), QStringLiteral("-y"), QStringLiteral("-i"),
                                             said, QStringLiteral("-ar"), QStringLiteral("48000"), path},
                                            60s))
                        .succeeded());
        return path;
    }

    // The speech and a lavfi `source`, joined by `graph` ([0:a] the speech,
    // [1:a] the source), as FLAC.
    QString withSpeech(const QString& name, const QString& source, const QString& graph) {
        const QString path = dir.filePath(name);
        // The order of the inputs gives the graph its labels, so speech() has to come first. The
        // graph must leave its last output unlabelled, since no -map option is passed and ffmpeg
        // then sends that output to the file.
        ProcessRequest request(QStringLiteral("/usr/bin/ffmpeg"),
                               {QStringLiteral("-hide_banner"), QStringLiteral("-y"), QStringLiteral("-i"), speech(),
                                QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"), source,
                                QStringLiteral("-filter_complex"), graph, QStringLiteral("-c:a"), QStringLiteral("flac"),
                                path},
                               60s);
        EXPECT_TRUE(ProcessRunner().run(request).succeeded());
        return path;
    }

    QTemporaryDir dir;
    // Points the analysis at the same folder the helpers take ffmpeg from.
    FfmpegLocator locator{std::nullopt, QStringLiteral("/usr/bin")};
};

// Sources of known loudness: a steady tone has no swing and, being all in the
// voice band, no gap; a tone that steps by 15 dB swings by 15; a clip too
// short for a range has no swing.
TEST_F(AudioBalanceMeasurementTest, SteadyTonesAndVoiceAloneAreNotFlaggedAndAStepSwingsByItsSize) {
    struct Case {
        const char* name;
        const char* source;
        const char* filter;
        double swing;
        AudioBalanceSeverity severity;
    };
    // In the step clip a factor of 0.178 is 20·log10(0.178) = -15 dB for the first 20 s, followed
    // by 20 s at full level. It needs eval=frame, because volume otherwise evaluates its
    // expression once and the level would never change. A swing of 15 is past the 12 LU limit, so
    // with no gap it grades as mild.
    const Case cases[] = {
        {"tone440.flac", "sine=f=440:d=20:sample_rate=48000", "volume=-6dB", 0.0, AudioBalanceSeverity::none},
        {"tone1k.flac", "sine=f=1000:d=20:sample_rate=48000", "volume=-20dB", 0.0, AudioBalanceSeverity::none},
        {"step.flac", "sine=f=1000:d=40:sample_rate=48000", "volume='if(lt(t,20),0.178,1)':eval=frame", 15.0,
         AudioBalanceSeverity::mild},
        // Just over one short-term window, where the meter's range reads 20 LU.
        {"short.flac", "sine=f=1000:d=3.2:sample_rate=48000", "volume=-6dB", 0.0, AudioBalanceSeverity::none},
    };
    for (const Case& c : cases) {
        const QString clip =
            generated(QString::fromUtf8(c.name), QString::fromUtf8(c.source), QString::fromUtf8(c.filter));
        const auto document = analyzeAudioBalanceFile(locator, ProcessRunner(), clip, standardLimits());
        ASSERT_TRUE(document) << c.name;
        // The swing may miss by 1 LU either way, which still rules out the 20 LU reading of the
        // short clip.
        EXPECT_NEAR(document->loudnessRange, c.swing, 1.0) << c.name;
        EXPECT_LT(document->dialogueGapDb(), 1.0) << c.name;
        EXPECT_EQ(document->severity, c.severity) << c.name;
    }
}

// Real speech of known levels: alone it has nothing beside it; 25 dB under
// steady noise it is buried, however much of the noise falls in the voice
// band; and a full-scale tone after it, 27 LU louder, is a swing of about
// that size even though the standard's loudness range drops the speech.
TEST_F(AudioBalanceMeasurementTest, SpeechAloneIsClearSpeechUnderNoiseIsBuriedAndAJumpAfterItSwings) {
    const auto alone = analyzeAudioBalanceFile(locator, ProcessRunner(), speech(), standardLimits());
    ASSERT_TRUE(alone);
    EXPECT_LT(alone->dialogueGapDb(), 1.0);
    EXPECT_LT(alone->loudnessRange, 6.0);
    EXPECT_EQ(alone->severity, AudioBalanceSeverity::none);

    // The speech's mean volume at -45 dB, the noise's at -20 dB.
    const QString buried =
        withSpeech(QStringLiteral("buried.flac"), QStringLiteral("anoisesrc=d=12:c=white:a=0.173:r=48000"),
                   QStringLiteral("[0:a]volume=-25dB[s];[s][1:a]amix=inputs=2:normalize=0:duration=shortest"));
    // The levels lie 25 dB apart, but noise inside the voice band counts towards the band too, so
    // the test asks only for more than 15 dB. The steady noise brings no large swing, which agrees
    // with strong instead of severe.
    const auto underNoise = analyzeAudioBalanceFile(locator, ProcessRunner(), buried, standardLimits());
    ASSERT_TRUE(underNoise);
    EXPECT_GT(underNoise->dialogueGapDb(), 15.0);
    EXPECT_EQ(underNoise->severity, AudioBalanceSeverity::strong);

    // The sine source peaks at 1/8, so a factor of 7.9 brings it to about 0.99, just short of
    // clipping. concat plays the two one after the other, where amix would have overlaid them and
    // removed the jump.
    const QString jump = withSpeech(QStringLiteral("jump.flac"), QStringLiteral("sine=f=1000:d=12:sample_rate=48000"),
                                    QStringLiteral("[0:a]volume=-10dB[s];[1:a]volume=7.9[t];[s][t]concat=n=2:v=0:a=1"));
    const auto jumped = analyzeAudioBalanceFile(locator, ProcessRunner(), jump, standardLimits());
    ASSERT_TRUE(jumped);
    EXPECT_GT(jumped->loudnessRange, 20.0);
    // Only the presence of a flag is checked, since the exact swing depends on the synthesised
    // voice.
    EXPECT_NE(jumped->severity, AudioBalanceSeverity::none);
}

TEST_F(AudioBalanceMeasurementTest, AClipWhoseSpeechBandSitsTenDecibelsUnderIsFlaggedByItsGap) {
    const QString clip = generatedMix(QStringLiteral("buried.flac"), 10.0, 20);
    const auto document = analyzeAudioBalanceFile(locator, ProcessRunner(), clip, standardLimits());
    ASSERT_TRUE(document);
    EXPECT_NEAR(document->dialogueGapDb(), 10.0, 1.5);
    // The mix holds the band plus the hum, so it must be louder than the band alone.
    EXPECT_GT(document->overallVolumeDb, document->speechBandVolumeDb);
    EXPECT_EQ(document->severity, AudioBalanceSeverity::strong);
    // Shorter than two minutes: measured from the start.
    EXPECT_EQ(document->sampleOffsetSeconds, 0);
    // Size and modification time tie the report to this state of the file; both are compared with
    // what the disk says after the analysis.
    EXPECT_EQ(document->sourceSize, QFileInfo(clip).size());
    EXPECT_EQ(document->sourceMtimeMs, QFileInfo(clip).lastModified().toMSecsSinceEpoch());
}

TEST_F(AudioBalanceMeasurementTest, AClearVoiceBandIsNotFlaggedAndSilenceOrNoFfmpegGivesNothing) {
    // One decibel under the hum is well inside the 4 dB that the standard limits still grade as
    // none.
    const QString clear = generatedMix(QStringLiteral("clear.flac"), 1.0, 6);
    const auto document = analyzeAudioBalanceFile(locator, ProcessRunner(), clear, standardLimits());
    ASSERT_TRUE(document);
    EXPECT_LT(document->dialogueGapDb(), 4.0);
    EXPECT_EQ(document->severity, AudioBalanceSeverity::none);

    const QString silent = dir.filePath(QStringLiteral("silent.flac"));
    // The silent clip has to be written successfully first, or the empty result below could come
    // from a missing file and not from silence.
    ASSERT_TRUE(ProcessRunner()
                    .run(ProcessRequest(QStringLiteral("/usr/bin/ffmpeg"),
                                        {QStringLiteral("-y"), QStringLiteral("-f"), QStringLiteral("lavfi"),
                                         QStringLiteral("-i"), QStringLiteral("anullsrc=d=4"), silent},
                                        60s))
                    .succeeded());
    EXPECT_FALSE(analyzeAudioBalanceFile(locator, ProcessRunner(), silent, standardLimits()));
    // Uses the clip that was measured successfully above, so the folder without tools is the only
    // difference and the only reason for getting nothing.
    const FfmpegLocator nowhere(std::nullopt, dir.filePath(QStringLiteral("no-tools")));
    EXPECT_FALSE(analyzeAudioBalanceFile(nowhere, ProcessRunner(), clear, standardLimits()));
}

}  // namespace
