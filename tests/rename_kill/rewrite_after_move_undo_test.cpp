// A film and its subtitle moved by an organise run, then changed again by
// the program (the subtitle's timing shifted, tags embedded in the video, the
// film moved on to another drive), that change killed or not: undoing everything gives the tree back byte for
// byte, and undoing only the move (the shift or the tags staying) brings both
// files back to their old names. A real child process, the real ffmpeg, files and
// encrypted library.
#include "app/db/tables/library_roots_ignored_files.h"
#include "tests/catalog/test_database.h"
#include "tests/support/fixtures.h"
#include "tests/support/rename_tree_fixture.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <ostream>

namespace vlx {
namespace {

using namespace Qt::StringLiterals;

const QByteArray kFilmSubtitle =
    "1\n00:00:01,000 --> 00:00:02,000\nHello there\n\n2\n00:00:03,000 --> 00:00:04,000\nGeneral Kenobi\n";
const QByteArray kFilmSubtitleShifted =
    "1\n00:00:03,500 --> 00:00:04,500\nHello there\n\n2\n00:00:05,500 --> 00:00:06,500\nGeneral Kenobi\n";

// What the program does to the moved film next.
enum class Rewrite { Offset, Embed, MoveToOtherDrive };

struct RewriteCase {
    const char* name;
    Rewrite rewrite;
    const char* point;  // where the rewrite is killed; empty: it runs to its end
    // Where the first undo of everything is killed, before the next start and
    // the undo asked for again; empty: it runs to its end.
    const char* undoPoint = "";
};

void PrintTo(const RewriteCase& rewrite, std::ostream* out) {
    *out << rewrite.name;
}

class RewriteAfterMoveUndoTest : public ::testing::TestWithParam<RewriteCase> {
public:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        appData = dir.filePath(u"appdata"_s);
        QDir().mkpath(appData);
        root = dir.filePath(u"Films"_s);
        auto database = test::openTestDatabase(appData);
        LibraryRoot libraryRoot;
        libraryRoot.path = root;
        libraryRoot.type = StoredRootKind::fromText(u"Movies"_s);
        ASSERT_TRUE(saveLibraryRoot(*database, libraryRoot));
        (void)closeLibraryDatabase(database);
        QDir().mkpath(root + u"/Film"_s);
        video = root + u"/Film/Film.mkv"_s;
        QProcess ffmpeg;
        ffmpeg.start(u"/usr/bin/ffmpeg"_s, {u"-hide_banner"_s, u"-nostdin"_s, u"-f"_s, u"lavfi"_s, u"-i"_s,
                                            u"testsrc=duration=1:size=160x120:rate=10"_s, u"-c:v"_s, u"libx264"_s,
                                            u"-metadata"_s, u"title=Old"_s, video});
        ASSERT_TRUE(ffmpeg.waitForFinished(60000));
        ASSERT_EQ(ffmpeg.exitCode(), 0);
        subtitle = test::writeFile(root + u"/Film"_s, u"Film.en.srt"_s, kFilmSubtitle);
        movedVideo = root + u"/Heat (1995)/Heat (1995).mkv"_s;
        movedSubtitle = root + u"/Heat (1995)/Heat (1995).en.srt"_s;
        originalVideo = test::readFile(video);
        before = test::readTreeContents(root);
    }

    test::DriverRun drive(const QStringList& command, const QString& crashPoint = {}) {
        return test::runRenameDriver(QStringLiteral(VLX_RENAME_KILL_DRIVER), QStringList{appData} + command,
                                     crashPoint);
    }
    // Moves the film and its subtitle, then rewrites one of them as the case
    // says, killed where it says, and lets the next start settle the kill.
    void moveThenRewrite() {
        const test::DriverRun moved = drive({u"organise"_s, root, u"movie"_s, video, movedVideo});
        ASSERT_TRUE(moved.finished) << moved.output.toStdString();
        ASSERT_EQ(test::readFile(movedSubtitle), kFilmSubtitle) << moved.output.toStdString();
        const RewriteCase& rewrite = GetParam();
        QStringList command;
        switch (rewrite.rewrite) {
            case Rewrite::Offset:
                command = {u"offset"_s, movedSubtitle, movedVideo, u"2.5"_s};
                break;
            case Rewrite::Embed:
                command = {u"embed"_s, movedVideo, u"Tagged"_s};
                break;
            case Rewrite::MoveToOtherDrive:
                command = {u"organise"_s, root, u"movie"_s, movedVideo, otherDriveVideo()};
                break;
        }
        const QString point = QString::fromLatin1(rewrite.point);
        const test::DriverRun rewritten = drive(command, point);
        if (point.isEmpty()) {
            ASSERT_TRUE(rewritten.finished) << rewritten.output.toStdString();
        } else {
            ASSERT_TRUE(rewritten.killed) << rewritten.output.toStdString();
            const test::DriverRun recovered = drive({u"recover"_s});
            ASSERT_TRUE(recovered.finished) << recovered.output.toStdString();
        }
        rewrittenVideo = test::readFile(movedVideo);
        rewrittenSubtitle = test::readFile(movedSubtitle);
        switch (rewrite.rewrite) {
            case Rewrite::Offset:
                ASSERT_EQ(rewrittenSubtitle, kFilmSubtitleShifted);
                break;
            case Rewrite::Embed:
                ASSERT_NE(rewrittenVideo, originalVideo);
                break;
            case Rewrite::MoveToOtherDrive:
                ASSERT_EQ(test::readFile(otherDriveVideo()), originalVideo) << rewritten.output.toStdString();
                break;
        }
    }
    // The user's tree as it is: the program's trash (where an undone embed's
    // tagged copy goes) and the backup a timing shift keeps of the subtitle
    // (the subtitle clean-up removes it later, never an undo) left out.
    test::TreeContents usersTree() const {
        test::TreeContents now = test::readTreeContents(root);
        for (const QString& path : now.keys()) {
            if (path.endsWith(u".bak"_s) || path.startsWith(u".vlx-trash/"_s)) now.remove(path);
        }
        return now;
    }

