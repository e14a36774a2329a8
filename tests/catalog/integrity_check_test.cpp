/*
 * Drives the integrity check on real files: most tests let ffmpeg write a small clip into a
 * temporary folder, damage some of them, run the check and compare status, hash, detail and
 * hindrance. Most go through a shared service that takes its tools from /usr/bin; a few build
 * their own, either without tools or around a shell script in ffprobe's place. That script leaves
 * a mark file when it starts, so a test can tell a skipped probe from one that ran. Hashes that
 * should match are computed with computeFileHash on the same file, and ffmpeg has to be installed
 * in /usr/bin.
 */
#include "app/catalog/integrity/integrity_check.h"
#include "app/core/file_hash.h"
#include "app/core/process_runner.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace vlx {
namespace {

using namespace std::chrono_literals;

// Tiny media made with the system's ffmpeg for each test.
class IntegrityCheckTest : public ::testing::Test {
protected:
    QString at(const QString& name) const { return dir.filePath(name); }

    // Two seconds of 160×90 test picture and tone in the container the name asks for.
    QString makeClip(const QString& name,
                     const QStringList& codecs = {QStringLiteral("-c:v"), QStringLiteral("libx264"),
                                                  QStringLiteral("-preset"), QStringLiteral("ultrafast"),
                                                  QStringLiteral("-c:a"), QStringLiteral("aac")}) {
        const QString path = at(name);
        // The codec options follow both inputs and precede the output, so ffmpeg applies them to
        // the output file. A caller can therefore pass "-f adts" with a name ending in .mp4: the
        // explicit format wins over the one the name asks for. The "file:" prefix keeps ffmpeg
        // from reading a colon in the path as the end of a protocol name.
        const QStringList arguments =
            QStringList{QStringLiteral("-nostdin"), QStringLiteral("-v"),
                        QStringLiteral("error"),    QStringLiteral("-y"),
                        QStringLiteral("-f"),       QStringLiteral("lavfi"),
                        QStringLiteral("-i"),       QStringLiteral("testsrc2=size=160x90:rate=25:duration=2"),
                        QStringLiteral("-f"),       QStringLiteral("lavfi"),
                        QStringLiteral("-i"),       QStringLiteral("sine=duration=2")} +
            codecs + QStringList{QStringLiteral("file:") + path};
        const ProcessResult made =
            runner.run(ProcessRequest(QStringLiteral("/usr/bin/ffmpeg"), arguments, std::chrono::seconds(60)));
        // A fatal assertion needs a function that returns void, so a failed run is only recorded
        // here, with ffmpeg's own message, and the test carries on with the path.
        EXPECT_TRUE(made.succeeded()) << made.standardError.toStdString();
        return path;
    }

    // A copy of the file's first `bytes` bytes, as a stopped download leaves it.
    QString cutCopy(const QString& source, const QString& name, qint64 bytes) {
        QFile in(source);
        EXPECT_TRUE(in.open(QIODevice::ReadOnly));
        QFile out(at(name));
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        // read() stops at the end of the source, so a count above its size gives a whole copy.
        // Both files close when the function returns, which flushes the copy before the caller
        // hashes or probes it.
        out.write(in.read(bytes));
        return out.fileName();
    }

    // A stand-in ffprobe that leaves a mark when started and then runs `body`.
    IntegrityService serviceWithFakeProbe(const QByteArray& body, std::chrono::milliseconds limit) {
        // The locator is given the tools folder itself, while the script lies one level down in
        // "ffmpeg".
        QDir().mkpath(tools.filePath(QStringLiteral("ffmpeg")));
        QFile script(tools.filePath(QStringLiteral("ffmpeg/ffprobe")));
        EXPECT_TRUE(script.open(QIODevice::WriteOnly));
        // The mark is touched before the body runs, so it is there even when the body is stopped
        // at the time limit.
        script.write("#!/bin/sh\ntouch '" + startedMark().toUtf8() + "'\n" + body + "\n");
        // Has to come before the script is started: closing flushes the text, and Linux refuses to
        // execute a file that is still open for writing.
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return IntegrityService(FfmpegLocator(tools.path(), QString()), limit);
    }
    QString startedMark() const { return tools.filePath(QStringLiteral("started")); }

