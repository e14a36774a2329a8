// HDR analysis against the real ffprobe on generated SDR and HDR10 clips,
// against stand-in ffprobe scripts for failing and stuck probes, and the
// explanation and device rules as tables.
#include "app/media/transcode/hdr/hdr_probe_output.h"
#include "app/media/transcode/hdr/hdr_simulation_service.h"
#include "tests/support/fixtures.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>

namespace {

using namespace vlx;
using namespace std::chrono_literals;

// A fixed path, in the same folder where the fixture's systemTools looks for ffprobe, so clips are
// made and probed with the installed tools.
const QString kHdrClipFfmpeg = QStringLiteral("/usr/bin/ffmpeg");

// A quality report chosen by the test, for the kinds ffmpeg here cannot make.
class CannedMediaProbe final : public MediaProbe {
public:
    explicit CannedMediaProbe(MediaQualityReport report) : report_(std::move(report)) {}
    // Ignores both the path and the stop token, so the file named in a test need not exist; /x.mkv
    // is never opened by this probe.
    Result<MediaQualityReport> scoreFile(const QString&, std::stop_token) override { return report_; }

private:
    MediaQualityReport report_;
};

// Sets just the fields that the explanation and device rules are tested on; the rest keep their
// defaults. Leaving out the profile or the bitrate means unknown, not zero.
MediaQualityReport reportOf(HdrFormat kind, std::optional<int> profile = std::nullopt,
                            std::optional<qint64> bitrateKbps = std::nullopt) {
    MediaQualityReport report;
    report.hdr = kind;
    report.dolbyVisionProfile = profile;
    report.bitrateKbps = bitrateKbps;
    return report;
}

class HdrAnalysisTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    // One second of 128×72 picture, encoded with the given settings.
    QString generatedClip(const QString& name, const QStringList& encoding) {
        const QString clip = dir.filePath(name);
        // The encoding options go after the input and before the clip's name, because ffmpeg
        // applies options to the next file on its command line. With -y an existing file can't
        // make it stop and ask.
        QStringList arguments{
            QStringLiteral("-hide_banner"), QStringLiteral("-y"),
            QStringLiteral("-f"),           QStringLiteral("lavfi"),
            QStringLiteral("-i"),           QStringLiteral("testsrc2=size=128x72:rate=10:duration=1")};
        arguments << encoding << clip;
        // EXPECT rather than ASSERT, since this function returns a value. After a failed encode
        // the path is still returned, and the analysis checks of the test then fail as well.
        EXPECT_TRUE(ProcessRunner().run(ProcessRequest(kHdrClipFfmpeg, arguments, 60s)).succeeded());
        return clip;
    }

    // A folder whose "ffprobe" is this shell script.
    FfmpegLocator scriptLocator(const QByteArray& body) {
        const QString folder = dir.filePath(QStringLiteral("bin"));
        QDir().mkpath(folder);
        const QString script = test::writeFile(folder, QStringLiteral("ffprobe"), "#!/bin/sh\n" + body);
        // A newly written file has no execute permission, and the script must be runnable to be
        // started in place of ffprobe. A second call in one test overwrites the first script, as
        // both have the same name.
        QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return FfmpegLocator(std::nullopt, folder);
    }

    QTemporaryDir dir;
    ChildProcesses registry;
    // Uses the registry above it and is used by realProbe below it, so these three have to keep
    // their order.
    ProcessRunner runner{SystemClock::instance(), registry};
    FfprobeMediaProbe realProbe{runner};
    FfmpegLocator systemTools{std::nullopt, QStringLiteral("/usr/bin")};
};

