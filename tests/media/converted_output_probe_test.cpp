// The one probe of a converted file against the integrity check's own
// structure probe, both run with the real ffprobe on generated files: the
// verdicts must agree, damage included, and the tracks come with them.
#include "app/catalog/integrity/structure_probe.h"
#include "app/core/process_runner.h"
#include "app/media/transcode/queue/transcode_run_inputs.h"
#include "tests/support/fixtures.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>

namespace {

using namespace vlx;
using namespace std::chrono_literals;

// Generates small media files with the real ffmpeg in a temporary folder and holds what
// probeConvertedOutput says about each against probeStructureNow run on the same path. The
// fixture's helpers return paths inside that folder, which goes away with the fixture, so files
// and paths are good for one test only. The first test walks a table of sound and damaged files.
// The other two point the locator at a folder without ffprobe and at one whose ffprobe cannot
// start, and expect no tracks and no finding against the file.
class ConvertedOutputProbeTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    // ffmpeg with lavfi sources and then `outputArguments`, into `name`.
    QString made(const QString& name, const QStringList& outputArguments) {
        const QString path = dir.filePath(name);
        QStringList arguments{QStringLiteral("-hide_banner"), QStringLiteral("-y"),
                              QStringLiteral("-f"),           QStringLiteral("lavfi"),
                              QStringLiteral("-i"),           QStringLiteral("testsrc=duration=2:size=160x120:rate=25"),
                              QStringLiteral("-f"),           QStringLiteral("lavfi"),
                              QStringLiteral("-i"),           QStringLiteral("sine=duration=2")};
        // The caller's arguments stand after both inputs and before the path, so ffmpeg applies
        // them to the output. Input 0 is the picture and input 1 the sound, which is what "0:v"
        // and "1:a" in the cases refer to.
        arguments << outputArguments << path;
        // An ASSERT cannot be used in a function that returns a value, so a failed run is recorded
        // and the path is returned all the same.
        EXPECT_TRUE(ProcessRunner().run(ProcessRequest(QStringLiteral("/usr/bin/ffmpeg"), arguments, 60s)).succeeded());
        return path;
    }

    QString writtenAs(const QString& name, const QByteArray& bytes) {
        QFile file(dir.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        // The name is taken before the QFile is destroyed; its destructor then flushes and closes,
        // so the caller finds all the bytes on disk.
        return file.fileName();
    }

    static QByteArray bytesOf(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir dir;
    const FfmpegLocator locator{std::nullopt, QStringLiteral("/usr/bin")};
};

TEST_F(ConvertedOutputProbeTest, TheStructureVerdictIsTheStructureProbesOnSoundAndDamagedFiles) {
    const QString sound = made(QStringLiteral("sound.mkv"), {QStringLiteral("-c:v"), QStringLiteral("mpeg4"),
                                                             QStringLiteral("-c:a"), QStringLiteral("aac")});
    const QByteArray soundBytes = bytesOf(sound);
    // The cut file below keeps a fortieth of these bytes, so this leaves it at least 75. It also
    // stops the test when the sound file could not be read and came back empty.
    ASSERT_GT(soundBytes.size(), 3000);
    // The files are made while the table is being filled. In the third, "-f h264" writes a bare
    // stream in spite of the .mkv name. The cut file shows that a structural error and readable
    // tracks can go together.
    const struct Case {
        QString path;
        IntegrityStatus status;
        int audioTracks;  // -1: no tracks read
    } cases[] = {
        {sound, IntegrityStatus::ok, 1},
        {made(QStringLiteral("no picture.mkv"),
              {QStringLiteral("-map"), QStringLiteral("1:a"), QStringLiteral("-c:a"), QStringLiteral("aac")}),
         IntegrityStatus::structuralError, 1},
        {made(QStringLiteral("bare stream.mkv"),
              {QStringLiteral("-map"), QStringLiteral("0:v"), QStringLiteral("-c:v"), QStringLiteral("libx264"),
               QStringLiteral("-f"), QStringLiteral("h264")}),
         IntegrityStatus::structuralError, 0},
        {writtenAs(QStringLiteral("noise.mkv"), QByteArray(4096, '\x5a')), IntegrityStatus::structuralError, -1},
        {writtenAs(QStringLiteral("cut short.mkv"), soundBytes.left(soundBytes.size() / 40)),
         IntegrityStatus::structuralError, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        const ConvertedOutputProbe probed = probeConvertedOutput(locator, c.path);
        // Comparing the two probes shows that they agree; the fixed status on the next line
        // catches both being wrong in the same way.
        EXPECT_EQ(probed.structure, probeStructureNow(ProcessRunner(), locator.ffprobePath(), c.path, 30s));
        EXPECT_EQ(probed.structure.status, c.status) << probed.structure.detail.value_or(QString()).toStdString();
        // A count of 0 still requires tracks to have been read, just none of them audio; only -1
        // stands for no tracks at all.
        ASSERT_EQ(probed.tracks.has_value(), c.audioTracks >= 0);
        if (probed.tracks) {
            EXPECT_EQ(static_cast<int>(tracksOfKind(probed.tracks->inventory, QStringLiteral("audio")).size()),
                      c.audioTracks);
        }
    }
}

TEST_F(ConvertedOutputProbeTest, WithoutFfprobeTheFileIsNotJudgedAndNoTracksAreRead) {
    const QString sound = made(QStringLiteral("sound.mkv"), {QStringLiteral("-c:v"), QStringLiteral("mpeg4")});
    const ConvertedOutputProbe probed =
        probeConvertedOutput(FfmpegLocator(std::nullopt, dir.filePath(QStringLiteral("none"))), sound);
    EXPECT_EQ(probed.structure, StructureVerdict{});
    EXPECT_FALSE(probed.tracks);
}

// An ffprobe that is there but cannot start (its interpreter is missing): the
// file is not judged, and the log says the transcode queue asked.
TEST_F(ConvertedOutputProbeTest, AProbeThatCannotStartJudgesNothingAndTheLogNamesTheQueue) {
    const QString sound = made(QStringLiteral("sound.mkv"), {QStringLiteral("-c:v"), QStringLiteral("mpeg4")});
    // The folder has to exist first, because opening a QFile for writing does not create missing
    // folders.
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("broken")));
    const QString ffprobe = writtenAs(QStringLiteral("broken/ffprobe"), "#!/nonexistent/interpreter\n");
    // Without the execute bit the start would fail for lack of permission and not because of the
    // missing interpreter.
    ASSERT_TRUE(QFile::setPermissions(ffprobe, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    test::LogCapture log;
    const ConvertedOutputProbe probed =
        probeConvertedOutput(FfmpegLocator(std::nullopt, dir.filePath(QStringLiteral("broken"))), sound);
    EXPECT_EQ(probed.structure.hindrance, CheckHindrance::probeNotRun);
    // The status stays ok although nothing was checked, so it means little unless the hindrance is
    // read with it.
    EXPECT_EQ(probed.structure.status, IntegrityStatus::ok);
    EXPECT_FALSE(probed.tracks);
    EXPECT_TRUE(log.contains(QStringLiteral("TranscodeQueueService: FFprobe could not run on ") + sound))
        << log.lines().join(QLatin1Char('\n')).toStdString();
    EXPECT_FALSE(log.contains(QStringLiteral("IntegrityService")));
}

}  // namespace
