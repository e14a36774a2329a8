/*
 * Pins the arithmetic that predicts how large a file would be after re-encoding, and the advice
 * built on it. Small builders make a quality report, its encoded audio tracks and a hardware
 * report; estimateTranscode takes these, with optional learned factors, measured samples and a
 * chosen codec. The tests go through its sources, from typical bitrates to measurements, and then
 * check the lookups for calibration, audio, paths, tiers and keys. Many expected sizes are exact
 * bytes, computed as kbps x 125 x seconds, so a changed constant or rounding shows up at once.
 */
#include "app/catalog/scan/track_inventory.h"
#include "app/media/transcode/codec_vocabulary.h"
#include "app/media/transcode/size_model.h"

#include <gtest/gtest.h>

namespace vlx {
namespace {

// Each track is taken by value, so setting kind and index changes the copy and not the list passed
// in. Indexes count from 1 in list order, and the result is the encoded text that a report keeps
// in tracksJson.
QString audioTracks(std::initializer_list<MediaTrack> tracks) {
    TrackInventory inventory;
    int index = 1;
    for (MediaTrack track : tracks) {
        track.kind = QStringLiteral("audio");
        track.index = index++;
        inventory.push_back(track);
    }
    return encodeTrackInventory(inventory);
}

MediaTrack track(const char* codec, std::optional<int> channels = 2, std::optional<QString> title = {},
                 std::optional<qint64> bitrate = {}) {
    MediaTrack t;
    t.codec = QString::fromLatin1(codec);
    t.channels = channels;
    t.title = std::move(title);
    t.bitrate = bitrate;
    return t;
}

// The defaults fit together: 2,000,000,000 bytes over 3600 s is 4444 kbps. Overriding one of them
// does not adjust the others. A height other than 1080 leaves the resolution text empty, so the
// tier has to come from the height. The AC-3 and AAC tracks count for 640 and 128 kbps, the 768
// kbps of copied audio used further down.
MediaQualityReport fileOf(const char* codec, int height = 1080, std::optional<qint64> size = 2'000'000'000,
                          std::optional<qint64> bitrate = 4444, std::optional<double> seconds = 3600) {
    MediaQualityReport report;
    report.videoCodec = QString::fromLatin1(codec);
    report.height = height;
    report.resolution = height == 1080 ? QStringLiteral("1080p") : QString();
    report.sizeBytes = size;
    report.bitrateKbps = bitrate;
    report.durationSeconds = seconds;
    report.frameRate = 24;
    report.tracksJson = audioTracks({track("ac3", 6), track("aac", 2)});
    return report;
}

// A listed name counts only if hardwareEncoderTable has it; others are dropped without a message.
// Verified and software names go in unchecked, so a test can describe a card whose encoder is
// listed but has not been proved.
GpuCapabilityReport hardware(const QStringList& listed, const QStringList& verified,
                             const QStringList& software = {}) {
    GpuCapabilityReport report = GpuCapabilityReport::empty();
    for (const HardwareEncoder& row : hardwareEncoderTable()) {
        if (listed.contains(row.name)) report.encoders.push_back(row);
    }
    for (const QString& name : verified) report.verified.insert(name);
    for (const QString& name : software) report.softwareEncoders.insert(name);
    // Runs last because it needs both the encoder rows and the verified set. A codec flag is
    // raised for a row found in both, so a listed but unverified encoder does not raise it.
    for (const HardwareEncoder& e : report.encoders) {
        if (!report.isVerified(e.name)) continue;
        if (e.codec == QLatin1String("hevc")) report.hevcEnc = true;
        if (e.codec == QLatin1String("av1")) report.av1Enc = true;
    }
    return report;
}

const GpuCapabilityReport kNoHardware = GpuCapabilityReport::empty();

TEST(SizeModelTest, WorkedExampleOfAnHevcFileOnTheProcessor) {
    // Traced: 1072.16 kbps of AV1 video and 256 kbps of audio make about 1328.16 kbps, times 125
    // and 3600 s, which gives 597.67 million bytes. The range is 0.75 and 1.25 times that. The
    // saving is 1,402,326,175 of 2,000,000,000 bytes, or 70 percent.
    const TranscodeEstimate e = estimateTranscode(QStringLiteral("/m/Films/Film (2020)/Film.mkv"), fileOf("hevc"),
                                                  kNoHardware);
    EXPECT_EQ(e.recommendedTargetCodec, QStringLiteral("av1"));
    EXPECT_EQ(e.recommendedProfileName, QStringLiteral("AV1 Efficient"));
    EXPECT_EQ(e.recommendedProfileId, -6);
    EXPECT_NEAR(typicalVideoKbps(QStringLiteral("av1"), 30, false, QStringLiteral("6"), QStringLiteral("1080p"), 24, false),
                1072.16, 0.005);
    EXPECT_EQ(e.estimatedTargetSizeBytes, 597'673'825);
    EXPECT_EQ(e.estimatedTargetMinBytes, 448'255'369);
    EXPECT_EQ(e.estimatedTargetMaxBytes, 747'092'281);
    EXPECT_EQ(e.estimateBasis, QStringLiteral("typical for 1080p HEVC → AV1"));
    EXPECT_EQ(e.fileName, QStringLiteral("Film.mkv"));
    EXPECT_EQ(e.estimatedSavingsBytes, 2'000'000'000 - 597'673'825);
    // Priority is the saving in units of 1024³ bytes, here about 1.31.
    EXPECT_NEAR(e.priority, (2'000'000'000 - 597'673'825) / 1073741824.0, 1e-12);
    EXPECT_FALSE(e.notWorthwhile);
    EXPECT_FALSE(e.isCalibrated);
    // The reason's claimed saving is replaced by the computed one.
    EXPECT_EQ(e.recommendation, QStringLiteral("HEVC → AV1 saves ~70%"));
}

// The last check spells the formula out: 3000 kbps for HEVC at quality 23, times 4^1.25 for four
// times the pixels of 1080p, times 2^0.7 for twice 30 fps, then 0.92 and 1.25, which comes to
// about 31,704 kbps.
TEST(SizeModelTest, TypicalBitrateExamples) {
    EXPECT_NEAR(typicalVideoKbps(QStringLiteral("hevc"), 28, false, QStringLiteral("medium"), QStringLiteral("1080p"), 24,
                                 false),
                1687, 0.5);
    EXPECT_NEAR(typicalVideoKbps(QStringLiteral("H264"), 22, true, QStringLiteral("MEDIUM"), QStringLiteral("1080p"), 30,
                                 false),
                6816, 0.5);
    // 60 fps, 2160p, slow, HDR kept: every factor applies.
    EXPECT_NEAR(typicalVideoKbps(QStringLiteral("hevc"), 23, false, QStringLiteral("slow"), QStringLiteral("2160p"), 60,
                                 true),
                3000 * std::pow(4.0, 1.25) * std::pow(2.0, 0.7) * 0.92 * 1.25, 1e-6);
}

TEST(SizeModelTest, RecommendationsWithoutAndWithAChosenTarget) {
    // The ratio is the predicted size as a share of the source, and the percentage in the reason
    // is its complement: 0.55 x 0.85 = 0.4675 reads as ~53%. A profile id of 0 goes with None,
    // Passthrough and Custom, where no built-in applies. A ratio of 1.0 stands for no gain, which
    // includes the move from HEVC to H.264 that would grow the file.
    struct Case {
        const char* source;
        const char* target;  // nullptr: automatic
        QualityVerdict verdict;
        const char* codec;
        double ratio;
        const char* profile;
        qint64 id;
        const char* reason;
    };
    const QualityVerdict ok = QualityVerdict::good;
    for (const Case& c : {
             Case{"av1", nullptr, ok, "av1", 1.0, "None", 0, "Already AV1 — best compression available"},
             Case{"h264", nullptr, QualityVerdict::largerThanNeeded, "hevc", 0.4, "Space Saver", -2,
                  "H.264 (oversize) → HEVC saves ~60%"},
             Case{"avc1", nullptr, ok, "hevc", 0.55, "Space Saver", -2, "H.264 → HEVC saves ~45%"},
             Case{"mpeg2video", nullptr, ok, "hevc", 0.25, "Space Saver", -2, "mpeg2video → HEVC saves ~75%"},
             Case{"prores", nullptr, ok, "hevc", 0.6, "Space Saver", -2, "prores → HEVC (estimated ~40% savings)"},
             Case{"vp9", nullptr, ok, "hevc", 0.6, "Space Saver", -2, "vp9 → HEVC (estimated ~40% savings)"},
             Case{"hev1", "hevc", ok, "hevc", 1.0, "Passthrough", 0,
                  "Already HEVC — no transcoding savings (only remux would change container)"},
             Case{"hevc", "h264", ok, "h264", 1.0, "Streaming Optimized", -1,
                  "HEVC → H264 produces a larger file — not worthwhile"},
             Case{"h264", "vp9", ok, "vp9", 0.5, "Custom", 0, "H264 → VP9 saves ~50%"},
             Case{"mpeg4", "h264", ok, "h264", 0.5, "Streaming Optimized", -1, "MPEG4 → H264 saves ~50%"},
             Case{"prores", "av1", ok, "av1", 0.5, "AV1 Efficient", -6, "PRORES → AV1 saves ~50%"},
             Case{"h264", "hevc", QualityVerdict::largerThanNeeded, "hevc", 0.55 * 0.85, "Space Saver", -2,
                  "H264 → HEVC saves ~53%"},
             Case{"mpeg2video", "av1", QualityVerdict::largerThanNeeded, "av1", 0.25, "AV1 Efficient", -6,
                  "MPEG2VIDEO → AV1 saves ~75%"},
         }) {
        SCOPED_TRACE(std::string(c.source) + " -> " + (c.target ? c.target : "auto"));
        MediaQualityReport report;
        report.verdict = c.verdict;
        const QString source = QString::fromLatin1(c.source);
        const TranscodeRecommendation r = c.target ? recommendForCodec(source, report, QString::fromLatin1(c.target))
                                                   : recommendTargetCodec(source, report);
        EXPECT_EQ(r.targetCodec, QString::fromLatin1(c.codec));
        EXPECT_DOUBLE_EQ(r.sizeRatio, c.ratio);
        EXPECT_EQ(r.profileName, QString::fromUtf8(c.profile));
        EXPECT_EQ(r.profileId, c.id);
        EXPECT_EQ(r.reason, QString::fromUtf8(c.reason));
    }
    // HEVC is normally sent on to AV1, as in the worked example. Dolby Vision profile 5 overrides
    // that.
    MediaQualityReport dolby;
    dolby.hdr = HdrFormat::dolbyVision;
    dolby.dolbyVisionProfile = 5;
    EXPECT_EQ(recommendTargetCodec(QStringLiteral("hevc"), dolby).reason,
              QStringLiteral("Dolby Vision Profile 5 — re-encoding would lose DV metadata"));
}

TEST(SizeModelTest, FilesThatAreNoCandidate) {
    // When there is nothing to gain, the target size equals the current one, priority is 0, and
    // range and basis stay empty, so code that shows an estimate has to cope without them.
    const TranscodeEstimate av1 = estimateTranscode(QStringLiteral("/m/a.mkv"), fileOf("av1"), kNoHardware);
    EXPECT_EQ(av1.recommendation, QStringLiteral("Already AV1 — best compression available"));
    EXPECT_EQ(av1.estimatedTargetSizeBytes, av1.currentSizeBytes);
    EXPECT_TRUE(av1.notWorthwhile);
    EXPECT_EQ(av1.priority, 0);
    EXPECT_FALSE(av1.estimatedTargetMinBytes.has_value());
    EXPECT_FALSE(av1.estimateBasis.has_value());

    MediaQualityReport dolby = fileOf("hevc");
    dolby.hdr = HdrFormat::dolbyVision;
    dolby.dolbyVisionProfile = 5;
    const TranscodeEstimate dv = estimateTranscode(QStringLiteral("/m/dv.mkv"), dolby, kNoHardware);
    EXPECT_EQ(dv.recommendation, QStringLiteral("Dolby Vision Profile 5 — re-encoding would lose DV metadata"));
    EXPECT_TRUE(dv.isHdr);
    EXPECT_EQ(dv.hdrFormat, QStringLiteral("dolbyVision"));

    // The card writes HEVC but not AV1: an HEVC file is already as compact as
    // this computer can make it quickly.
    const TranscodeEstimate hw = estimateTranscode(QStringLiteral("/m/h.mkv"), fileOf("hevc"),
                                                   hardware({QStringLiteral("hevc_nvenc")}, {QStringLiteral("hevc_nvenc")}));
    EXPECT_EQ(hw.hardwareNote, QStringLiteral("Max savings on AV1 — compatible hardware not detected"));
    EXPECT_EQ(hw.recommendedProfileName, QStringLiteral("Passthrough"));
    EXPECT_EQ(hw.recommendation, QStringLiteral("Already HEVC, the most compact format this PC's graphics card can "
                                                "write. AV1 would save about 20% on the processor, slowly."));
    EXPECT_EQ(hw.estimatedTargetSizeBytes, hw.currentSizeBytes);

    // Without a size no saving can be worked out, and the estimate reports 0 percent and priority
    // 0.
    MediaQualityReport unread = fileOf("h264", 1080, std::nullopt);
    const TranscodeEstimate unknown = estimateTranscode(QStringLiteral("/m/u.mkv"), unread, kNoHardware);
    EXPECT_EQ(unknown.recommendation, QStringLiteral("Size unknown until the file is read"));
    EXPECT_EQ(unknown.estimatedSavingsPercent, 0);
    EXPECT_EQ(unknown.priority, 0);
    EXPECT_TRUE(unknown.notWorthwhile);
}

TEST(SizeModelTest, WeakerSourcesWhenFactsAreMissing) {
    // No duration and no bitrate: the recommendation's bare ratio.
    const TranscodeEstimate rough =
        estimateTranscode(QStringLiteral("/m/r.mkv"), fileOf("h264", 1080, 1'000'000'001, std::nullopt, std::nullopt),
                          kNoHardware);
    EXPECT_EQ(rough.estimatedTargetSizeBytes, 550'000'001);  // 0.55 x size, halves rounded away from zero
    EXPECT_EQ(rough.estimateBasis, QStringLiteral("rough guess — no duration known"));
    EXPECT_FALSE(rough.estimatedTargetMinBytes.has_value());
    EXPECT_FALSE(rough.estimatedTargetMaxBytes.has_value());

    // A chosen VP9 target has no built-in: with a bitrate, the reference table.
    const TranscodeEstimate reference =
        estimateTranscode(QStringLiteral("/m/v.mkv"), fileOf("h264", 1080, 1'000'000'000, 8000, 1000), kNoHardware,
                          nullptr, nullptr, QStringLiteral("VP9"));
    EXPECT_EQ(reference.recommendedProfileName, QStringLiteral("Custom"));
    EXPECT_EQ(reference.estimatedTargetSizeBytes, 4000LL * 1000 / 8 * 1000);  // min(4500, 8000 x 0.5) kbps
    EXPECT_EQ(reference.estimateBasis, QStringLiteral("rough guess — no duration known"));

    // An H.264 file for Space Saver on the processor: the profile's curve.
    const TranscodeEstimate curve =
        estimateTranscode(QStringLiteral("/m/c.mkv"), fileOf("h264", 1080, 3'600'000'000, 8000, 3600), kNoHardware);
    EXPECT_EQ(curve.estimateBasis, QStringLiteral("typical for Space Saver at 1080p (17 measured files)"));
    // Audio copied: 640 + 128 kbps beside the curve's 930 kbps of video.
    EXPECT_EQ(curve.estimatedTargetSizeBytes, sizeFromKbps(3600, 768, 930));
    // The spread applies to the video alone: 799.8 to 1199.7 kbps around 930, while the 768 kbps
    // of audio are the same at both ends.
    EXPECT_EQ(curve.estimatedTargetMinBytes, sizeFromKbps(3600, 768, 930 * 0.86));
    EXPECT_EQ(curve.estimatedTargetMaxBytes, sizeFromKbps(3600, 768, 930 * 1.29));

    // MPEG-4 to H.264 takes the H.264 built-in that keeps the picture size;
    // it has calibration rows but no curve.
    MediaQualityReport mpeg4 = fileOf("mpeg4", 1080, 3'600'000'000, 8000, 3600);
    // This is 3.6 billion bytes, the same as the size given to fileOf, so the calibrated shares
    // 0.97 and 0.81 come to 3,492,000,000 and 2,916,000,000 bytes.
    const double bytes = 8000.0 * 125 * 3600;
    const TranscodeEstimate calibrated = estimateTranscode(QStringLiteral("/m/m.avi"), mpeg4, kNoHardware, nullptr,
                                                           nullptr, QStringLiteral("h264"));
    EXPECT_EQ(calibrated.recommendedProfileId, -1);
    EXPECT_EQ(calibrated.estimatedTargetSizeBytes, std::llround(0.97 * bytes));
    EXPECT_EQ(calibrated.estimatedTargetMinBytes, std::llround(0.81 * bytes));
    EXPECT_EQ(calibrated.estimateBasis, QStringLiteral("typical for Streaming Optimized at 1080p (6 measured encodes)"));
    mpeg4.hdr = HdrFormat::hdr10;
    EXPECT_EQ(estimateTranscode(QStringLiteral("/m/m.avi"), mpeg4, kNoHardware, nullptr, nullptr, QStringLiteral("h264"))
                  .estimateBasis,
              QStringLiteral("typical for Streaming Optimized at 1080p, HDR (6 measured encodes)"));
    // The report is reused, so HDR has to be switched off again or its word would stay in the
    // basis. The resolution text still says 1080p after the next line, which shows that the height
    // takes precedence.
    mpeg4.hdr = HdrFormat::none;
    mpeg4.height = 1440;
    EXPECT_EQ(estimateTranscode(QStringLiteral("/m/m.avi"), mpeg4, kNoHardware, nullptr, nullptr, QStringLiteral("h264"))
                  .estimateBasis,
              QStringLiteral("typical for Streaming Optimized at 1440p (one measured encode — soft)"));
}

TEST(SizeModelTest, LearnedFactorsShapeTheEstimate) {
    const MediaQualityReport file = fileOf("h264", 1080, 3'600'000'000, 8000, 3600);
    // This user's own transcodes with Space Saver blend into the curve.
    const LearnedFactors ratio{{QStringLiteral("ratio:-2:any"), {0.5, 0.4, 0.6, 9}}};
    const TranscodeEstimate learned = estimateTranscode(QStringLiteral("/m/c.mkv"), file, kNoHardware, &ratio);
    // Nine transcodes get the weight 9 / 12. So 0.75 of 1.8 billion bytes, half the source, is
    // joined with 0.25 of the size that the curve alone would give.
    const double w = 9.0 / 12.0;
    EXPECT_EQ(learned.estimatedTargetSizeBytes,
              std::llround(0.5 * 3.6e9 * w + static_cast<double>(sizeFromKbps(3600, 768, 930)) * (1 - w)));
    EXPECT_EQ(learned.estimateBasis, QStringLiteral("from 9 of your transcodes"));
    EXPECT_TRUE(learned.isCalibrated);

    // A curve factor corrects the profile's video bitrate and not the file size. Three measured
    // files get the weight one half: 1.2 x 0.5 + 0.5 = 1.1, so 930 becomes 1023 kbps, with the
    // audio untouched. Unlike the ratio above, it does not mark the estimate as calibrated.
    const LearnedFactors curve{{QStringLiteral("curve:-2:cpu"), {1.2, 0.9, 1.5, 3}}};
    const TranscodeEstimate measured = estimateTranscode(QStringLiteral("/m/c.mkv"), file, kNoHardware, &curve);
    EXPECT_EQ(measured.estimateBasis, QStringLiteral("from 3 files measured on this computer"));
    EXPECT_EQ(measured.estimatedTargetSizeBytes, sizeFromKbps(3600, 768, 930 * (1.2 * 0.5 + 0.5)));
    EXPECT_FALSE(measured.isCalibrated);

    // Quality-value factors: the bucket of the value, else 3 below, else 3 above.
    const MediaQualityReport hevc = fileOf("hevc");
    // AV1 Efficient works at quality 30 here, so its own bucket is 28-30. With all three keys
    // present that one wins; without it 25-27 is tried, then >=31. The last row has the right
    // bucket but the wrong codec or tier, and neither key may be used.
    struct Case {
        std::vector<const char*> keys;
        double expectedMedian;  // 0: no factor applies
    };
    for (const Case& c : {Case{{"av1|crf28-30|1080p", "av1|crf25-27|1080p", "av1|crf>=31|1080p"}, 1.1},
                          Case{{"av1|crf25-27|1080p", "av1|crf>=31|1080p"}, 1.2},
                          Case{{"av1|crf>=31|1080p"}, 1.3}, Case{{"hevc|crf28-30|1080p", "av1|crf28-30|720p"}, 0}}) {
        LearnedFactors factors;
        for (const char* key : c.keys) {
            const QString k = QString::fromLatin1(key);
            // The median depends on the key text, so the resulting size tells which key was
            // picked: 1.1, 1.2 or 1.3 times the base.
            factors[k] = {k.contains(QLatin1String("28-30|1080")) ? 1.1 : k.contains(QLatin1String("25-27")) ? 1.2 : 1.3,
                          0.9, 1.6, 4};
        }
        const TranscodeEstimate e = estimateTranscode(QStringLiteral("/m/h.mkv"), hevc, kNoHardware, &factors);
        SCOPED_TRACE(c.keys.front());
        const qint64 base = 597'673'825;
        EXPECT_EQ(e.estimatedTargetSizeBytes, c.expectedMedian > 0 ? std::llround(c.expectedMedian * base) : base);
        EXPECT_EQ(e.isCalibrated, c.expectedMedian > 0);
    }
    // The bucket below comes first and the one above second; the value's own bucket, 25-27, is not
    // in the result.
    const auto neighbours = neighbourCrfFactorKeys(QStringLiteral("HEVC"), 25, QStringLiteral("1080p"));
    EXPECT_EQ(neighbours, (std::vector<QString>{QStringLiteral("hevc|crf22-24|1080p"), QStringLiteral("hevc|crf28-30|1080p")}));
}

TEST(SizeModelTest, SampleMeasurementsCountOnlyForTheEncoderThatWouldRun) {
    const qint64 size = 3'600'000'000;
    MediaQualityReport file = fileOf("h264", 1080, size, std::nullopt, 3600);
    TranscodeSample sample{size, -2, QStringLiteral("libx265"), 1000, 7000, QStringLiteral("1080p"), 40, 4, {}};
    const QString path = QStringLiteral("/m/TV/Case.mkv");
    const GpuCapabilityReport software = hardware({}, {}, {QStringLiteral("libx265")});
    TranscodeSamples samples{{path, sample}};

    const TranscodeEstimate measured = estimateTranscode(path, file, software, nullptr, &samples);
    EXPECT_EQ(measured.estimateBasis, QStringLiteral("measured from 4 short test encodes of this file"));
    // The sampled 1000 kbps are used as they are, with no audio added on top: 450,000,000 bytes
    // over 3600 s. The range runs from 850 to 1250 kbps, 15 percent below and 25 percent above.
    EXPECT_EQ(measured.estimatedTargetSizeBytes, 1000LL * 125 * 3600);
    EXPECT_EQ(measured.estimatedTargetMinBytes, 850LL * 125 * 3600);
    EXPECT_EQ(measured.estimatedTargetMaxBytes, 1250LL * 125 * 3600);
    EXPECT_EQ(measured.measuredTargetSizeBytes, 1000LL * 125 * 3600);
    EXPECT_EQ(measured.measuredSampleSeconds, 40);

    // Paths differ in case on POSIX: another file's measurement never counts.
    const TranscodeEstimate otherFile = estimateTranscode(QStringLiteral("/m/TV/case.mkv"), file, software, nullptr, &samples);
    EXPECT_FALSE(otherFile.measuredTargetSizeBytes.has_value());

    // One byte of difference is enough for the sample to be passed over. The size is put back
    // right after, because the checks below reuse the report.
    file.sizeBytes = size + 1;
    EXPECT_FALSE(estimateTranscode(path, file, software, nullptr, &samples).measuredTargetSizeBytes.has_value());
    file.sizeBytes = size;

    // A listed card encoder that has not been verified would not run, so libx265 stays the encoder
    // and its sample holds. Once hevc_nvenc is verified it would do the encoding, and a
    // measurement made with libx265 no longer applies.
    const GpuCapabilityReport unproven =
        hardware({QStringLiteral("hevc_nvenc")}, {}, {QStringLiteral("libx265")});
    EXPECT_TRUE(estimateTranscode(path, file, unproven, nullptr, &samples).measuredTargetSizeBytes.has_value());
    const GpuCapabilityReport proven =
        hardware({QStringLiteral("hevc_nvenc")}, {QStringLiteral("hevc_nvenc")}, {QStringLiteral("libx265")});
    EXPECT_FALSE(estimateTranscode(path, file, proven, nullptr, &samples).measuredTargetSizeBytes.has_value());
}

TEST(SizeModelTest, VerdictThresholds) {
    // Measured estimates, so the predicted size is the best case: v kbps over 1 s.
    struct Case {
        qint64 size;
        qint64 saved;
        bool larger;
        bool small;
        bool notWorthwhile;
        const char* text;
    };
    // Two limits are probed. A target at 90 percent of the size or above counts as no smaller: 900
    // million of 1 billion bytes is exactly on it. Below that, a saving under 26,214,400 bytes (25
    // x 1024²) is too little, even at 26 percent as in the fourth row; the third row saves exactly
    // that amount and passes.
    for (const Case& c : {
             Case{1'000'000'000, 100'000'000, true, false, true,
                  "About the same size or larger with Space Saver — this profile would not save space on this file"},
             // A best case below 10 % is always within 90 % of the size: larger, never small.
             Case{264'792'000, 26'214'400, true, false, true,
                  "About the same size or larger with Space Saver — this profile would not save space on this file"},
             Case{131'072'000, 26'214'400, false, false, false, "H.264 → HEVC saves ~20%"},
             Case{100'000'000, 26'214'399, false, true, true, nullptr},
             Case{1'000'000'000, 500'000'000, false, false, false, "H.264 → HEVC saves ~50%"},
         }) {
        SCOPED_TRACE(c.size);
        MediaQualityReport file = fileOf("h264", 1080, c.size, std::nullopt, 1);
        const qint64 target = c.size - c.saved;
        // A duration of one second keeps the sum simple: target / 125 kbps for 1 s is target
        // bytes. The encoder name has to match the one the hardware report would use, or the
        // sample would not count.
        TranscodeSamples samples{{QStringLiteral("/m/x.mkv"),
                                  {c.size, -2, QStringLiteral("libx265"), target / 125.0, 0, {}, 1, 1, {}}}};
        const TranscodeEstimate e =
            estimateTranscode(QStringLiteral("/m/x.mkv"), file, hardware({}, {}, {QStringLiteral("libx265")}), nullptr,
                              &samples);
        ASSERT_EQ(e.estimatedTargetSizeBytes, target);
        EXPECT_EQ(e.notWorthwhile, c.notWorthwhile);
        if (c.small) {
            EXPECT_TRUE(e.recommendation.startsWith(QStringLiteral("Would save only "))) << e.recommendation.toStdString();
        } else {
            EXPECT_EQ(e.recommendation, QString::fromUtf8(c.text));
        }
        // A small saving keeps a priority above 0 although it is marked not worthwhile; the larger
        // verdict takes it away.
        EXPECT_EQ(e.priority > 0, !c.larger);
    }

    // Little saved at the middle, much at the low end: uncertain.
    const TranscodeEstimate uncertain =
        estimateTranscode(QStringLiteral("/m/h.mkv"), fileOf("hevc", 1080, 620'000'000), kNoHardware);
    // The middle estimate of 597,673,825 bytes is 96 percent of 620,000,000 and would miss the 90
    // percent limit. The low end saves 171,744,631 bytes, or 28 percent, which keeps the file a
    // candidate.
    ASSERT_EQ(uncertain.estimatedTargetMinBytes, 448'255'369);
    EXPECT_EQ(uncertain.recommendation, QStringLiteral("Could save up to 28% with AV1 Efficient, or much less: results "
                                                       "on files like this one vary"));
    EXPECT_FALSE(uncertain.notWorthwhile);
    EXPECT_GT(uncertain.priority, 0);
}

TEST(SizeModelTest, CalibrationRowsByPlace) {
    const TranscodeProfile saver = *builtInProfileById(-2);
    // HDR on the processor scales the row: 0.2535 is 0.65 x 0.39, where 0.39 is the middle value
    // the same profile shows without HDR just below. The range widens too, since 0.1768 equals
    // 0.32 x 0.65 x 0.85.
    const auto hdrCpu = calibrationFor(saver, true, EncodePlace::cpu, QStringLiteral("1080p"));
    ASSERT_TRUE(hdrCpu.has_value());
    EXPECT_NEAR(hdrCpu->mid, 0.2535, 1e-9);
    EXPECT_NEAR(hdrCpu->low, 0.1768, 1e-9);
    EXPECT_NEAR(hdrCpu->high, 0.3289, 1e-9);
    EXPECT_EQ(hdrCpu->count, 6);
    // While it is open whether the card will encode, the high end is 0.91, which is the card's own
    // middle value, and the middle stays at 0.39. The range then covers both outcomes.
    const auto maybe = calibrationFor(saver, false, EncodePlace::maybeGpu, QStringLiteral("1080p"));
    EXPECT_DOUBLE_EQ(maybe->mid, 0.39);
    EXPECT_DOUBLE_EQ(maybe->low, 0.32);
    EXPECT_DOUBLE_EQ(maybe->high, 0.91);
    EXPECT_EQ(maybe->count, 6);
    const auto gpu = calibrationFor(saver, false, EncodePlace::gpu, QStringLiteral("1080p"));
    EXPECT_DOUBLE_EQ(gpu->mid, 0.91);
    EXPECT_DOUBLE_EQ(gpu->low, 0.39);
    EXPECT_DOUBLE_EQ(gpu->high, 1.21);
    // A tier without a row takes the "any" row; a profile without rows has none.
    EXPECT_EQ(calibrationRow(QStringLiteral("Quality Preserve"), QStringLiteral("2160p"), false, false)->count, 16);
    EXPECT_FALSE(calibrationRow(QStringLiteral("AV1 Efficient"), QStringLiteral("1080p"), false, false).has_value());
    // HDR scaling applies to the processor table only.
    EXPECT_DOUBLE_EQ(calibrationRow(QStringLiteral("Space Saver"), QStringLiteral("1080p"), true, true)->mid, 0.91);
}

TEST(SizeModelTest, SourceAudioEstimates) {
    struct Case {
        MediaTrack track;
        double kbps;
    };
    // A stored bitrate wins: 160'000 bits per second reads as 160 kbps. The PCM values match 48
    // kHz: 48 x 24 bits x 2 channels = 2304, and 48 x 16 x 2 = 1536 with the channel count
    // unknown, so stereo is assumed. The title separates DTS-HD at 3500 from plain DTS at 1509
    // kbps.
    for (const Case& c : {Case{track("dts", 6, QStringLiteral("DTS-HD MA 5.1")), 3500}, Case{track("dts", 6), 1509},
                          Case{track("dts", 2), 768}, Case{track("truehd", 8), 3500},
                          Case{track("pcm_s24le", 2), 2304}, Case{track("pcm_s16le", std::nullopt), 1536},
                          Case{track("flac", 6), 3000}, Case{track("ac3", 6), 640}, Case{track("eac3", 2), 224},
                          Case{track("aac", 1), 96}, Case{track("opus", 8), 384}, Case{track("cook", 2), 256},
                          Case{track("aac", 2, std::nullopt, 160'000), 160}}) {
        SCOPED_TRACE(c.track.codec.toStdString());
        const auto values = estimateSourceAudio(audioTracks({c.track}));
        ASSERT_EQ(values.size(), 1u);
        EXPECT_DOUBLE_EQ(values[0].value_or(-1), c.kbps);
    }
    // Text that cannot be parsed gives one track of unknown rate and not an empty list.
    EXPECT_EQ(estimateSourceAudio(QStringLiteral("not an inventory")), (std::vector<std::optional<double>>{std::nullopt}));

    // Two DTS-HD tracks would be 7000 kbps of a 10000 kbps file: audio is capped at 40 %.
    MediaQualityReport file;
    file.bitrateKbps = 10000;
    file.tracksJson = audioTracks({track("dts", 6, QStringLiteral("ma")), track("dts", 6, QStringLiteral("ma"))});
    // The first value is the source's video rate once the capped audio is taken off, 10000 - 4000.
    // The second depends on the profile: 0 without one, the capped 4000 when tracks are copied,
    // and 256 with the AV1 built-in.
    const auto [video, audio] = videoAndAudioKbps(file, nullptr);
    EXPECT_DOUBLE_EQ(video, 6000);
    EXPECT_DOUBLE_EQ(audio, 0);
    const TranscodeProfile copying = *builtInProfileById(-2);
    EXPECT_DOUBLE_EQ(videoAndAudioKbps(file, &copying).second, 4000);
    const TranscodeProfile opus = *builtInProfileById(-6);
    EXPECT_DOUBLE_EQ(videoAndAudioKbps(file, &opus).second, 256);
    // With no total bitrate there is nothing to split, so both values are 0 even though the tracks
    // are known.
    file.bitrateKbps.reset();
    EXPECT_EQ(videoAndAudioKbps(file, &copying), (std::pair<double, double>{0, 0}));
}

TEST(SizeModelTest, FileNamesFollowThePathStyle) {
    struct Case {
        const char* path;
        const char* name;
    };
    // A backslash splits folders in the path with a drive letter. In a POSIX path it is an
    // ordinary character of the name, so the second row stays whole.
    for (const Case& c : {Case{"/m/TV/x.mkv", "x.mkv"}, Case{"/m/odd\\name.mkv", "odd\\name.mkv"},
                          Case{"D:\\TV\\Show\\y.mkv", "y.mkv"}, Case{"plain.mkv", "plain.mkv"}}) {
        EXPECT_EQ(estimateTranscode(QString::fromLatin1(c.path), fileOf("h264"), kNoHardware).fileName,
                  QString::fromLatin1(c.name));
    }
    EXPECT_EQ(samplePathKey(QStringLiteral("/m/TV/X.mkv")), QStringLiteral("/m/TV/X.mkv"));
    // Windows paths are folded to lower case, so a sample is found under either spelling. POSIX
    // paths keep their case, which is why Case.mkv and case.mkv were kept apart earlier.
    EXPECT_EQ(samplePathKey(QStringLiteral("D:\\TV\\X.mkv")), QStringLiteral("d:\\tv\\x.mkv"));
}

TEST(SizeModelTest, TiersAndKeys) {
    MediaQualityReport report;
    // The pairs sit on both sides of each limit: the tiers begin at 1800, 1300, 900 and 650 lines.
    // A 2160p film cropped to 1800 lines keeps its tier, and one line less drops it to 1440p.
    for (const auto& [height, tier] : std::vector<std::pair<int, const char*>>{
             {2160, "2160p"}, {1800, "2160p"}, {1799, "1440p"}, {1300, "1440p"}, {1299, "1080p"}, {900, "1080p"},
             {899, "720p"}, {650, "720p"}, {649, "sd"}}) {
        report.height = height;
        EXPECT_EQ(resolutionTierOfReport(report), QString::fromLatin1(tier)) << height;
    }
    // A height of 0 counts as unknown, and the tier is then read from the resolution text.
    report.height = 0;
    report.resolution = QStringLiteral("3840x2160");
    EXPECT_EQ(resolutionTierOfReport(report), QStringLiteral("2160p"));
    // These strings are the lookup keys for learned factors, so factors saved under one form would
    // not be found after a change of format. The codec is put in lower case, and the outermost
    // quality buckets are open: 18 and below, 31 and above.
    EXPECT_EQ(ratioFactorKey(-2, QStringLiteral("1080p")), QStringLiteral("ratio:-2:1080p"));
    EXPECT_EQ(curveFactorKey(true, -2), QStringLiteral("curve:-2:gpu"));
    EXPECT_EQ(crfFactorKey(QStringLiteral("HEVC"), 18, QStringLiteral("sd")), QStringLiteral("hevc|crf<=18|sd"));
    EXPECT_EQ(crfFactorKey(QStringLiteral("av1"), 31, QStringLiteral("sd")), QStringLiteral("av1|crf>=31|sd"));
    EXPECT_EQ(codecFamily(QStringLiteral("MSMPEG4V3")), QStringLiteral("mpeg4"));
    EXPECT_EQ(codecFamily(QStringLiteral("wmv2")), QStringLiteral("wmv3"));
    EXPECT_EQ(codecRank(QStringLiteral("av01")), 4);
    EXPECT_EQ(codecRank(QStringLiteral("prores")), 0);
}

}  // namespace
}  // namespace vlx