    // Uses the service with the real tools. Without an expected hash there is nothing to compare,
    // so the structure alone decides between ok and damaged.
    IntegrityResult check(const QString& path, const std::optional<QString>& expected = std::nullopt) const {
        return system.checkNow(runner, path, expected);
    }

    QTemporaryDir dir;
    // Separate from the media folder, and new for each test like the rest of the fixture, so a
    // mark from one test cannot be seen by another.
    QTemporaryDir tools;
    const ProcessRunner runner;
    const IntegrityService system{FfmpegLocator(std::nullopt, QStringLiteral("/usr/bin"))};
};

TEST_F(IntegrityCheckTest, AnIntactFileIsOkWithItsFingerprint) {
    const QString clip = makeClip(QStringLiteral("Show S01E01.mkv"));
    const IntegrityResult result = check(clip, computeFileHash(clip));
    EXPECT_EQ(result.status, IntegrityStatus::ok);
    EXPECT_EQ(result.hash, computeFileHash(clip));
    EXPECT_EQ(result.detail, std::nullopt);
    EXPECT_TRUE(result.judged());
    EXPECT_TRUE(result.checkedAt.isValid());
}

TEST_F(IntegrityCheckTest, AnExpectedHashThatIsNoFingerprintIsIgnored) {
    const QString clip = makeClip(QStringLiteral("clip.mp4"));
    // Both values are present but neither has the form of a fingerprint. Compared literally they
    // would differ from the real hash and turn a sound clip into a mismatch.
    for (const QString& expected : {QString(), QStringLiteral("hash_error_1760000000000")}) {
        SCOPED_TRACE(expected.toStdString());
        EXPECT_EQ(check(clip, expected).status, IntegrityStatus::ok);
    }
}

TEST_F(IntegrityCheckTest, AChangedFileIsAMismatchEvenWhenItIsAlsoDamaged) {
    const QString clip = makeClip(QStringLiteral("whole.mp4"));
    const QString expected = computeFileHash(clip);
    // ffmpeg writes the index of an mp4 after the media data unless told otherwise, so the first
    // half of the file lacks it.
    const QString cut = cutCopy(clip, QStringLiteral("cut.mp4"), QFileInfo(clip).size() / 2);
    // Two findings apply at once. The mismatch decides the status, while the detail still carries
    // what the probe found, so the probe has to run even when the hashes differ.
    const IntegrityResult result = check(cut, expected);
    EXPECT_EQ(result.status, IntegrityStatus::hashMismatch);
    ASSERT_TRUE(result.detail);
    EXPECT_TRUE(result.detail->contains(QStringLiteral("its index is missing"))) << result.detail->toStdString();
}

// Writes `bytes` over a copy of `source` at `offset`.
QString patchedCopy(const QString& source, const QString& target, qint64 offset, const QByteArray& bytes) {
    QFile in(source);
    EXPECT_TRUE(in.open(QIODevice::ReadOnly));
    QFile file(target);
    // ReadWrite does not truncate, so the target should be a new name: a longer file already there
    // would keep its tail. It also lets the seek below overwrite bytes in place, which keeps the
    // size unchanged as long as the patch ends within the file.
    EXPECT_TRUE(file.open(QIODevice::ReadWrite));
    file.write(in.readAll());
    EXPECT_TRUE(file.seek(offset));
    file.write(bytes);
    return target;
}

TEST_F(IntegrityCheckTest, DamagedCopiesOfAFilmAreToldApartFromSoundOnes) {
    // About 2 MB, so that the fingerprint samples its two ends.
    const QString film =
        makeClip(QStringLiteral("film.mkv"),
                 {QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-preset"),
                  QStringLiteral("ultrafast"), QStringLiteral("-qp"), QStringLiteral("0"), QStringLiteral("-s"),
                  QStringLiteral("640x360"), QStringLiteral("-c:a"), QStringLiteral("aac")});
    const qint64 size = QFileInfo(film).size();
    // The "middle zeroed" case depends on this size. Above 1,200,000 bytes the patch starts past
    // byte 600,000 and is 65,536 long, so more than 534,000 bytes stay untouched behind it and
    // both sampled ends remain as they were.
    ASSERT_GT(size, 1'200'000);
    const QString original = computeFileHash(film);
    const QString rawAudio =
        makeClip(QStringLiteral("rawaac.mp4"), {QStringLiteral("-vn"), QStringLiteral("-c:a"), QStringLiteral("aac"),
                                                QStringLiteral("-f"), QStringLiteral("adts")});
    const QString mp4 = makeClip(QStringLiteral("clip.mp4"));
    const QString rawVideo = makeClip(QStringLiteral("rawh264.mkv"),
                                      {QStringLiteral("-an"), QStringLiteral("-c:v"), QStringLiteral("libx264"),
                                       QStringLiteral("-f"), QStringLiteral("h264")});
    // The damaged files are written while this table is being built, before the first check runs.
    // Cases that expect a structural error are checked without the original's hash, because a
    // mismatch would otherwise take over the status.
    const struct {
        const char* name;
        QString path;
        IntegrityStatus status;
        const char* detailPart;
        bool againstOriginal = false;
    } cases[] = {
        {"first 10,000 bytes", cutCopy(film, QStringLiteral("small.mkv"), 10'000), IntegrityStatus::structuralError,
         "its end is missing"},
        {"zeroed header", patchedCopy(film, at(QStringLiteral("header.mkv")), 0, QByteArray(4, '\0')),
         IntegrityStatus::structuralError, "does not read as video"},
        {"half of an mp4", cutCopy(mp4, QStringLiteral("half.mp4"), QFileInfo(mp4).size() / 2),
         IntegrityStatus::structuralError, "its index is missing"},
        {"bare audio as mp4", rawAudio, IntegrityStatus::structuralError, "bare audio stream"},
        {"bare video as mkv", rawVideo, IntegrityStatus::structuralError, "bare video stream"},
        {"a byte near the start changed",
         patchedCopy(film, at(QStringLiteral("flipped.mkv")), 100, QByteArray(1, '\x5a')),
         IntegrityStatus::hashMismatch, "", true},
        // The fingerprint covers the size and both ends only: damage in the
        // middle that the container probe does not notice passes.
        {"middle zeroed", patchedCopy(film, at(QStringLiteral("middle.mkv")), size / 2, QByteArray(65'536, '\0')),
         IntegrityStatus::ok, "", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const IntegrityResult result = check(c.path, c.againstOriginal ? std::optional(original) : std::nullopt);
        EXPECT_EQ(result.status, c.status);
        // An empty detailPart means the case says nothing about the detail, so only the status is
        // compared.
        if (*c.detailPart) {
            ASSERT_TRUE(result.detail);
            EXPECT_TRUE(result.detail->contains(QLatin1String(c.detailPart))) << result.detail->toStdString();
        }
    }
}

TEST_F(IntegrityCheckTest, AnAudioOnlyFileIsNotFlaggedForHavingNoPicture) {
    // The .mka extension is what matters here: the same kind of container named .mkv would be
    // reported for its missing video stream.
    const QString audio =
        makeClip(QStringLiteral("song.mka"), {QStringLiteral("-vn"), QStringLiteral("-c:a"), QStringLiteral("aac")});
    EXPECT_EQ(check(audio).status, IntegrityStatus::ok);
}

TEST_F(IntegrityCheckTest, MissingFilesPipesAndFoldersAreNotFound) {
    const QString fifo = at(QStringLiteral("pipe.mkv"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // Opening a pipe for reading blocks until something writes to it, and nothing does here. The
    // check has to recognise it by its file type first; the absent hash shows that it was not
    // read.
    const IntegrityResult pipe = check(fifo);
    EXPECT_EQ(pipe.status, IntegrityStatus::fileNotFound);
    EXPECT_EQ(pipe.hash, std::nullopt);

    // An expected hash is passed on purpose: a file that is gone must be reported as missing and
    // not as changed.
    const IntegrityResult missing = check(at(QStringLiteral("gone.mkv")), QString(64, QLatin1Char('a')));
    EXPECT_EQ(missing.status, IntegrityStatus::fileNotFound);
    EXPECT_EQ(missing.detail, QStringLiteral("File no longer exists at this path"));

    QDir().mkpath(at(QStringLiteral("folder.mkv")));
    EXPECT_EQ(check(at(QStringLiteral("folder.mkv"))).status, IntegrityStatus::fileNotFound);
}

TEST_F(IntegrityCheckTest, ABlockedTypeIsNeverOpenedAndStaysUnknown) {
    // The fake probe would succeed at once, so the absent mark at the end proves that it was not
    // started, not that it failed.
    const IntegrityService service = serviceWithFakeProbe("exit 0", 5s);
    QFile archive(at(QStringLiteral("film.zip")));
    ASSERT_TRUE(archive.open(QIODevice::WriteOnly));
    archive.write("PK");
    archive.close();
    const IntegrityResult result = service.checkNow(runner, archive.fileName());
    EXPECT_EQ(result.status, IntegrityStatus::unknown);
    EXPECT_EQ(result.hindrance, CheckHindrance::blockedType);
    EXPECT_EQ(result.hash, std::nullopt);
    EXPECT_FALSE(QFile::exists(startedMark()));
}

TEST_F(IntegrityCheckTest, ATransportStreamNamedTsIsChecked) {
    const QString stream =
        makeClip(QStringLiteral("broadcast.ts"),
                 {QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-preset"),
                  QStringLiteral("ultrafast"), QStringLiteral("-an"), QStringLiteral("-f"), QStringLiteral("mpegts")});
    // A blocked extension would leave the status unknown and the hash empty, as with the .zip
    // above, so both expectations show that .ts is let through.
    const IntegrityResult result = check(stream);
    EXPECT_EQ(result.status, IntegrityStatus::ok);
    EXPECT_EQ(result.hash, computeFileHash(stream));
}

TEST_F(IntegrityCheckTest, AProbeThatRunsOutOfTimeLeavesTheFileUnjudged) {
    // "exec" replaces the shell with sleep, so stopping the probe's process stops the sleep too
    // and leaves no child behind. Sleeping 20 s against a limit of 1 s makes the timeout certain.
    const IntegrityService service = serviceWithFakeProbe("exec sleep 20", 1s);
    const QString clip = makeClip(QStringLiteral("slow share.mkv"));
    const IntegrityResult result = service.checkNow(runner, clip);
    EXPECT_TRUE(QFile::exists(startedMark()));
    EXPECT_EQ(result.status, IntegrityStatus::unknown);
    EXPECT_EQ(result.hindrance, CheckHindrance::probeTimedOut);
    // The fingerprint does not depend on the probe, so it is delivered although the file stays
    // unjudged.
    EXPECT_EQ(result.hash, computeFileHash(clip));

    // A changed file is still known to be changed.
    EXPECT_EQ(service.checkNow(runner, clip, QString(64, QLatin1Char('0'))).status, IntegrityStatus::hashMismatch);
}

TEST_F(IntegrityCheckTest, WithoutFfprobeOnlyTheFingerprintDecides) {
    // A probe that cannot be found differs from one that times out: the file still becomes ok
    // here, where a timeout leaves it unknown.
    const IntegrityService noTools(FfmpegLocator(std::nullopt, QString()));
    const QString clip = makeClip(QStringLiteral("clip.mkv"));
    EXPECT_EQ(noTools.checkNow(runner, clip).status, IntegrityStatus::ok);
    EXPECT_EQ(noTools.checkNow(runner, clip, QString(64, QLatin1Char('0'))).status, IntegrityStatus::hashMismatch);
}

TEST_F(IntegrityCheckTest, TheAsynchronousCheckDeliversTheSameResult) {
    const QString clip = makeClip(QStringLiteral("clip.mkv"));
    QFuture<IntegrityResult> future = system.checkFileIntegrity(clip);
    // Waits with the event loop running, for at most 30 s. The assertion ends the test on a
    // timeout, because result() on an unfinished future would block.
    ASSERT_TRUE(QTest::qWaitFor([&] { return future.isFinished(); }, 30000));
    EXPECT_EQ(future.result().status, IntegrityStatus::ok);
    EXPECT_EQ(future.result().hash, computeFileHash(clip));
}

}  // namespace
}  // namespace vlx