TEST_F(HdrAnalysisTest, AnSdrClipIsExplainedAsPlayableEverywhere) {
    const QString clip = generatedClip(
        QStringLiteral("sdr.mkv"), {QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"), QStringLiteral("-c:v"),
                                    QStringLiteral("libx264"), QStringLiteral("-preset"), QStringLiteral("ultrafast")});
    const HdrAnalysis analysis = HdrSimulationService(realProbe, systemTools, runner).analyzeNow(clip);

    EXPECT_EQ(analysis.path, clip);
    EXPECT_EQ(analysis.kindName(), QStringLiteral("none"));
    // The tag is present and holds the text unknown, which is what ffprobe prints for an untagged
    // stream. A colour probe that fails leaves the field absent instead, as a later test shows.
    EXPECT_EQ(analysis.colorPrimaries, QStringLiteral("unknown"));
    EXPECT_EQ(analysis.colorTransfer, QStringLiteral("unknown"));
    EXPECT_FALSE(analysis.maxCll.has_value());
    EXPECT_FALSE(analysis.maxFall.has_value());
    EXPECT_FALSE(analysis.hasHdr10Fallback);
    ASSERT_EQ(analysis.compatibility.size(), 1u);
    EXPECT_EQ(analysis.compatibility[0].device, QStringLiteral("All devices"));
    EXPECT_TRUE(analysis.explanation.startsWith(QStringLiteral("This file is SDR")));
}

TEST_F(HdrAnalysisTest, AnHdr10ClipGivesItsColourTagsAndLightLevels) {
    // The colours are given twice, to x265 for the encoded stream and to ffmpeg as output options.
    // The values in max-cll=1000,400 come back below as maxCll 1000 and maxFall 400, in that
    // order.
    const QString clip = generatedClip(
        QStringLiteral("hdr10.mkv"),
        {QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p10le"), QStringLiteral("-c:v"), QStringLiteral("libx265"),
         QStringLiteral("-preset"), QStringLiteral("ultrafast"), QStringLiteral("-x265-params"),
         QStringLiteral("log-level=error:hdr10=1:colorprim=bt2020:transfer=smpte2084:colormatrix=bt2020nc:"
                        "master-display=G(13250,34500)B(7500,3000)R(34000,16000)WP(15635,16450)L(10000000,1):"
                        "max-cll=1000,400"),
         QStringLiteral("-color_primaries"), QStringLiteral("bt2020"), QStringLiteral("-color_trc"),
         QStringLiteral("smpte2084"), QStringLiteral("-colorspace"), QStringLiteral("bt2020nc")});
    const HdrAnalysis analysis = HdrSimulationService(realProbe, systemTools, runner).analyzeNow(clip);

    EXPECT_EQ(analysis.kindName(), QStringLiteral("hdr10"));
    EXPECT_EQ(analysis.colorPrimaries, QStringLiteral("bt2020"));
    EXPECT_EQ(analysis.colorTransfer, QStringLiteral("smpte2084"));
    EXPECT_EQ(analysis.maxCll, 1000);
    EXPECT_EQ(analysis.maxFall, 400);
    // Compares with the rule function itself, so this checks that the right kind was passed on.
    // The rows' contents are pinned down by the table tests at the end.
    EXPECT_EQ(analysis.compatibility, deviceCompatibilityRows(HdrFormat::hdr10, std::nullopt));
    EXPECT_TRUE(analysis.explanation.startsWith(QStringLiteral("This file uses HDR10 (static metadata).")));
}

TEST_F(HdrAnalysisTest, WithoutFfprobeNothingIsAnalysedEvenForAKnownDolbyVisionProfile) {
    // Profile 8 would normally give a fallback layer and eight device rows, so the empty fields
    // below show that the missing ffprobe ended the analysis early and not that there was nothing
    // to report.
    CannedMediaProbe probe(reportOf(HdrFormat::dolbyVision, 8));
    const HdrAnalysis analysis =
        HdrSimulationService(probe, FfmpegLocator(std::nullopt, dir.filePath(QStringLiteral("empty"))), runner)
            .analyzeNow(dir.filePath(QStringLiteral("film.mkv")));

    EXPECT_EQ(analysis.kindName(), QStringLiteral("dolbyVision"));
    EXPECT_EQ(analysis.explanation, QStringLiteral("FFprobe not available — cannot analyze HDR metadata."));
    EXPECT_TRUE(analysis.compatibility.empty());
    // Only the kind survives from the quality report; its profile is left out when ffprobe is
    // missing. With an ffprobe that starts but gets stuck, the profile is kept.
    EXPECT_FALSE(analysis.dolbyVisionProfile.has_value());
    EXPECT_FALSE(analysis.hasHdr10Fallback);
}

