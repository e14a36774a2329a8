// The quality verdict by codec band, stored verdict and HDR texts read back,
// and ranking reports by their score.
#include "app/catalog/scan/quality_rules.h"

#include "app/catalog/scan/report_columns.h"
#include "app/core/process_runner.h"
#include "app/db/tables/library_episodes.h"
#include "app/db/tables/library_movies.h"

#include <QTemporaryDir>

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace vlx {
namespace {

TEST(QualityRules, VerdictFollowsTheCodecsBandOfBitsPerPixel) {
    // Fixes the picture at 1920x1080 and 25 frames, 51,840,000 pixels a second, so 8,000,000 bits
    // a second come to about 0.154 bits per pixel.
    const auto perPixel = [](qint64 bitsPerSecond) { return bitsPerPixel(bitsPerSecond, 1920, 1080, 25.0); };
    struct Case {
        std::optional<QString> codec;
        std::optional<double> bitsPerPixel;
        QualityVerdict verdict;
    };
    // The values sit on or next to the edges of each codec's band. Edges belong to the good range:
    // 0.04 and 0.12 are both good for H.264, while 0.0199 is just too little for HEVC and 0.061
    // just too much for AV1. Upper case and the tags avc1, hev1 and av01 count as the codec they
    // stand for. A codec without a band, such as vp9, gives unknown even when the rate is known.
    const Case cases[] = {
        {QStringLiteral("h264"), perPixel(8'000'000), QualityVerdict::largerThanNeeded},  // 0.154
        {QStringLiteral("h264"), perPixel(2'000'000), QualityVerdict::overCompressed},    // 0.0386
        {QStringLiteral("H264"), 0.04, QualityVerdict::good},
        {QStringLiteral("avc1"), 0.12, QualityVerdict::good},
        {QStringLiteral("hevc"), 0.08, QualityVerdict::good},
        {QStringLiteral("hev1"), 0.0199, QualityVerdict::overCompressed},
        {QStringLiteral("av1"), 0.061, QualityVerdict::largerThanNeeded},
        {QStringLiteral("av01"), 0.015, QualityVerdict::good},
        {QStringLiteral("vp9"), 0.05, QualityVerdict::unknown},
        {std::nullopt, 0.05, QualityVerdict::unknown},
        {QStringLiteral("h264"), std::nullopt, QualityVerdict::unknown},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(qualityVerdictFor(c.codec, c.bitsPerPixel), c.verdict)
            << c.codec.value_or(QStringLiteral("-")).toStdString() << " " << c.bitsPerPixel.value_or(-1);
    }
}

TEST(QualityRules, HdrKindComesFromTransferTagOrDolbyVisionRecord) {
    struct Case {
        const char* stream;
        HdrFormat format;
        std::optional<int> profile;
    };
    // A Dolby Vision tag or record takes precedence over the transfer tag, so smpte2084 together
    // with dvh1 is not plain HDR10. Tags are matched without regard to case, as DVA1 shows. The
    // profile number comes from dv_profile alone, and the record holding it need not be the first
    // in the side data list.
    const Case cases[] = {
        {R"({"color_transfer":"smpte2084"})", HdrFormat::hdr10, std::nullopt},
        {R"({"color_transfer":"arib-std-b67"})", HdrFormat::hlg, std::nullopt},
        {R"({"color_transfer":"bt709","codec_tag_string":"avc1"})", HdrFormat::none, std::nullopt},
        {R"({})", HdrFormat::none, std::nullopt},
        // Tags of every Dolby Vision sample entry; "Main 10" is no profile.
        {R"({"color_transfer":"smpte2084","codec_tag_string":"dvh1","profile":"Main 10"})", HdrFormat::dolbyVision,
         std::nullopt},
        {R"({"codec_tag_string":"dvhe"})", HdrFormat::dolbyVision, std::nullopt},
        {R"({"codec_tag_string":"DVA1"})", HdrFormat::dolbyVision, std::nullopt},
        {R"({"codec_tag_string":"[0][0][0][0]","color_transfer":"smpte2084",
             "side_data_list":[{"side_data_type":"Mastering display metadata"},
                               {"side_data_type":"DOVI configuration record","dv_profile":8}]})",
         HdrFormat::dolbyVision, 8},
    };
    for (const Case& c : cases) {
        const HdrReading reading = readHdr(nlohmann::ordered_json::parse(c.stream));
        EXPECT_EQ(reading.format, c.format) << c.stream;
        EXPECT_EQ(reading.dolbyVisionProfile, c.profile) << c.stream;
    }
}

