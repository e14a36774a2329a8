// An approval of a reviewed subtitle killed at each point of its file work:
// the subtitle beside the film is then the generated text or the reviewed
// one, never a part of either; the next start leaves no temporary file, and
// an active entry and a backup only for an approval the subtitle shows; an
// approval after it finishes the job, and the Track Record's undo gives the
// generated text back. A real child process, files and encrypted library.
#include "app/db/tables/library_movies.h"
#include "app/db/tables/library_roots_ignored_files.h"
#include "app/db/tables/subtitle_review_items.h"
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

const QByteArray kGeneratedSubtitle = "1\n00:00:01,000 --> 00:00:02,000\nHello there\n";
const QByteArray kReviewedSubtitle = "1\n00:00:01,000 --> 00:00:02,500\nHello there, reviewed\n";

class ReviewApproveKillTest : public ::testing::TestWithParam<const char*> {
public:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        appData = dir.filePath(u"appdata"_s);
        QDir().mkpath(appData);
        auto database = test::openTestDatabase(appData);
        LibraryRoot root;
        root.path = dir.filePath(u"Films"_s);
        root.type = StoredRootKind::fromText(u"Movies"_s);
        ASSERT_TRUE(saveLibraryRoot(*database, root));
        video = test::writeFile(root.path, u"Film/Film.mkv"_s, "video");
        subtitle = QFileInfo(video).path() + u"/Film.en.srt"_s;
        test::writeFile(QFileInfo(video).path(), u"Film.en.srt"_s, kGeneratedSubtitle);
        GeneratedReviewItem generated;
        generated.status = ReviewStatus::Pending;
        generated.language = u"en"_s;
        generated.sidecarFileName = u"Film.en.srt"_s;
        generated.subtitleContent = QString::fromUtf8(kGeneratedSubtitle);
        generated.videoPath = video;
        generated.downloadedAt = QDateTime::currentDateTimeUtc();
        auto id = database->run([&](DbSession& session) { return addGeneratedReviewItem(session, generated); });
        ASSERT_TRUE(id);
        itemId = *id;
        auto read = database->run([&](DbSession& session) { return subtitleReviewItemById(session, itemId); });
        ASSERT_TRUE(read && *read);
        SubtitleReviewItem reviewed = **read;
        reviewed.subtitleContent = QString::fromUtf8(kReviewedSubtitle);
        ASSERT_TRUE(saveSubtitleReviewItem(*database, reviewed));
        (void)closeLibraryDatabase(database);
    }

    test::DriverRun drive(const QString& command, const QString& crashPoint = {}) {
        QStringList arguments{appData, command};
        if (command == u"approve"_s) arguments << QString::number(itemId);
        return test::runRenameDriver(QStringLiteral(VLX_RENAME_KILL_DRIVER), arguments, crashPoint);
    }
    QStringList leftovers() const {
        return QDir(QFileInfo(video).path()).entryList({u".vlx*"_s}, QDir::Files | QDir::Hidden);
    }
    QStringList backups() const { return QDir(QFileInfo(video).path()).entryList({u"*.bak"_s}, QDir::Files); }
    std::size_t activeReplacements() const {
        auto database = test::openTestDatabase(appData);
        auto active = database->run([](DbSession& session) {
            return selectWhere<TrackRecordEntries>(session,
                                                   "WHERE change_type = 'subtitle_replace' AND reverted_at IS NULL");
        });
        EXPECT_TRUE(active);
        (void)closeLibraryDatabase(database);
        return active ? active->size() : 0;
    }

    QTemporaryDir dir;
    QString appData;
    QString video;
    QString subtitle;
    qint64 itemId = 0;
};

TEST_P(ReviewApproveKillTest, TheSubtitleIsWholeAfterAKillAndTheNextApprovalFinishes) {
    const test::DriverRun killed = drive(u"approve"_s, QString::fromLatin1(GetParam()));
    ASSERT_TRUE(killed.killed) << killed.output.toStdString();
    const QByteArray afterKill = test::readFile(subtitle);
    EXPECT_TRUE(afterKill == kGeneratedSubtitle || afterKill == kReviewedSubtitle) << afterKill.toStdString();

    const test::DriverRun recovered = drive(u"recover"_s);
    ASSERT_TRUE(recovered.finished) << recovered.output.toStdString();
    EXPECT_TRUE(leftovers().isEmpty()) << leftovers().join(u", "_s).toStdString();
    EXPECT_EQ(test::readFile(subtitle), afterKill);
    // The replacement is on the record, with its backup, exactly when the
    // subtitle shows it.
    const bool replaced = afterKill == kReviewedSubtitle;
    EXPECT_EQ(activeReplacements(), replaced ? 1u : 0u);
    EXPECT_EQ(backups(), replaced ? QStringList{u"Film.en.srt.bak"_s} : QStringList{});

    const test::DriverRun approved = drive(u"approve"_s);
    ASSERT_TRUE(approved.finished) << approved.output.toStdString();
    EXPECT_EQ(test::readFile(subtitle), kReviewedSubtitle);
    EXPECT_TRUE(leftovers().isEmpty()) << leftovers().join(u", "_s).toStdString();

    // One replacement is on the record whatever the kill cut off, and its
    // undo gives the generated text back.
    EXPECT_EQ(activeReplacements(), 1u);
    const test::DriverRun undone = drive(u"undo"_s);
    EXPECT_TRUE(undone.finished) << undone.output.toStdString();
    EXPECT_EQ(test::readFile(subtitle), kGeneratedSubtitle);
}

INSTANTIATE_TEST_SUITE_P(Points, ReviewApproveKillTest,
                         ::testing::Values("partial-file-made:1", "change-after-intent:1", "change-after-intent:2",
                                           "subtitle-after-backup:1", "content-before-swap:1", "content-after-swap:1",
                                           "change-in-record:1", "change-in-record:2", "review-after-write:1"));

}  // namespace
}  // namespace vlx
