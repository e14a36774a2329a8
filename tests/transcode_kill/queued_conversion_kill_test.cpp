// A conversion through the transcode queue killed at chosen points of its
// run: while ffmpeg writes, after it finished, between the file steps that
// put the result in place (the original kept in "_originals" or sent to the
// trash), inside their record, and after them. The original is always whole
// (where it was, or where the user chose to keep it), and every file under a
// real name is either it or a complete conversion; the next start repairs the
// job left running and finishes the queue. A real child process, real ffmpeg
// and ffprobe, files and encrypted library.
#include "app/core/process_runner.h"
#include "app/db/tables/transcode_queue_items.h"
#include "tests/support/rename_tree_fixture.h"
#include "tests/transcode_kill/kill_library_checks.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>

namespace vlx {
namespace {

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

struct QueuedKillCase {
    const char* mode;      // "version" or "replace"
    const char* original;  // a replace's original: "keep" (in "_originals") or "trash"
    const char* point;
    const char* recoveryPoint = nullptr;  // where the next start is killed as well, settling the first kill
};

class QueuedConversionKillTest : public ::testing::TestWithParam<QueuedKillCase> {
public:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        appData = test::killTestAppData(dir, u"Films"_s, u"Movies"_s);
        ASSERT_FALSE(appData.isEmpty());
        media = dir.filePath(u"Films/Film"_s);
        QDir().mkpath(media);
        original = QDir(media).filePath(u"Film.mkv"_s);
        ProcessRequest request(u"/usr/bin/ffmpeg"_s,
                               {u"-hide_banner"_s, u"-y"_s, u"-f"_s, u"lavfi"_s, u"-i"_s,
                                u"testsrc=duration=2:size=160x120:rate=25"_s, u"-f"_s, u"lavfi"_s, u"-i"_s,
                                u"sine=duration=2"_s, u"-c:v"_s, u"mpeg4"_s, u"-c:a"_s, u"aac"_s, original},
                               60s);
        ASSERT_TRUE(ProcessRunner().run(request).succeeded());
        originalHash = hashOf(original);
    }

    test::DriverRun drive(const QString& crashPoint = {}) {
        return test::runRenameDriver(QStringLiteral(VLX_TRANSCODE_KILL_DRIVER),
                                     {appData, u"transcode"_s, original, QString::fromLatin1(GetParam().mode),
                                      QString::fromLatin1(GetParam().original)},
                                     crashPoint);
    }

    static QByteArray hashOf(const QString& path) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) return {};
        return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
    }

    static bool isCompleteConversion(const QString& path) {
        ProcessRequest request(u"/usr/bin/ffprobe"_s,
                               {u"-v"_s, u"error"_s, u"-of"_s, u"json"_s, u"-show_format"_s, u"-show_streams"_s, path},
                               30s);
        const QJsonObject probed = QJsonDocument::fromJson(ProcessRunner().run(request).standardOutput).object();
        const QJsonArray streams = probed[u"streams"_s].toArray();
        const double duration = probed[u"format"_s][u"duration"_s].toString().toDouble();
        return streams.size() == 2 && streams[0][u"codec_name"_s].toString() == u"h264"_s &&
               std::abs(duration - 2.0) < 0.2;
    }

    // What is wrong with the folder: a lost original (or two of it), a file
    // under a real name that is neither the original nor a complete
    // conversion, a work file where none may be. In the trash only the
    // original is looked for.
    QStringList problems(bool workFilesAllowed) const {
        QStringList found;
        int originals = 0;
        const QString root = dir.filePath(u"Films"_s);
        QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            const QString relative = QDir(root).relativeFilePath(path);
            if (relative.contains(u".vlx-trash/"_s)) {
                if (hashOf(path) == originalHash) ++originals;
                continue;
            }
            if (isTranscodeWorkFile(path)) {
                if (!workFilesAllowed) found << u"work file left: "_s + relative;
                continue;
            }
            if (hashOf(path) == originalHash) {
                ++originals;
            } else if (!isCompleteConversion(path)) {
                found << u"not a complete conversion under a real name: "_s + relative;
            }
        }
        if (originals != 1) found << QStringLiteral("%1 copies of the original").arg(originals);
        return found;
    }

    // Where the file holding the original's bytes is, below the library's folder.
    QString placeOfOriginal() const {
        const QString root = dir.filePath(u"Films"_s);
        QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            if (hashOf(path) == originalHash) return QDir(root).relativeFilePath(path);
        }
        return {};
    }

    // How many times a conversion took a final name: its own entry, or the
    // rename of its work file the start recorded after a kill.
    int conversionsPlaced() const {
        int placed = 0;
        for (const TrackRecordEntry& entry : test::activeTrackRecordEntries(appData)) {
            if (entry.changeType == u"transcode-replace"_s || entry.changeType == u"transcode-create"_s ||
                isTranscodeWorkFile(entry.sourcePath))
                ++placed;
        }
        return placed;
    }

    QTemporaryDir dir;
    QString appData;
    QString media;
    QString original;
    QByteArray originalHash;
};