TEST(QualityRules, ResolutionLabelCountsCroppedWidePictures) {
    struct Case {
        int width;
        int height;
        const char* label;
    };
    // Either side can earn the label, so a film cropped to 1920x800 is still 1080p by its width,
    // and 1440x1080 is 1080p by its height. 1920x2159 stays 1080p because the height is one line
    // short of 2160 and the width is below 3840. A width of 0 still gives a label from the height,
    // but a height of 0 gives none.
    const Case cases[] = {
        {1920, 800, "1080p"}, {3840, 1600, "4K"}, {3840, 2159, "4K"},  {1440, 1080, "1080p"}, {1920, 2159, "1080p"},
        {720, 576, "480p"},   {640, 360, "360p"}, {1280, 534, "720p"}, {0, 360, "360p"},      {1920, 0, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(resolutionLabelForPicture(c.width, c.height), QString::fromLatin1(c.label))
            << c.width << "x" << c.height;
    }
}

// A missing or zero fact gives an empty result and not 0, which a verdict would take for extreme
// compression. Zero is refused for the width and the frame rate, both of which are divisors. The
// first check is 8,000,000 / (1920 * 1080 * 25) = 0.1543.
TEST(QualityRules, BitsPerPixelNeedsEveryPositiveFact) {
    EXPECT_NEAR(bitsPerPixel(8'000'000, 1920, 1080, 25.0).value_or(0), 0.1543, 1e-4);
    EXPECT_FALSE(bitsPerPixel(std::nullopt, 1920, 1080, 25.0));
    EXPECT_FALSE(bitsPerPixel(8'000'000, 0, 1080, 25.0));
    EXPECT_FALSE(bitsPerPixel(8'000'000, 1920, 1080, std::nullopt));
    EXPECT_FALSE(bitsPerPixel(8'000'000, 1920, 1080, 0.0));
}

TEST(QualityRules, StoredTextsReadBackAsTheirKinds) {
    // A text that is recognised decides the kind, even against the flag: "dolbyVision" with false
    // is still Dolby Vision. The flag matters when the text is missing or unknown, and then true
    // can say no more than HDR10. Short forms such as "DV" and "HDR10+" are read as well.
    const std::tuple<std::optional<QString>, bool, HdrFormat> hdr[] = {
        {QStringLiteral("dolbyVision"), false, HdrFormat::dolbyVision},
        {QStringLiteral("DV"), false, HdrFormat::dolbyVision},
        {QStringLiteral("hdr10Plus"), false, HdrFormat::hdr10Plus},
        {QStringLiteral("HDR10+"), false, HdrFormat::hdr10Plus},
        {QStringLiteral("hlg"), true, HdrFormat::hlg},
        {QStringLiteral("none"), false, HdrFormat::none},
        {QStringLiteral("something"), true, HdrFormat::hdr10},
        {std::nullopt, true, HdrFormat::hdr10},
        {std::nullopt, false, HdrFormat::none},
    };
    for (const auto& [text, isHdr, format] : hdr) {
        EXPECT_EQ(storedHdrFormat(text, isHdr), format) << text.value_or(QStringLiteral("-")).toStdString();
    }
    // The names written to the database must read back as the same kind. The flag is false here so
    // that it can't make up for a name the reader fails to recognise.
    for (const HdrFormat format :
         {HdrFormat::none, HdrFormat::hdr10, HdrFormat::hdr10Plus, HdrFormat::hlg, HdrFormat::dolbyVision}) {
        EXPECT_EQ(storedHdrFormat(hdrFormatName(format), false), format);
    }
    for (const QualityVerdict verdict : {QualityVerdict::good, QualityVerdict::overCompressed,
                                         QualityVerdict::largerThanNeeded, QualityVerdict::unknown}) {
        EXPECT_EQ(storedQualityVerdict(qualityVerdictName(verdict)), verdict);
    }
    // Verdicts spelled with underscores are accepted in upper and lower case; an unfamiliar or
    // missing text becomes unknown and is not an error.
    EXPECT_EQ(storedQualityVerdict(QStringLiteral("OVER_COMPRESSED")), QualityVerdict::overCompressed);
    EXPECT_EQ(storedQualityVerdict(QStringLiteral("larger_than_needed")), QualityVerdict::largerThanNeeded);
    EXPECT_EQ(storedQualityVerdict(QStringLiteral("bad")), QualityVerdict::unknown);
    EXPECT_EQ(storedQualityVerdict(std::nullopt), QualityVerdict::unknown);
}

TEST(QualityRules, ReportsRankHighestScoreFirst) {
    // Builds a report from just the facts these cases vary; the other fields keep their defaults.
    const auto report = [](const char* codec, int height, QualityVerdict verdict, HdrFormat hdr) {
        MediaQualityReport r;
        r.videoCodec = QString::fromLatin1(codec);
        r.height = height;
        r.verdict = verdict;
        r.hdr = hdr;
        return r;
    };
    // The height adds a hundredth of its value, 10.8 for 1080, so it can be outweighed: the AV1
    // report without a height scores 35 and beats HEVC at 1080 lines with 30.8. The
    // over-compressed H.264 file ends at 5.8. The input order differs from the expected one, so
    // the sort has to move entries.
    std::vector<MediaQualityReport> reports = {
        report("h264", 1080, QualityVerdict::overCompressed, HdrFormat::none),  // 10.8 + 10 - 15
        report("av1", 0, QualityVerdict::good, HdrFormat::hlg),                 // 35
        report("hevc", 1080, QualityVerdict::good, HdrFormat::none),            // 30.8
    };
    // std::sort needs a strict ordering, so compareByQualityScore must return false for two
    // reports of equal score.
    std::sort(reports.begin(), reports.end(), compareByQualityScore);
    EXPECT_EQ(reports[0].videoCodec, QStringLiteral("av1"));
    EXPECT_DOUBLE_EQ(qualityScore(reports[0]), 35.0);
    EXPECT_EQ(reports[1].videoCodec, QStringLiteral("hevc"));
    EXPECT_DOUBLE_EQ(qualityScore(reports[1]), 30.8);
    EXPECT_EQ(reports[2].videoCodec, QStringLiteral("h264"));
}

TEST(QualityRules, ProbedReportCarriesTheVerdictOfItsOverallBitRate) {
    // Each case supplies the fields inside the "format" object, and the closing "}}" ends that
    // object and the document. The stream stays the same 1080-line H.264 picture at 25 frames, so
    // a differing verdict comes from those fields.
    const auto probe = [](const char* bitRate) {
        return parseFfprobeReport(QByteArray(R"({"streams":[{"codec_type":"video","codec_name":"h264","width":1920,)"
                                             R"("height":1080,"avg_frame_rate":"25/1"}],"format":{)") +
                                  bitRate + "}}");
    };
    // At 51,840,000 pixels a second the three rates give about 0.154, 0.096 and 0.039 bits per
    // pixel, above, inside and below the H.264 band. The small-file exception works in one
    // direction: 4,000,000 bytes turn larger than needed into good, but an over-compressed clip of
    // that size keeps its verdict. Without a bit rate the verdict is unknown.
    const std::pair<const char*, QualityVerdict> cases[] = {
        {R"("bit_rate":"8000000")", QualityVerdict::largerThanNeeded},
        {R"("bit_rate":"5000000")", QualityVerdict::good},
        {R"("bit_rate":"2000000")", QualityVerdict::overCompressed},
        {R"("size":"100")", QualityVerdict::unknown},  // Matroska often has no overall rate
        // A clip of a few megabytes has nothing worth winning back, whatever its rate.
        {R"("bit_rate":"8000000","size":"4000000")", QualityVerdict::good},
        {R"("bit_rate":"8000000","size":"60000000")", QualityVerdict::largerThanNeeded},
        {R"("bit_rate":"2000000","size":"4000000")", QualityVerdict::overCompressed},
    };
    for (const auto& [format, verdict] : cases) {
        const auto report = probe(format);
        ASSERT_TRUE(report) << format;
        EXPECT_EQ(report->verdict, verdict) << format;
    }
}

TEST(QualityRules, ProbedReportCarriesContainerAndStreamDurationsAndSize) {
    // The container and the video stream state different durations, and both are kept, neither
    // replacing the other. The numbers arrive as strings. The size of 4,000,000,000 is beyond a
    // 32-bit signed integer, so it also checks that the wider type is used throughout.
    const auto report =
        parseFfprobeReport(R"({"streams":[{"codec_type":"video","codec_name":"hevc","duration":"5399.9"}],)"
                           R"("format":{"duration":"5400.250000","size":"4000000000","format_name":"matroska,webm"}})");
    ASSERT_TRUE(report);
    EXPECT_EQ(report->durationSeconds, 5400.25);
    EXPECT_EQ(report->streamDurationSeconds, 5399.9);
    EXPECT_EQ(report->sizeBytes, 4000000000);
    EXPECT_EQ(report->formatName, QStringLiteral("matroska,webm"));
    // "N/A" and an empty format object are no errors: the report is still returned, with the
    // durations and the size empty rather than 0.
    const auto bare = parseFfprobeReport(R"({"streams":[{"codec_type":"audio","duration":"N/A"}],"format":{}})");
    ASSERT_TRUE(bare);
    EXPECT_FALSE(bare->durationSeconds || bare->streamDurationSeconds || bare->sizeBytes);
    EXPECT_TRUE(bare->formatName.isEmpty());
}

TEST(QualityRules, UnstatedFrameRateIsMeasuredForTheVerdict) {
    // The second argument of parseFfprobeReport is a callback that measures the frame rate. This
    // one answers 25 and notes in measured that it was called, which lets the tests tell a
    // measured rate from a stated one.
    const auto probed = [](const char* rates, const char* codec, bool& measured) {
        return parseFfprobeReport(QByteArray(R"({"streams":[{"codec_type":"video","width":1920,"height":1080,)") +
                                      codec + rates + R"(}],"format":{"bit_rate":"5000000"}})",
                                  [&measured] {
                                      measured = true;
                                      return std::optional<double>(25.0);
                                  });
    };
    bool measured = false;
    // A rate of 0/0 states nothing, so the callback is asked. Its 25 frames turn 5,000,000 bits a
    // second into about 0.096 bits per pixel, which is good for H.264; without it there would be
    // no verdict.
    const auto unstated = probed(R"("avg_frame_rate":"0/0","r_frame_rate":"0/0")", R"("codec_name":"h264",)", measured);
    ASSERT_TRUE(unstated);
    EXPECT_TRUE(measured);
    EXPECT_EQ(unstated->frameRate, 25.0);
    EXPECT_EQ(unstated->verdict, QualityVerdict::good);

    // The flag still holds true from the first probe and has to be cleared, or the check that a
    // stated rate is not measured again would fail.
    measured = false;
    const auto stated = probed(R"("avg_frame_rate":"50/1")", R"("codec_name":"h264",)", measured);
    ASSERT_TRUE(stated);
    EXPECT_FALSE(measured);
    EXPECT_EQ(stated->frameRate, 50.0);
    const auto noCodec = probed(R"("avg_frame_rate":"0/0")", "", measured);
    ASSERT_TRUE(noCodec);
    EXPECT_FALSE(measured);
    EXPECT_FALSE(noCodec->frameRate);
}

TEST(QualityRules, RealHdrTaggedClipIsJudgedByItsOverallRate) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString clip = dir.filePath(QStringLiteral("hdr.mp4"));
    const ProcessRunner runner;
    // The picture is an ordinary test pattern; the colour options merely tag it as HDR, which is
    // what the probe reads. The maxrate and bufsize limits hold such a short clip near its target
    // of 400k, so that the rate stays inside the good band.
    const QStringList arguments = QStringLiteral(
                                      "-nostdin -v error -y -f lavfi -i testsrc2=size=640x360:rate=25:duration=4 "
                                      "-f lavfi -i sine=duration=4 -c:v libx264 -preset ultrafast -b:v 400k "
                                      "-maxrate 400k -bufsize 800k -color_trc smpte2084 -color_primaries bt2020 "
                                      "-colorspace bt2020nc -c:a aac -b:a 64k -shortest")
                                      .split(QLatin1Char(' '));
    const auto made =
        runner.run(ProcessRequest(QStringLiteral("ffmpeg"), arguments + QStringList{clip}, std::chrono::seconds(60)));
    ASSERT_TRUE(made.succeeded()) << made.standardError.toStdString();

    FfprobeMediaProbe probe(runner);
    const auto report = probe.scoreFile(clip);
    ASSERT_TRUE(report) << report.error().toStdString();
    // An HDR tag does not change how the rate is judged: the clip gets its verdict from the same
    // H.264 band as any other.
    EXPECT_EQ(report->hdr, HdrFormat::hdr10);
    EXPECT_EQ(report->verdict, QualityVerdict::good);  // about 0.09 bits per pixel for H.264
    EXPECT_EQ(report->resolution, QStringLiteral("360p"));
}