TEST_F(HdrAnalysisTest, AFailedColourProbeLeavesOnlyItsOwnFieldsAbsent) {
    // The colour probe asks for the default writer, the light-level probe for JSON.
    CannedMediaProbe probe(reportOf(HdrFormat::hdr10));
    // The colour branch prints a good bt2020 line and then exits with 1, so the test shows that
    // output of a failed probe is thrown away and not used in part. Other calls fall through to
    // the JSON line and succeed.
    const FfmpegLocator tools = scriptLocator(
        "case \"$*\" in *default=noprint_wrappers=1*) echo color_primaries=bt2020; exit 1;; esac\n"
        "echo '{\"frames\":[{\"side_data_list\":[{\"max_content\":800,\"max_average\":200}]}]}'\n");
    const HdrAnalysis analysis = HdrSimulationService(probe, tools, runner).analyzeNow(QStringLiteral("/x.mkv"));

    EXPECT_FALSE(analysis.colorPrimaries.has_value());
    EXPECT_FALSE(analysis.colorTransfer.has_value());
    EXPECT_EQ(analysis.maxCll, 800);
    EXPECT_EQ(analysis.maxFall, 200);
}

TEST_F(HdrAnalysisTest, AStuckProbeIsStoppedAtItsLimitAndTheAnalysisStillReturns) {
    CannedMediaProbe probe(reportOf(HdrFormat::dolbyVision, 8));
    // The shell ignores the TERM signal and sleep inherits that, so a polite request to stop has
    // no effect and the runner has to use force. Sixty seconds is far beyond the 500 ms limit set
    // below.
    const FfmpegLocator tools = scriptLocator("trap '' TERM\nsleep 60\n");
    test::LogCapture log;
    const HdrAnalysis analysis =
        HdrSimulationService(probe, tools, ProcessRunner(SystemClock::instance(), registry), 500ms)
            .analyzeNow(QStringLiteral("/x.mkv"));

    // Left to end by itself, the probe would have ended without this line.
    EXPECT_TRUE(log.contains(QStringLiteral("HdrSimulationService.analyze error: ")));
    EXPECT_TRUE(log.contains(QStringLiteral("did not finish within"))) << log.lines().join(u'\n').toStdString();
    EXPECT_FALSE(analysis.colorPrimaries.has_value());
    EXPECT_FALSE(analysis.maxCll.has_value());
    // The profile comes from the quality report and not from the stuck probes, so what is derived
    // from it, the fallback flag, the eight rows and the explanation, is still filled in.
    EXPECT_EQ(analysis.dolbyVisionProfile, 8);
    EXPECT_TRUE(analysis.hasHdr10Fallback);
    EXPECT_EQ(analysis.compatibility.size(), 8u);
    EXPECT_TRUE(analysis.explanation.contains(QStringLiteral("Profile 8 with an HDR10 fallback layer")));
}

TEST(HdrProbeOutput, ColourTagsKeepAnEmptyValueAndTheLastLine) {
    // Covers four rules at once: other keys are skipped, leading spaces don't matter, a key
    // without a value still counts as given, and of two color_transfer lines the later one wins.
    const StreamColourTags tags =
        readStreamColourTags("profile=Main 10\n  color_primaries=\ncolor_transfer=bt709\ncolor_transfer=smpte2084\n");
    EXPECT_EQ(tags.colorPrimaries, QString());
    // An empty value and a missing one are different results: the key with nothing after it is
    // present, while the text further down that lacks the key gives no value.
    EXPECT_TRUE(tags.colorPrimaries.has_value());
    EXPECT_EQ(tags.colorTransfer, QStringLiteral("smpte2084"));
    EXPECT_FALSE(readStreamColourTags("color_space=bt2020nc\n").colorPrimaries.has_value());
}

