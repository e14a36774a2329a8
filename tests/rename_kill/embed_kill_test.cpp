// A tag embed killed at each point of its file work: after the next start the
// video is at its name, as it was or tagged, its original (once tagged) kept
// once, in the trash, never under its set-aside name; no temporary copy is left;
// and the Track Record's undo gives the original back byte for byte. A real child process,
// the real ffmpeg, files and encrypted library.
#include "app/db/tables/library_roots_ignored_files.h"
#include "tests/catalog/test_database.h"
#include "tests/support/fixtures.h"
#include "tests/support/rename_tree_fixture.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace vlx {
namespace {

using namespace Qt::StringLiterals;

QString titleTag(const QString& path) {
    QProcess probe;
    probe.start(u"/usr/bin/ffprobe"_s, {u"-v"_s, u"error"_s, u"-show_entries"_s, u"format_tags=title"_s, u"-of"_s,
                                        u"default=nw=1:nk=1"_s, path});
    probe.waitForFinished(30000);
    return QString::fromUtf8(probe.readAllStandardOutput()).trimmed();
}

class EmbedKillTest : public ::testing::TestWithParam<const char*> {
public:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        appData = dir.filePath(u"appdata"_s);
        QDir().mkpath(appData);
        auto database = test::openTestDatabase(appData);
        LibraryRoot root;
        root.path = dir.filePath(u"Shows"_s);
        root.type = StoredRootKind::fromText(u"TV"_s);
        ASSERT_TRUE(saveLibraryRoot(*database, root));
        (void)closeLibraryDatabase(database);
        QDir().mkpath(root.path);
        video = root.path + u"/Show S01E01.mkv"_s;
        QProcess ffmpeg;
        ffmpeg.start(u"/usr/bin/ffmpeg"_s,
                     {u"-hide_banner"_s, u"-nostdin"_s, u"-f"_s, u"lavfi"_s, u"-i"_s,
                      u"testsrc=duration=1:size=160x120:rate=10"_s, u"-c:v"_s, u"libx264"_s, u"-metadata"_s,
                      u"title=Old"_s, video});
        ASSERT_TRUE(ffmpeg.waitForFinished(60000));
        ASSERT_EQ(ffmpeg.exitCode(), 0);
        original = test::readFile(video);
    }

    test::DriverRun drive(const QStringList& command, const QString& crashPoint = {}) {
        return test::runRenameDriver(QStringLiteral(VLX_RENAME_KILL_DRIVER), QStringList{appData} + command,
                                     crashPoint);
    }
    QStringList leftovers() const {
        return QDir(QFileInfo(video).path()).entryList({u".vlx-partial*"_s}, QDir::Files | QDir::Hidden);
    }
    // The originals waiting under their set-aside names, by content.
    QList<QByteArray> setAside() const {
        QList<QByteArray> contents;
        const QDir folder(QFileInfo(video).path());
        for (const QString& name : folder.entryList({u"*.vlx_replaced*"_s}, QDir::Files | QDir::Hidden))
            contents << test::readFile(folder.filePath(name));
        return contents;
    }
    // The files in the root's trash, by content.
    QList<QByteArray> trashed() const {
        QList<QByteArray> contents;
        QDirIterator it(dir.filePath(u"Shows/.vlx-trash"_s), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString file = it.next();
            if (!file.endsWith(u".meta.json"_s)) contents << test::readFile(file);
        }
        return contents;
    }

    QTemporaryDir dir;
    QString appData;
    QString video;
    QByteArray original;
};

TEST_P(EmbedKillTest, TheVideoIsWholeAfterAKillAndTheUndoGivesTheOriginalBack) {
    const test::DriverRun killed = drive({u"embed"_s, video, u"Tagged"_s}, QString::fromLatin1(GetParam()));
    ASSERT_TRUE(killed.killed) << killed.output.toStdString();

    const test::DriverRun recovered = drive({u"recover"_s});
    ASSERT_TRUE(recovered.finished) << recovered.output.toStdString();
    EXPECT_TRUE(leftovers().isEmpty()) << leftovers().join(u", "_s).toStdString();
    ASSERT_TRUE(QFileInfo::exists(video)) << "the video lost its name";
    const QByteArray now = test::readFile(video);
    if (now == original) {
        EXPECT_TRUE(trashed().isEmpty());
        EXPECT_TRUE(setAside().isEmpty());
    } else {
        EXPECT_EQ(titleTag(video), u"Tagged"_s);
        // Never left under its set-aside name: the trash the embed asks for is carried out.
        EXPECT_EQ(trashed(), QList<QByteArray>{original});
        EXPECT_TRUE(setAside().isEmpty());
    }

    const test::DriverRun undone = drive({u"undo"_s});
    EXPECT_TRUE(undone.finished) << undone.output.toStdString();
    EXPECT_EQ(test::readFile(video), original);
    EXPECT_TRUE(leftovers().isEmpty());
    EXPECT_TRUE(setAside().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Points, EmbedKillTest,
                         ::testing::Values("change-after-intent:1", "embed-after-copy:1", "change-after-intent:2",
                                           "embed-after-original-moved:1", "change-after-intent:3",
                                           "embed-after-swap:1", "change-in-record:1", "embed-after-record:1",
                                           "change-after-intent:4", "trash-after-move:1", "change-in-record:2",
                                           "change-in-record:3"));

}  // namespace
}  // namespace vlx