// Checks the small-file exception on a real file, where the rate is high because of the clip's
// shortness and not by choice.
TEST(QualityRules, RealTinyClipIsNotCalledOversized) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString clip = dir.filePath(QStringLiteral("tiny.mkv"));
    const ProcessRunner runner;
    const QStringList arguments = QStringLiteral(
                                      "-nostdin -v error -y -f lavfi -i testsrc2=size=160x120:rate=25:duration=1 "
                                      "-f lavfi -i sine=duration=1 -c:v libx264 -preset ultrafast -c:a aac -shortest")
                                      .split(QLatin1Char(' '));
    const auto made =
        runner.run(ProcessRequest(QStringLiteral("ffmpeg"), arguments + QStringList{clip}, std::chrono::seconds(60)));
    ASSERT_TRUE(made.succeeded()) << made.standardError.toStdString();

    const auto report = FfprobeMediaProbe(runner).scoreFile(clip);
    ASSERT_TRUE(report) << report.error().toStdString();
    // Well over the H.264 band: the first key frame and the audio are most of the file.
    ASSERT_TRUE(report->bitrateKbps);
    // Proves that the clip would be too large by rate alone, without which the good verdict below
    // would say nothing about the exception. The report holds kilobits, hence the factor 1000. At
    // 160x120 and 25 frames there are 480,000 pixels a second, so anything above 57.6 kbit/s
    // passes 0.12.
    EXPECT_GT(bitsPerPixel(*report->bitrateKbps * 1000, report->width, report->height, report->frameRate).value_or(0),
              0.12);
    EXPECT_EQ(report->verdict, QualityVerdict::good);
}

