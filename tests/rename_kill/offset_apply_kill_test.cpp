// A subtitle timing shift killed at each point of its file work: the
// subtitle is then its old text or the shifted one, never a part of either;
// the next start leaves no temporary file, an active entry and a backup only
// for a shift the subtitle shows, and the Track Record's undo gives the old
// text back. A real child process, files and encrypted library.
#include "app/db/tables/table_helpers.h"
#include "app/db/tables/track_record_audit_log.h"
#include "tests/catalog/test_database.h"
#include "tests/support/fixtures.h"
#include "tests/support/rename_tree_fixture.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace vlx {
namespace {

using namespace Qt::StringLiterals;

const QByteArray kBefore =
    "1\n00:00:01,000 --> 00:00:02,000\nHello there\n\n2\n00:00:03,000 --> 00:00:04,000\nGeneral Kenobi\n";
const QByteArray kShifted =
    "1\n00:00:03,500 --> 00:00:04,500\nHello there\n\n2\n00:00:05,500 --> 00:00:06,500\nGeneral Kenobi\n";

class OffsetApplyKillTest : public ::testing::TestWithParam<const char*> {
public:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        appData = dir.filePath(u"appdata"_s);
        QDir().mkpath(appData);
        (void)closeLibraryDatabase(test::openTestDatabase(appData));
        video = test::writeFile(dir.filePath(u"Films/Film"_s), u"Film.mkv"_s, "video");
        subtitle = test::writeFile(dir.filePath(u"Films/Film"_s), u"Film.en.srt"_s, kBefore);
    }

    test::DriverRun drive(const QStringList& command, const QString& crashPoint = {}) {
        return test::runRenameDriver(QStringLiteral(VLX_RENAME_KILL_DRIVER), QStringList{appData} + command,
                                     crashPoint);
    }
    QStringList leftovers() const {
        return QDir(QFileInfo(video).path()).entryList({u".vlx*"_s, u"*.tmp"_s}, QDir::Files | QDir::Hidden);
    }
    QStringList backups() const { return QDir(QFileInfo(video).path()).entryList({u"*.bak"_s}, QDir::Files); }
    std::size_t activeShifts() const {
        auto database = test::openTestDatabase(appData);
        auto active = database->run([](DbSession& session) {
            return selectWhere<TrackRecordEntries>(session,
                                                   "WHERE change_type = 'subtitle_offset' AND reverted_at IS NULL");
        });
        EXPECT_TRUE(active);
        (void)closeLibraryDatabase(database);
        return active ? active->size() : 0;
    }

    QTemporaryDir dir;
    QString appData;
    QString video;
    QString subtitle;
};

TEST_P(OffsetApplyKillTest, TheSubtitleIsWholeAfterAKillAndTheUndoGivesTheOldTextBack) {
    const test::DriverRun killed = drive({u"offset"_s, subtitle, video, u"2.5"_s}, QString::fromLatin1(GetParam()));
    ASSERT_TRUE(killed.killed) << killed.output.toStdString();
    const QByteArray afterKill = test::readFile(subtitle);
    EXPECT_TRUE(afterKill == kBefore || afterKill == kShifted) << afterKill.toStdString();

    const test::DriverRun recovered = drive({u"recover"_s});
    ASSERT_TRUE(recovered.finished) << recovered.output.toStdString();
    EXPECT_TRUE(leftovers().isEmpty()) << leftovers().join(u", "_s).toStdString();
    EXPECT_EQ(test::readFile(subtitle), afterKill);
    // The change is on the record, with its backup, exactly when the
    // subtitle shows it.
    const bool shifted = afterKill == kShifted;
    EXPECT_EQ(activeShifts(), shifted ? 1u : 0u);
    EXPECT_EQ(backups(), shifted ? QStringList{u"Film.en.srt.bak"_s} : QStringList{});

    // A shift cut off before its rewrite has nothing to undo; either way the
    // subtitle ends as it was.
    const test::DriverRun undone = drive({u"undo"_s});
    EXPECT_TRUE(undone.finished) << undone.output.toStdString();
    EXPECT_EQ(test::readFile(subtitle), kBefore);
    EXPECT_TRUE(leftovers().isEmpty()) << leftovers().join(u", "_s).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Points, OffsetApplyKillTest,
                         ::testing::Values("change-after-intent:1", "change-after-intent:2", "subtitle-after-backup:1",
                                           "content-before-swap:1", "content-after-swap:1", "change-in-record:1",
                                           "change-in-record:2"));

// The undo of a finished shift, killed at each point of its rewrite (its
// step written down, before and after the content swap, its record): after
// the next start the subtitle holds the old text with the shift's entry
// undone, or the shifted text with the entry still active; undoing again
// gives the old text back.
class OffsetUndoKillTest : public OffsetApplyKillTest {};

TEST_P(OffsetUndoKillTest, TheShiftsEntryStaysActiveExactlyWhileTheShiftedTextStays) {
    const test::DriverRun shifted = drive({u"offset"_s, subtitle, video, u"2.5"_s});
    ASSERT_TRUE(shifted.finished) << shifted.output.toStdString();
    ASSERT_TRUE((activeShifts() > 0));

    const test::DriverRun killed = drive({u"undo"_s}, QString::fromLatin1(GetParam()));
    ASSERT_TRUE(killed.killed) << killed.output.toStdString();
    const test::DriverRun recovered = drive({u"recover"_s});
    ASSERT_TRUE(recovered.finished) << recovered.output.toStdString();
    EXPECT_TRUE(leftovers().isEmpty()) << leftovers().join(u", "_s).toStdString();
    const QByteArray afterKill = test::readFile(subtitle);
    ASSERT_TRUE(afterKill == kBefore || afterKill == kShifted) << afterKill.toStdString();
    EXPECT_EQ((activeShifts() > 0), afterKill == kShifted);

    const test::DriverRun undone = drive({u"undo"_s});
    EXPECT_TRUE(undone.finished) << undone.output.toStdString();
    EXPECT_EQ(test::readFile(subtitle), kBefore);
    EXPECT_FALSE((activeShifts() > 0));
}

INSTANTIATE_TEST_SUITE_P(Points, OffsetUndoKillTest,
                         ::testing::Values("change-after-intent:1", "content-before-swap:1", "content-after-swap:1",
                                           "change-in-record:1"));

TEST(OffsetApplyDriverTest, AnUnkilledShiftWritesTheShiftedText) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString appData = dir.filePath(u"appdata"_s);
    QDir().mkpath(appData);
    (void)closeLibraryDatabase(test::openTestDatabase(appData));
    const QString video = test::writeFile(dir.path(), u"Film.mkv"_s, "video");
    const QString subtitle = test::writeFile(dir.path(), u"Film.en.srt"_s, kBefore);
    const test::DriverRun run = test::runRenameDriver(QStringLiteral(VLX_RENAME_KILL_DRIVER),
                                                      {appData, u"offset"_s, subtitle, video, u"2.5"_s}, {});
    ASSERT_TRUE(run.finished) << run.output.toStdString();
    EXPECT_EQ(test::readFile(subtitle), kShifted);
    EXPECT_EQ(test::readFile(subtitle + u".bak"_s), kBefore);
}

}  // namespace
}  // namespace vlx