    QString otherDriveVideo() const { return otherDrive.filePath(u"Heat (1995)/Heat (1995).mkv"_s); }

    QTemporaryDir dir;
    QTemporaryDir otherDrive{u"/dev/shm/vlx-drive-XXXXXX"_s};  // another file system than the temporary folder
    QString appData;
    QString root;
    QString video;
    QString subtitle;
    QString movedVideo;
    QString movedSubtitle;
    QByteArray originalVideo;
    // The moved film and subtitle as the program's later change left them.
    QByteArray rewrittenVideo;
    QByteArray rewrittenSubtitle;
    test::TreeContents before;
};

TEST_P(RewriteAfterMoveUndoTest, UndoingEverythingGivesTheTreeBackByteForByte) {
    if (GetParam().rewrite == Rewrite::MoveToOtherDrive && !otherDrive.isValid())
        GTEST_SKIP() << "no second file system at /dev/shm";
    moveThenRewrite();
    if (HasFatalFailure()) return;
    if (const QString point = QString::fromLatin1(GetParam().undoPoint); !point.isEmpty()) {
        const test::DriverRun killed = drive({u"undo"_s}, point);
        ASSERT_TRUE(killed.killed) << killed.output.toStdString();
        const test::DriverRun recovered = drive({u"recover"_s});
        ASSERT_TRUE(recovered.finished) << recovered.output.toStdString();
    }
    const test::DriverRun undone = drive({u"undo"_s});
    EXPECT_TRUE(undone.finished) << undone.output.toStdString();
    EXPECT_EQ(usersTree(), before) << undone.output.toStdString();
    if (otherDrive.isValid()) {
        EXPECT_TRUE(test::readTreeContents(otherDrive.path()).isEmpty());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Rewrites, RewriteAfterMoveUndoTest,
    ::testing::Values(
        RewriteCase{"Offset", Rewrite::Offset, ""},
        RewriteCase{"OffsetKilledAfterSwap", Rewrite::Offset, "content-after-swap:1"},
        RewriteCase{"OffsetKilledInRecord", Rewrite::Offset, "change-in-record:2"},
        RewriteCase{"Embed", Rewrite::Embed, ""},
        RewriteCase{"EmbedKilledAfterSwap", Rewrite::Embed, "embed-after-swap:1"},
        RewriteCase{"EmbedUndoKilledAfterTrash", Rewrite::Embed, "", "conversion-undo-after-trash:1"},
        RewriteCase{"EmbedUndoKilledAfterOriginal", Rewrite::Embed, "", "conversion-undo-after-original:1"},
        RewriteCase{"MoveToOtherDrive", Rewrite::MoveToOtherDrive, ""},
        RewriteCase{"MoveToOtherDriveKilledAfterUnlink", Rewrite::MoveToOtherDrive, "copy-after-unlink:1"},
        RewriteCase{"MoveToOtherDriveUndoKilledAfterUnlink", Rewrite::MoveToOtherDrive, "", "copy-after-unlink:1"}),
    [](const auto& info) { return std::string(info.param.name); });

// The later change stays; the move alone is undone.
class EarlierMoveUndoTest : public RewriteAfterMoveUndoTest {};

TEST_P(EarlierMoveUndoTest, UndoingOnlyTheMoveBringsTheFilmAndItsSubtitleBackAsRewritten) {
    moveThenRewrite();
    if (HasFatalFailure()) return;
    const test::DriverRun undone = drive({u"undo"_s, u"move"_s});
    EXPECT_TRUE(undone.finished) << undone.output.toStdString();
    EXPECT_EQ(test::readFile(video), rewrittenVideo) << undone.output.toStdString();
    EXPECT_EQ(test::readFile(subtitle), rewrittenSubtitle) << undone.output.toStdString();
    EXPECT_FALSE(QFileInfo::exists(movedVideo));
    EXPECT_FALSE(QFileInfo::exists(movedSubtitle));
}

INSTANTIATE_TEST_SUITE_P(Rewrites, EarlierMoveUndoTest,
                         ::testing::Values(RewriteCase{"Offset", Rewrite::Offset, ""},
                                           RewriteCase{"OffsetKilledAfterSwap", Rewrite::Offset,
                                                       "content-after-swap:1"},
                                           RewriteCase{"Embed", Rewrite::Embed, ""},
                                           RewriteCase{"EmbedKilledAfterSwap", Rewrite::Embed, "embed-after-swap:1"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vlx