TEST(QualityRules, ReportSetsARowsMediaColumnsAndKeepsWhatItDidNotLearn) {
    // The row starts with older values in its columns, so that a kept value can be told from one
    // that was just written.
    LibraryMovie film;
    film.videoCodec = QStringLiteral("mpeg2video");
    film.tracksJson = QStringLiteral(R"({"schema":"vlx-track-inventory","version":1,"tracks":[]})");
    film.frameRate = 23.976;
    film.resolution = QStringLiteral("720p");
    film.audioCodec = QStringLiteral("mp2");

    // This report has no tracks, frame rate, resolution text or audio codec. The first three keep
    // the row's values, but the audio codec is cleared, so a missing field does not have one rule
    // for every column. The resolution stays 720p although the height is 1080, as the label is not
    // worked out from the height here.
    MediaQualityReport poorer;
    poorer.videoCodec = QStringLiteral("hevc");
    poorer.height = 1080;
    poorer.verdict = QualityVerdict::good;
    poorer.hdr = HdrFormat::dolbyVision;
    poorer.bitrateKbps = 9000;
    applyReportToRow(film, poorer);
    EXPECT_EQ(film.videoCodec, QStringLiteral("hevc"));
    EXPECT_EQ(film.audioCodec, std::nullopt);
    EXPECT_TRUE(film.isHdr);
    EXPECT_EQ(film.hdrFormat, QStringLiteral("dolbyVision"));
    EXPECT_EQ(film.qualityVerdict, QStringLiteral("good"));
    EXPECT_EQ(film.bitrateKbps, 9000);
    // The score is calculated while the row is filled. It is 5 above the 30.8 that a good HEVC
    // report of 1080 lines without HDR gets in the ranking test.
    EXPECT_DOUBLE_EQ(film.qualityScore.value_or(0), 35.8);
    EXPECT_EQ(film.tracksJson, QStringLiteral(R"({"schema":"vlx-track-inventory","version":1,"tracks":[]})"));
    EXPECT_EQ(film.frameRate, 23.976);
    EXPECT_EQ(film.resolution, QStringLiteral("720p"));

    MediaQualityReport fuller = poorer;
    fuller.tracksJson = QStringLiteral("doc");
    fuller.frameRate = 25.0;
    fuller.resolution = QStringLiteral("1080p");
    // Having no HDR is a finding and not a gap: it must clear the flag and store the text "none"
    // over the earlier Dolby Vision entry.
    fuller.hdr = HdrFormat::none;
    fuller.audioChannels = 6;
    applyReportToRow(film, fuller);
    EXPECT_EQ(film.tracksJson, QStringLiteral("doc"));
    EXPECT_EQ(film.frameRate, 25.0);
    EXPECT_EQ(film.resolution, QStringLiteral("1080p"));
    EXPECT_FALSE(film.isHdr);
    EXPECT_EQ(film.hdrFormat, QStringLiteral("none"));
    EXPECT_EQ(film.audioChannels, 6);
}

