// An approval of a reviewed subtitle killed at each point of its file work:
// the subtitle beside the film is then the generated text or the reviewed
// one, never a part of either; the next start leaves no temporary file; an
// approval after it finishes the job, and the Track Record's undo gives the
// generated text back. A real child process, files and encrypted library.
#include "app/db/tables/library_movies.h"
#include "app/db/tables/library_roots_ignored_files.h"
#include "app/db/tables/subtitle_review_items.h"
#include "tests/library/test_database.h"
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
        root.type = u"Movies"_s;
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

    const test::DriverRun approved = drive(u"approve"_s);
    ASSERT_TRUE(approved.finished) << approved.output.toStdString();
    EXPECT_EQ(test::readFile(subtitle), kReviewedSubtitle);
    EXPECT_TRUE(leftovers().isEmpty()) << leftovers().join(u", "_s).toStdString();

    // A replacement recorded but cut off before it wrote has nothing to undo,
    // and its undo says so; the file ends as it was generated either way.
    (void)drive(u"undo"_s);
    EXPECT_EQ(test::readFile(subtitle), kGeneratedSubtitle);
}

INSTANTIATE_TEST_SUITE_P(Points, ReviewApproveKillTest,
                         ::testing::Values("partial-file-made:1", "change-after-intent:1", "change-in-record:1",
                                           "review-after-backup:1", "change-after-intent:2", "review-after-write:1"));

}  // namespace
}  // namespace vlx