TEST(HdrProbeOutput, LightLevelsComeFromTheFirstFrameThatStatesEach) {
    const Result<ContentLightLevels> levels = readContentLightLevels(
        R"({"frames":[{"side_data_list":[{"side_data_type":"x"}]},
                      {"side_data_list":[{"max_average":300},{"max_content":900}]},
                      {"side_data_list":[{"max_content":1,"max_average":2}]}]})");
    ASSERT_TRUE(levels.has_value());
    // The two levels are looked up separately, each from the first place that states it. The
    // second frame holds them in two entries, 300 and 900, and the 1 and 2 of the third frame come
    // too late.
    EXPECT_EQ(levels->maxCll, 900);
    EXPECT_EQ(levels->maxFall, 300);

    const Result<ContentLightLevels> none = readContentLightLevels(R"({"frames":[{"side_data_list":[]}]})");
    // A probe that ran but found no light levels is a success with both fields absent; only text
    // that can't be read as JSON is an error.
    ASSERT_TRUE(none.has_value());
    EXPECT_FALSE(none->maxCll.has_value());
    EXPECT_FALSE(none->maxFall.has_value());
    EXPECT_FALSE(readContentLightLevels("not json").has_value());
}

struct ExplanationCase {
    HdrFormat kind;
    std::optional<int> profile;
    std::optional<qint64> bitrateKbps;
    const char* beginning;
    const char* ending;  // empty: not checked
    // As with the ending, an empty text means not checked.
    const char* mustNotContain;
};

TEST(HdrExplanation, EachKindAndProfileGetsItsText) {
    // The bitrate note needs HDR10 and more than 20000 kbps: 20000 gives none and 20001 does. SDR
    // at 90000 and HDR10+ at 50000 show that other kinds go without it, and so does an unknown
    // bitrate. A Dolby Vision file with no known profile gets a question mark in place of the
    // number.
    const ExplanationCase cases[] = {
        {HdrFormat::none, {}, 90000, "This file is SDR", "", "High bitrate"},
        {HdrFormat::hdr10, {}, 20000, "This file uses HDR10 (static", "", "High bitrate"},
        {HdrFormat::hdr10,
         {},
         20001,
         "This file uses HDR10 (static",
         " High bitrate (20001 kbps) — server may struggle to transcode in real-time.",
         "?"},
        {HdrFormat::hdr10, {}, {}, "This file uses HDR10 (static", "", "High bitrate"},
        {HdrFormat::hdr10Plus, {}, 50000, "This file uses HDR10+", "", "High bitrate"},
        {HdrFormat::dolbyVision, 5, {}, "This file is Dolby Vision Profile 5 (single-layer", "", "fallback layer"},
        {HdrFormat::dolbyVision, 8, {}, "This file is Dolby Vision Profile 8 with an HDR10 fallback layer", "", ""},
        {HdrFormat::dolbyVision, {}, {}, "This file is Dolby Vision Profile ? with an HDR10 fallback layer", "", ""},
        {HdrFormat::hlg,
         {},
         {},
         "This file uses HLG (Hybrid Log-Gamma).",
         "This is the most compatible HDR format.",
         ""},
    };
    for (const ExplanationCase& c : cases) {
        const QString text = hdrExplanation(c.kind, c.profile, reportOf(c.kind, c.profile, c.bitrateKbps));
        SCOPED_TRACE(text.toStdString());
        EXPECT_TRUE(text.startsWith(QString::fromUtf8(c.beginning)));
        // Tests the first character, so an empty string skips the check. For the ending an empty
        // string would match any text and prove nothing; for mustNotContain it would make the
        // check fail, as each text contains the empty one.
        if (*c.ending) {
            EXPECT_TRUE(text.endsWith(QString::fromUtf8(c.ending)));
        }
        if (*c.mustNotContain) {
            EXPECT_FALSE(text.contains(QString::fromUtf8(c.mustNotContain)));
        }
    }
}

