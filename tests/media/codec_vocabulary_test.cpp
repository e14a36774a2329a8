/*
 * Checks how an encoder is chosen for a codec, what counts as hardware support and how the related
 * texts read, all from hand-built capability reports, so no graphics card is needed. reportWith
 * fills a GpuCapabilityReport with rows that tableEncoder copies from the real hardware table, and
 * profileFor makes the matching TranscodeProfile. The tests hand these to the functions under test
 * and compare the answers. A report keeps listed, verified and software encoders apart, and many
 * expectations change only because a name moves from one group to another.
 */
#include "app/media/transcode/codec_vocabulary.h"

#include <gtest/gtest.h>

namespace vlx {
namespace {

// Returns a copy of the row with exactly this name. ASSERT macros cannot be used in a function
// that returns a value, so an unknown name records a failure and yields a default row, and the
// test goes on.
HardwareEncoder tableEncoder(const QString& name) {
    for (const HardwareEncoder& row : hardwareEncoderTable()) {
        if (row.name == name) return row;
    }
    ADD_FAILURE() << "not in the table: " << name.toStdString();
    return {};
}

// Keeps the order of `listed`, which the choice between equal encoders depends on. Names in
// `verified` and `software` are not looked up in the table, so a misspelled one raises no failure
// here.
GpuCapabilityReport reportWith(const QStringList& listed, const QStringList& verified = {},
                               const QStringList& software = {}) {
    GpuCapabilityReport report = GpuCapabilityReport::empty();
    for (const QString& name : listed) report.encoders.push_back(tableEncoder(name));
    for (const QString& name : verified) report.verified.insert(name);
    for (const QString& name : software) report.softwareEncoders.insert(name);
    // The two flags are derived from the rows and verified names added above, so this has to come
    // after the loops. A listed but unverified hevc_nvenc leaves hevcEnc false.
    report.hevcEnc = std::any_of(report.encoders.begin(), report.encoders.end(), [&](const HardwareEncoder& e) {
        return e.codec == QLatin1String("hevc") && report.isVerified(e.name);
    });
    report.av1Enc = std::any_of(report.encoders.begin(), report.encoders.end(), [&](const HardwareEncoder& e) {
        return e.codec == QLatin1String("av1") && report.isVerified(e.name);
    });
    return report;
}

// `codec` states what the video should become, while `explicitEncoder` goes into videoCodecKey and
// names the encoder itself. Leaving either out means that the profile does not say.
TranscodeProfile profileFor(std::optional<QString> codec, bool gpu, std::optional<QString> explicitEncoder = {}) {
    TranscodeProfile profile;
    profile.targetVideoCodec = std::move(codec);
    profile.useGpuAcceleration = gpu;
    profile.videoCodecKey = std::move(explicitEncoder);
    return profile;
}

TEST(CodecVocabularyTest, HardwareChoicePrefersVerifiedThenVendorThenListingOrder) {
    const QStringList both{QStringLiteral("hevc_nvenc"), QStringLiteral("hevc_qsv")};
    // hevc_qsv is listed second, yet it wins because it is the verified one.
    EXPECT_EQ(hardwareEncoderFor(reportWith(both, {QStringLiteral("hevc_qsv")}), QStringLiteral("hevc"))->name,
              QStringLiteral("hevc_qsv"));
    EXPECT_EQ(hardwareEncoderFor(reportWith(both), QStringLiteral("hevc"))->name, QStringLiteral("hevc_nvenc"));
    // QSV and VAAPI are both Intel: the one FFmpeg listed first wins.
    EXPECT_EQ(hardwareEncoderFor(reportWith({QStringLiteral("h264_vaapi"), QStringLiteral("h264_qsv")}),
                                 QStringLiteral("h264"))
                  ->name,
              QStringLiteral("h264_vaapi"));
    // The codec is compared exactly for hardware, lower-cased for software.
    const GpuCapabilityReport withX265 = reportWith(both, {}, {QStringLiteral("libx265")});
    // hevc_nvenc and hevc_qsv are both listed, so the capital letters alone make the hardware
    // lookup miss.
    EXPECT_FALSE(hardwareEncoderFor(withX265, QStringLiteral("HEVC")).has_value());
    EXPECT_EQ(preferredSoftwareEncoder(withX265, QStringLiteral("HEVC")), QStringLiteral("libx265"));
}

TEST(CodecVocabularyTest, PlannedRunnableAndAvailableEncoders) {
    const GpuCapabilityReport unverifiedNvenc = reportWith({QStringLiteral("hevc_nvenc")});
    const TranscodeProfile hevcGpu = profileFor(QStringLiteral("hevc"), true);
    // The same unverified report gets different answers by question: the planned and the available
    // encoder are hevc_nvenc, the place is maybeGpu, but the encoder that may actually run falls
    // back to libx265.
    EXPECT_EQ(encoderForProfile(hevcGpu, unverifiedNvenc), QStringLiteral("hevc_nvenc"));
    EXPECT_EQ(encodePlaceOf(hevcGpu, unverifiedNvenc), EncodePlace::maybeGpu);
    EXPECT_EQ(runnableEncoderFor(hevcGpu, unverifiedNvenc), QStringLiteral("libx265"));
    EXPECT_EQ(availableEncoderFor(unverifiedNvenc, QStringLiteral("hevc"), std::nullopt, true),
              QStringLiteral("hevc_nvenc"));

    const GpuCapabilityReport verified = reportWith({QStringLiteral("hevc_nvenc")}, {QStringLiteral("hevc_nvenc")});
    EXPECT_EQ(encodePlaceOf(hevcGpu, verified), EncodePlace::gpu);
    // A verified encoder does not matter when the profile has GPU use turned off.
    EXPECT_EQ(encodePlaceOf(profileFor(QStringLiteral("hevc"), false), verified), EncodePlace::cpu);

    // An explicit encoder wins over everything, "copy" included.
    const TranscodeProfile remux = profileFor(std::nullopt, true, QStringLiteral("copy"));
    EXPECT_EQ(encoderForProfile(remux, verified), QStringLiteral("copy"));
    // The profile asks for the GPU and the card is verified, but a stream copy encodes nothing
    // there, so it counts as CPU work.
    EXPECT_EQ(encodePlaceOf(remux, verified), EncodePlace::cpu);

    const GpuCapabilityReport empty = GpuCapabilityReport::empty();
    // With nothing in the report, encoderForProfile still names an encoder: libx265 when no codec
    // is given, libsvtav1 for AV1.
    EXPECT_EQ(encoderForProfile(profileFor(std::nullopt, true), empty), QStringLiteral("libx265"));
    EXPECT_EQ(encoderForProfile(profileFor(QStringLiteral("av1"), true), empty), QStringLiteral("libsvtav1"));
    // The last resort compares the codec as given: "h265" is not "hevc" there.
    EXPECT_EQ(encoderForProfile(profileFor(QStringLiteral("h265"), true), empty), QStringLiteral("libx264"));
    // Unlike encoderForProfile, this one answers nothing when the report has no encoder for the
    // codec. A name given explicitly is returned even though the report does not list it.
    EXPECT_EQ(availableEncoderFor(empty, QStringLiteral("hevc"), std::nullopt, true), std::nullopt);
    EXPECT_EQ(availableEncoderFor(empty, QStringLiteral("hevc"), QStringLiteral("libx265"), true),
              QStringLiteral("libx265"));
}

TEST(CodecVocabularyTest, WhatTheEmptyReportAllows) {
    const GpuCapabilityReport empty = GpuCapabilityReport::empty();
    struct Case {
        const char* codec;
        HwCodecSupport support;
        bool canEncode;
    };
    // Support and encoding are separate answers: AV1 and VP9 are both cpuOnly in an empty report,
    // yet only VP9 can be encoded without any encoder being reported.
    for (const Case& c : {Case{"h264", HwCodecSupport::unavailable, false}, Case{"hevc", HwCodecSupport::unavailable, false},
                          Case{"av1", HwCodecSupport::cpuOnly, false}, Case{"vp9", HwCodecSupport::cpuOnly, true}}) {
        SCOPED_TRACE(c.codec);
        EXPECT_EQ(hwCodecSupportFor(empty, QString::fromLatin1(c.codec)), c.support);
        EXPECT_EQ(canEncodeCodec(empty, QString::fromLatin1(c.codec)), c.canEncode);
    }
    GpuCapabilityReport software = reportWith({}, {}, {QStringLiteral("libx264")});
    // "avc" is taken as another name for h264, so the libx264 entry turns the unavailable of the
    // empty report into cpuOnly.
    EXPECT_EQ(hwCodecSupportFor(software, QStringLiteral("avc")), HwCodecSupport::cpuOnly);
    // MPEG-4 is allowed although libx264 is the only software encoder in this report.
    EXPECT_TRUE(canEncodeCodec(software, QStringLiteral("mpeg4")));
    // svtAv1 is a flag of its own, which reportWith does not set. Setting it is what makes AV1
    // encodable here, and the codec name may be in capitals.
    software.svtAv1 = true;
    EXPECT_TRUE(canEncodeCodec(software, QStringLiteral("AV1")));
    // A listed but unproven hardware encoder still lets the codec be offered;
    // it is not hardware support until verified.
    const GpuCapabilityReport listed = reportWith({QStringLiteral("h264_vaapi")});
    EXPECT_TRUE(canEncodeCodec(listed, QStringLiteral("h264")));
    EXPECT_EQ(hwCodecSupportFor(listed, QStringLiteral("h264")), HwCodecSupport::unavailable);
    EXPECT_EQ(hwCodecSupportFor(reportWith({QStringLiteral("h264_vaapi")}, {QStringLiteral("h264_vaapi")}),
                                QStringLiteral("h264")),
              HwCodecSupport::verifiedHw);
}

// The model name alone decides what a card could encode; no encoder has to be listed. The table
// pairs neighbouring generations, such as RTX 3060 without AV1 and RTX 4070 with it, so a rule
// that is too broad fails on one of them.
TEST(CodecVocabularyTest, GraphicsCardFamilies) {
    struct Case {
        const char* name;
        bool av1;
        bool hevc;
        bool h264;
    };
    for (const Case& c : {Case{"NVIDIA GeForce RTX 3060", false, true, true},
                          Case{"NVIDIA GeForce RTX 4070", true, true, true},
                          Case{"NVIDIA GeForce GT 710", false, false, true},
                          Case{"Intel Arc A770", true, true, true},
                          Case{"Intel(R) UHD Graphics 630", false, true, true},
                          Case{"AMD Radeon RX 6800", false, true, true},
                          Case{"AMD Radeon RX 7900 XTX", true, true, true},
                          Case{"Microsoft Basic Display Adapter", false, false, false}}) {
        SCOPED_TRACE(c.name);
        const QString name = QString::fromLatin1(c.name);
        EXPECT_EQ(gpuModelCouldEncode(name, QStringLiteral("av1")), c.av1);
        // The aliases "h265" and "avc" are used on purpose, so the lookup has to treat them like
        // hevc and h264.
        EXPECT_EQ(gpuModelCouldEncode(name, QStringLiteral("h265")), c.hevc);
        EXPECT_EQ(gpuModelCouldEncode(name, QStringLiteral("avc")), c.h264);
        EXPECT_FALSE(gpuModelCouldEncode(name, QStringLiteral("vp9")));
    }
    // Without a card name nothing is assumed, not even H.264.
    EXPECT_FALSE(gpuModelCouldEncode(std::nullopt, QStringLiteral("h264")));
    GpuCapabilityReport report = GpuCapabilityReport::empty();
    report.gpuName = QStringLiteral("NVIDIA GeForce RTX 3060");
    // The report lists no encoder, but an RTX 3060 could encode HEVC, so the answer changes from
    // unavailable to a hint that a driver update may help.
    EXPECT_EQ(hwCodecSupportFor(report, QStringLiteral("hevc")), HwCodecSupport::driverUpdateMayEnable);
}

TEST(CodecVocabularyTest, HardwareWritableCodecFallsToWhatTheCardVerifies) {
    const GpuCapabilityReport hevcOnly = reportWith({QStringLiteral("hevc_nvenc")}, {QStringLiteral("hevc_nvenc")});
    // AV1 is not verified on this card, so the codec falls to HEVC, which is.
    EXPECT_EQ(hardwareWritableCodec(QStringLiteral("av1"), hevcOnly), QStringLiteral("hevc"));
    EXPECT_EQ(hardwareWritableCodec(QStringLiteral("hevc"), hevcOnly), QStringLiteral("hevc"));
    // With nothing verified there is nothing to fall to, and the requested codec comes back
    // unchanged.
    EXPECT_EQ(hardwareWritableCodec(QStringLiteral("av1"), GpuCapabilityReport::empty()), QStringLiteral("av1"));
}

TEST(CodecVocabularyTest, Texts) {
    EXPECT_EQ(codecLabel(QStringLiteral("AVC")), QStringLiteral("H.264"));
    // A codec without a label of its own is shown in capitals.
    EXPECT_EQ(codecLabel(QStringLiteral("mpeg2video")), QStringLiteral("MPEG2VIDEO"));
    EXPECT_EQ(codecLabel(std::nullopt), QString());
    EXPECT_EQ(noEncoderMessage(QStringLiteral("av1")), QStringLiteral("This computer has no way to encode AV1."));
    EXPECT_EQ(noEncoderMessage(QStringLiteral("h264")),
              QStringLiteral("Converting to H.264 needs an NVIDIA, Intel or AMD graphics card that can encode H.264."));
    // The note is found through the alias and in capitals, so "H265" has to be normalised before
    // the comparison.
    EXPECT_TRUE(cpuEncodeNote(QStringLiteral("H265")).has_value());
    EXPECT_FALSE(cpuEncodeNote(QStringLiteral("av1")).has_value());
    EXPECT_FALSE(cpuEncodeNote(std::nullopt).has_value());
}

// A warning needs three things at once: libkvazaar as the encoder, no tone mapping, and an HDR
// source. Each negative case below takes away one of them; "none" and a missing format both count
// as no HDR.
TEST(CodecVocabularyTest, HdrIsLostOnlyByTheHevcFallbackThatCannotWriteTenBit) {
    const TranscodeProfile keep = profileFor(QStringLiteral("hevc"), false);
    TranscodeProfile toneMapped = keep;
    toneMapped.toneMap = true;
    const QString hdr10 = QStringLiteral("hdr10");
    EXPECT_TRUE(hdrEncoderWarning(QStringLiteral("libkvazaar"), keep, hdr10).has_value());
    EXPECT_TRUE(hdrEncoderWarning(QStringLiteral("libkvazaar"), keep, QStringLiteral("HLG")).has_value());
    EXPECT_FALSE(hdrEncoderWarning(QStringLiteral("libkvazaar"), toneMapped, hdr10).has_value());
    EXPECT_FALSE(hdrEncoderWarning(QStringLiteral("libkvazaar"), keep, QStringLiteral("none")).has_value());
    EXPECT_FALSE(hdrEncoderWarning(QStringLiteral("libkvazaar"), keep, std::nullopt).has_value());
    EXPECT_FALSE(hdrEncoderWarning(QStringLiteral("libx265"), keep, hdr10).has_value());
    EXPECT_FALSE(hdrEncoderWarning(QStringLiteral("h264_nvenc"), keep, hdr10).has_value());
}

TEST(CodecVocabularyTest, TargetHeightsAndEncoderSpeeds) {
    EXPECT_EQ(targetHeightFor(QStringLiteral("4K")), 2160);
    EXPECT_EQ(targetHeightFor(QStringLiteral("576p")), 576);
    EXPECT_EQ(targetHeightFor(QStringLiteral("custom")), std::nullopt);
    struct Case {
        const char* encoder;
        std::optional<QString> label;
        double fps;
    };
    // The estimate depends on encoder and height together: h264_vaapi gives 50 at 720p but 20 at
    // 1080p. "4k", "4K" and "2160p" are all accepted as labels, and a missing label still gives a
    // figure. The comparison is exact, so a changed speed table needs changes here too.
    for (const Case& c : {Case{"h264_vaapi", QStringLiteral("720p"), 50}, Case{"h264_vaapi", QStringLiteral("1080p"), 20},
                          Case{"libvpx-vp9", QStringLiteral("2160p"), 3}, Case{"hevc_nvenc", std::nullopt, 200},
                          Case{"h264_nvenc", QStringLiteral("4k"), 120}, Case{"av1_qsv", QStringLiteral("720p"), 100},
                          Case{"libsvtav1", QStringLiteral("4K"), 20}}) {
        SCOPED_TRACE(c.encoder);
        EXPECT_EQ(estimatedEncoderFps(QString::fromLatin1(c.encoder), c.label), c.fps);
    }
}

}  // namespace
}  // namespace vlx