TEST_P(QueuedConversionKillTest, TheOriginalStaysWholeAndNoPartialOutputTakesARealName) {
    const test::DriverRun killed = drive(QString::fromLatin1(GetParam().point));
    ASSERT_TRUE(killed.killed) << killed.output.toStdString();
    EXPECT_EQ(problems(true), QStringList()) << killed.output.toStdString();
    if (GetParam().recoveryPoint) {
        const test::DriverRun cut = drive(QString::fromLatin1(GetParam().recoveryPoint));
        ASSERT_TRUE(cut.killed) << cut.output.toStdString();
        EXPECT_EQ(problems(true), QStringList()) << cut.output.toStdString();
    }

    // The next start settles the file steps, repairs the job left running and
    // runs the queue again. An original set aside, or moved to "_originals",
    // gets its name back when the kill came before the conversion took its
    // place, so the rerun converts it.
    const test::DriverRun next = drive();
    ASSERT_TRUE(next.finished) << next.output.toStdString();
    EXPECT_EQ(problems(false), QStringList()) << next.output.toStdString();
    const bool replace = QString::fromLatin1(GetParam().mode) == u"replace"_s;
    EXPECT_TRUE(isCompleteConversion(replace ? original : QDir(media).filePath(u"Film [h264].mkv"_s)))
        << next.output.toStdString();
    // A kill after the conversion took its place never converts it again.
    EXPECT_EQ(conversionsPlaced(), 1) << next.output.toStdString();
    // The original went where the job was queued to send it, whatever start
    // finished the job.
    if (replace) {
        const bool trashed = QString::fromLatin1(GetParam().original) == u"trash"_s;
        EXPECT_TRUE(placeOfOriginal().contains(trashed ? u".vlx-trash/"_s : u"_originals/"_s))
            << placeOfOriginal().toStdString() << '\n'
            << next.output.toStdString();
    }
    // What the Track Record holds gives the original back byte for byte, and
    // no file under a real name beside it, also when the start recorded the
    // conversion's placement from the disk.
    {
        const test::DriverRun undone =
            test::runRenameDriver(QStringLiteral(VLX_TRANSCODE_KILL_DRIVER), {appData, u"undo"_s});
        ASSERT_TRUE(undone.finished) << undone.output.toStdString();
        EXPECT_EQ(hashOf(original), originalHash) << undone.output.toStdString();
        QStringList left;
        QDirIterator it(media, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            if (!isTranscodeWorkFile(path)) left << QDir(media).relativeFilePath(path);
        }
        EXPECT_EQ(left, QStringList{u"Film.mkv"_s}) << undone.output.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Points, QueuedConversionKillTest,
    ::testing::Values(QueuedKillCase{"version", "keep", "transcode-mid-encode:1"},
                      QueuedKillCase{"version", "keep", "transcode-after-encode:1"},
                      QueuedKillCase{"version", "keep", "change-after-intent:1"},
                      QueuedKillCase{"version", "keep", "change-in-record:1"},
                      QueuedKillCase{"version", "keep", "transcode-after-place:1"},
                      QueuedKillCase{"replace", "keep", "transcode-mid-encode:1"},
                      QueuedKillCase{"replace", "keep", "transcode-after-encode:1"},
                      QueuedKillCase{"replace", "keep", "change-after-intent:1"},
                      QueuedKillCase{"replace", "keep", "transcode-after-original-moved:1"},
                      QueuedKillCase{"replace", "keep", "change-after-intent:2"},
                      QueuedKillCase{"replace", "keep", "transcode-after-original-moved:1", "change-after-intent:1"},
                      QueuedKillCase{"replace", "keep", "transcode-after-original-moved:1", "change-in-record:1"},
                      QueuedKillCase{"replace", "keep", "change-after-intent:2", "change-after-intent:1"},
                      QueuedKillCase{"replace", "keep", "transcode-after-swap:1"},
                      QueuedKillCase{"replace", "keep", "change-in-record:1"},
                      QueuedKillCase{"replace", "keep", "transcode-after-record:1"},
                      QueuedKillCase{"replace", "keep", "transcode-after-place:1"},
                      QueuedKillCase{"replace", "trash", "transcode-mid-encode:1"},
                      QueuedKillCase{"replace", "trash", "change-after-intent:1"},
                      QueuedKillCase{"replace", "trash", "transcode-after-original-moved:1"},
                      QueuedKillCase{"replace", "trash", "change-after-intent:2"},
                      QueuedKillCase{"replace", "trash", "transcode-after-swap:1"},
                      QueuedKillCase{"replace", "trash", "change-in-record:1"},
                      QueuedKillCase{"replace", "trash", "transcode-after-record:1"},
                      QueuedKillCase{"replace", "trash", "trash-after-move:1"},
                      QueuedKillCase{"replace", "trash", "transcode-after-place:1"}),
    [](const auto& info) {
        std::string name = std::string(info.param.mode) + "_" + info.param.original + "_" + info.param.point;
        if (info.param.recoveryPoint) name += std::string("_then_") + info.param.recoveryPoint;
        for (char& c : name) {
            if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
        }
        return name;
    });

TEST(QueuedConversionDriverTest, AnUnkilledVersionAndReplaceEachFinishOnceAndUndoByteForByte) {
    for (const char* mode : {"version", "replace"}) {
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString appData = dir.filePath(u"appdata"_s);
        QDir().mkpath(appData);
        (void)closeLibraryDatabase(test::openTestDatabase(appData));
        const QString clip = dir.filePath(u"Clip.mkv"_s);
        ProcessRequest request(u"/usr/bin/ffmpeg"_s,
                               {u"-hide_banner"_s, u"-y"_s, u"-f"_s, u"lavfi"_s, u"-i"_s,
                                u"testsrc=duration=1:size=160x120:rate=25"_s, u"-c:v"_s, u"mpeg4"_s, clip},
                               60s);
        ASSERT_TRUE(ProcessRunner().run(request).succeeded());
        const QByteArray originalBytes = test::readFile(clip);
        const QStringList arguments{appData, u"transcode"_s, clip, QString::fromLatin1(mode)};
        const test::DriverRun first = test::runRenameDriver(QStringLiteral(VLX_TRANSCODE_KILL_DRIVER), arguments);
        ASSERT_TRUE(first.finished) << first.output.toStdString();
        EXPECT_TRUE(first.output.contains(u": completed "_s)) << first.output.toStdString();
        // The completed row is stored.
        const auto database = test::openTestDatabase(appData);
        const auto rows = database->run([](DbSession& session) { return allTranscodeQueueItems(session); });
        ASSERT_TRUE(rows);
        ASSERT_EQ(rows->size(), 1u);
        EXPECT_EQ(rows->front().status, u"completed"_s) << mode;
        (void)closeLibraryDatabase(database);

        // The Track Record's undo gives the original back byte for byte.
        const test::DriverRun undone =
            test::runRenameDriver(QStringLiteral(VLX_TRANSCODE_KILL_DRIVER), {appData, u"undo"_s});
        ASSERT_TRUE(undone.finished) << undone.output.toStdString();
        const QStringList left = QDir(dir.path()).entryList(QDir::Files);
        EXPECT_EQ(left, QStringList{u"Clip.mkv"_s}) << mode;
        EXPECT_EQ(test::readFile(clip), originalBytes) << mode;
    }
}

}  // namespace
}  // namespace vlx