TEST(HdrExplanation, DolbyVisionDevicesFollowTheFallbackLayer) {
    struct Expected {
        std::optional<int> profile;
        bool roku;
        const char* rokuNote;
        bool chromecast;
        const char* chromecastNote;
        const char* plexNote;
    };
    // Profiles 7 and 8 count as having a fallback layer and 5 does not. With no profile the
    // devices differ: the Roku row is supported, while the Chromecast and Plex rows read as if
    // there were no fallback.
    const Expected cases[] = {
        {8, true, "HDR10 fallback", true, "HDR10 fallback layer", "Direct plays HDR10 fallback for non-DV clients"},
        {7, true, "HDR10 fallback", true, "HDR10 fallback layer", "Direct plays HDR10 fallback for non-DV clients"},
        {5, false, "No fallback — will look washed out", false, "No DV support — SDR only",
         "Must transcode — CPU intensive"},
        {{}, true, "HDR10 fallback", false, "No DV support — SDR only", "Must transcode — CPU intensive"},
    };
    for (const Expected& c : cases) {
        // The -1 only labels the case without a profile in a failure message; the rules themselves
        // are given the empty value.
        SCOPED_TRACE(c.profile.value_or(-1));
        const auto rows = deviceCompatibilityRows(HdrFormat::dolbyVision, c.profile);
        ASSERT_EQ(rows.size(), 8u);
        // Rows are picked by position, so inserting or moving a device in the Dolby Vision list
        // shifts 3, 4 and 6 and breaks these checks.
        EXPECT_EQ(rows[3],
                  (DeviceCompatibilityRow{QStringLiteral("Roku Ultra"), c.roku, QString::fromUtf8(c.rokuNote)}));
        EXPECT_EQ(rows[4], (DeviceCompatibilityRow{QStringLiteral("Chromecast with Google TV"), c.chromecast,
                                                   QString::fromUtf8(c.chromecastNote)}));
        EXPECT_EQ(rows[6],
                  (DeviceCompatibilityRow{QStringLiteral("Plex Server"), false, QString::fromUtf8(c.plexNote)}));
        // The Chromecast column doubles as the expected fallback answer, since the two agree in
        // all four cases. The Roku column could not serve, as it is true for the unknown profile.
        EXPECT_EQ(hasHdr10Fallback(c.profile), c.chromecast);
    }
}

TEST(HdrExplanation, OtherKindsListTheirDevicesInOrder) {
    // Turns the rows into one line of text, with + for supported and - for not, so a single
    // comparison covers the devices, their order and their support. The notes are left out.
    const auto devicesOf = [](HdrFormat kind) {
        QStringList devices;
        for (const DeviceCompatibilityRow& row : deviceCompatibilityRows(kind, std::nullopt)) {
            devices << row.device + (row.supported ? QStringLiteral(" +") : QStringLiteral(" -"));
        }
        return devices.join(QStringLiteral(", "));
    };
    EXPECT_EQ(devicesOf(HdrFormat::none), QStringLiteral("All devices +"));
    EXPECT_EQ(devicesOf(HdrFormat::hdr10),
              QStringLiteral("Apple TV 4K +, NVIDIA Shield +, Roku Ultra +, HDR TV (direct) +, SDR Display -, "
                             "Web Browser -, Plex Server -, Jellyfin Server -"));
    EXPECT_EQ(devicesOf(HdrFormat::hdr10Plus),
              QStringLiteral("Samsung TV (2019+) +, Amazon Fire TV Stick 4K +, Other HDR10 devices +, SDR Display -"));
    // HLG is the one kind here whose SDR display row is supported; HDR10 and HDR10+ both mark it
    // with a minus.
    EXPECT_EQ(devicesOf(HdrFormat::hlg), QStringLiteral("HLG-compatible TV +, SDR Display +, Plex/Jellyfin +"));
}

}  // namespace
