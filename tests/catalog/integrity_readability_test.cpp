/*
 * Covers the integrity stamp a library scan derives from the probe it has already run, so that a
 * new file needs no second one. The first tests pass hand-made probe reports to
 * readabilityVerdictFromReport and look at the verdict and the log. The last one scans a folder
 * with a sound film and a headerless one, using the real ffprobe, and reads the stamps back from
 * the library rows. Throughout, no verdict at all is a different answer from "OK": it leaves the
 * file without a judgement.
 */
#include "app/catalog/integrity/readability_verdict.h"
#include "app/catalog/scan/media_probe.h"
#include "app/core/file_hash.h"
#include "app/core/process_runner.h"
#include "tests/catalog/scan_fixture.h"

#include <QFile>

namespace vlx::test {
namespace {

// Made up, but 64 characters long like a real fingerprint, so the verdict code accepts it as one.
const QString kFingerprint(64, QLatin1Char('c'));

MediaQualityReport probedReport(std::optional<int> exitCode, const QString& videoCodec, const QString& formatName,
                                const QString& standardError = {}) {
    MediaQualityReport report;
    report.probeExitCode = exitCode;
    report.videoCodec = videoCodec;
    report.formatName = formatName;
    report.probeStderr = standardError;
    // The two durations differ on purpose: the text of a "cut short" verdict then shows which was
    // used, 60.0 or 7200.0 seconds.
    report.durationSeconds = 60.0;
    report.streamDurationSeconds = 7200.0;
    return report;
}

TEST(ReadabilityVerdictTest, IndexingStampsOnlyWhatTheReportCanTell) {
    using Verdict = std::optional<StoredReadabilityVerdict>;
    const auto damaged = [](const char* detail) {
        return Verdict(StoredReadabilityVerdict{QString::fromUtf8(detail), QStringLiteral("StructuralError")});
    };
    // A sound file gets a verdict with "OK" and no detail, while std::nullopt in the table means
    // that nothing is to be stamped.
    const Verdict sound = StoredReadabilityVerdict{std::nullopt, QStringLiteral("OK")};
    const QString mkv = QStringLiteral("/m/Film.mkv");
    const qint64 filmSize = 700'000'000;
    const struct {
        const char* name;
        // The exit code separates two kinds of failure: 124 with "timeout" says nothing about the
        // file and gives no verdict, while 1 counts as damage.
        MediaQualityReport report;
        QString path;
        // A hash_error text is not a fingerprint, and without one nothing is stamped: the same
        // 10,000 bytes that count as cut short with a fingerprint give no verdict here.
        std::optional<QString> hash;
        std::optional<qint64> size;
        Verdict expected;
    } cases[] = {
        {"no probe ran", probedReport(std::nullopt, {}, {}), mkv, kFingerprint, filmSize, std::nullopt},
        {"probe ran out of time", probedReport(124, {}, {}, QStringLiteral("timeout")), mkv, kFingerprint, filmSize,
         std::nullopt},
        {"probe failed", probedReport(1, {}, {}, QStringLiteral("x.mkv: Invalid data found when processing input")),
         mkv, kFingerprint, filmSize,
         damaged("What the file holds does not read as video: it is damaged, or it is not the .mkv file its name "
                 "says.")},
        {"sound video", probedReport(0, QStringLiteral("h264"), QStringLiteral("matroska,webm")), mkv, kFingerprint,
         filmSize, sound},
        // The stream's 7200 s is the longer duration; 10,000 bytes cannot hold it.
        {"video far too small", probedReport(0, QStringLiteral("h264"), QStringLiteral("matroska,webm")), mkv,
         kFingerprint, 10'000,
         damaged("The file is cut short: it claims 7200.0 seconds of video but holds only 9.8 KB.")},
        {"video without fingerprint", probedReport(0, QStringLiteral("h264"), QStringLiteral("matroska,webm")), mkv,
         QStringLiteral("hash_error_1760000000000"), 10'000, std::nullopt},
        {"headerless container", probedReport(0, {}, QStringLiteral("aac")), QStringLiteral("/m/a.mp4"), kFingerprint,
         filmSize,
         damaged("Damaged file: its header is empty, so it reads as a bare audio stream and players show a wrong "
                 "length or refuse it. It cannot be repaired.")},
        {"video file without video", probedReport(0, {}, QStringLiteral("matroska,webm")), mkv, kFingerprint, filmSize,
         damaged("The file has no video stream the media probe can read.")},
        {"nothing known", probedReport(0, {}, {}), mkv, kFingerprint, filmSize, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(readabilityVerdictFromReport(&c.report, c.path, c.hash, c.size), c.expected);
    }
    // A null report is allowed and treated like a probe that did not run.
    EXPECT_EQ(readabilityVerdictFromReport(nullptr, mkv, kFingerprint, filmSize), std::nullopt);
}

// What the probe said of a damaged file goes to the log under the scan's own
// name: the integrity scan never ran on it.
TEST(ReadabilityVerdictTest, TheProbesOwnWordsAreLoggedUnderTheScansName) {
    LogCapture log;
    const QString said = QStringLiteral("file:/m/Film.mkv: Invalid data found when processing input");
    const MediaQualityReport failed = probedReport(1, {}, {}, said);
    // The two functions are given different paths, so the loop below can tell that each of them
    // wrote its own log line.
    ASSERT_NE(readabilityVerdictFromReport(&failed, QStringLiteral("/m/Film.mkv"), kFingerprint, 4096), std::nullopt);
    ASSERT_NE(readabilityVerdictFromFailedProbe(said, QStringLiteral("/m/Other.mkv"), 4096), std::nullopt);
    for (const char* path : {"/m/Film.mkv", "/m/Other.mkv"}) {
        EXPECT_TRUE(log.contains(QStringLiteral("scan: the media probe on %1 said: Invalid data found when processing input")
                                     .arg(QString::fromUtf8(path))))
            << path;
    }
    EXPECT_FALSE(log.contains(QStringLiteral("IntegrityService")));
}

class ScanReadabilityTest : public ScanTest {
protected:
    // A headerless film: the bare video stream written under a container's name.
    bool makeBareStream(const QString& path) {
        // ffmpeg does not create missing folders, so the film's folder has to exist first.
        QDir().mkpath(QFileInfo(path).path());
        // "-f h264" overrides the container that the .mkv name asks for, so the file holds the
        // stream without any header around it.
        ProcessRequest request(
            QStringLiteral("ffmpeg"),
            {QStringLiteral("-nostdin"), QStringLiteral("-y"), QStringLiteral("-v"), QStringLiteral("error"),
             QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
             QStringLiteral("testsrc2=size=160x90:rate=25:duration=1"), QStringLiteral("-c:v"),
             QStringLiteral("libx264"), QStringLiteral("-f"), QStringLiteral("h264"), QStringLiteral("file:") + path},
            std::chrono::seconds(60));
        return runner.run(request).succeeded();
    }

    // Declared before the probe, which is built from it: members are constructed in order of
    // declaration and destroyed in reverse.
    ProcessRunner runner;
    FfprobeMediaProbe ffprobe{runner};
};

TEST_F(ScanReadabilityTest, ANewFilmIsStampedFromItsOwnProbeWithoutASecondOne) {
    ASSERT_TRUE(makeClip(library() + QStringLiteral("/Films/Heat (1995)/Heat.1995.mkv")));
    ASSERT_TRUE(makeBareStream(library() + QStringLiteral("/Films/Alien (1979)/Alien.1979.mkv")));
    makeScanner(ffprobe);
    ASSERT_EQ(scan(addRoot(library() + QStringLiteral("/Films"), QStringLiteral("Movie"))).found, 2);

    const auto rows = movies();
    // Has to be fatal, since the lines below index both rows.
    ASSERT_EQ(rows.size(), 2u);
    // The rows are told apart by title, so the test does not depend on the order in which the
    // library returns them.
    const LibraryMovie& bare = rows[0].title == QStringLiteral("Alien") ? rows[0] : rows[1];
    const LibraryMovie& intact = rows[0].title == QStringLiteral("Alien") ? rows[1] : rows[0];
    EXPECT_EQ(intact.integrityStatus, QStringLiteral("OK"));
    EXPECT_EQ(intact.integrityHash, computeFileHash(intact.filePath));
    // The stamp carries the same fingerprint the scan stored for the file, so a later check can
    // compare against it.
    EXPECT_EQ(intact.integrityHash, intact.fileHash);
    EXPECT_TRUE(intact.integrityCheckedAt.has_value());
    EXPECT_EQ(bare.integrityStatus, QStringLiteral("StructuralError"));
    ASSERT_TRUE(bare.integrityDetail.has_value());
    EXPECT_TRUE(bare.integrityDetail->contains(QStringLiteral("bare video stream")));
}

}  // namespace
}  // namespace vlx::test