TEST(QualityRules, StoredRowReadsBackAsTheReportItWasWrittenFrom) {
    // The three pairs vary the kind and the verdict together, since both pass through text columns
    // and must be recognised again by the readers. A spelling that the writer uses and the reader
    // does not know would show up here.
    for (const auto& [hdr, verdict] : {std::pair{HdrFormat::hdr10Plus, QualityVerdict::overCompressed},
                                       std::pair{HdrFormat::dolbyVision, QualityVerdict::largerThanNeeded},
                                       std::pair{HdrFormat::none, QualityVerdict::good}}) {
        MediaQualityReport written;
        written.videoCodec = QStringLiteral("hevc");
        written.resolution = QStringLiteral("4K");
        written.bitrateKbps = 25000;
        written.frameRate = 23.976;
        written.tracksJson = QStringLiteral("doc");
        written.hdr = hdr;
        written.verdict = verdict;
        // An episode row this time: applyReportToRow fills it in the same way as the film row in
        // the test before.
        LibraryEpisode episode;
        applyReportToRow(episode, written);
        EXPECT_EQ(episode.videoCodec, written.videoCodec);
        EXPECT_EQ(episode.resolution, written.resolution);
        EXPECT_EQ(episode.bitrateKbps, written.bitrateKbps);
        EXPECT_EQ(episode.frameRate, written.frameRate);
        EXPECT_EQ(episode.tracksJson, written.tracksJson);
        EXPECT_EQ(storedHdrFormat(episode.hdrFormat, episode.isHdr), hdr) << hdrFormatName(hdr).toStdString();
        EXPECT_EQ(storedQualityVerdict(episode.qualityVerdict), verdict) << qualityVerdictName(verdict).toStdString();
    }
    LibraryMovie older;  // written before the HDR kind was kept
    older.isHdr = true;
    // With no text stored, the flag alone decides and gives HDR10, and a row without a verdict
    // reads as unknown.
    EXPECT_EQ(storedHdrFormat(older.hdrFormat, older.isHdr), HdrFormat::hdr10);
    EXPECT_EQ(storedQualityVerdict(older.qualityVerdict), QualityVerdict::unknown);
}

}  // namespace
}  // namespace vlx
