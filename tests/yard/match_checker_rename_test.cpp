#include "app/yard/follow/match_checker_rename.h"

#include "app/catalog/scan/path_access_guard.h"
#include "app/db/file_op_journal.h"
#include "app/db/library_database.h"
#include "app/db/tables/library_episodes.h"
#include "app/db/tables/library_movies.h"
#include "app/db/tables/server_match_issues_audit_caches.h"
#include "app/db/tables/table_helpers.h"
#include "app/db/tables/track_record_audit_log.h"
#include "app/match_audit/issue_file_rename.h"
#include "app/track_record/undo_dispatcher.h"
#include "tests/catalog/test_database.h"
#include "tests/platform/file_ops_test_files.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using namespace vlx;
using namespace vlx::match_audit;
using namespace vlx::test;

// An issue of the match scan over a real file in a temporary folder, renamed
// through the rename area into a real encrypted library.
class MatchCheckerRenameTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(files.isValid());
        ASSERT_TRUE(appData.isValid());
        guard.setAllowedFolders({files.path()});
    }

    QString path(const QString& name) const { return files.filePath(name); }
    template <class F>
    auto onWorker(F work) {
        auto result = database->run(work);
        EXPECT_TRUE(result) << (result ? std::string() : result.error().message.toStdString());
        return *result;
    }
    // An episode row and its open "wrong_episode" issue suggesting `suggested`.
    ServerMatchIssue episodeIssue(const QString& video, const QString& suggested) {
        LibraryEpisode episode;
        episode.filePath = path(video);
        episode.fileName = video;
        episode.displayPath = QStringLiteral("Shows/Lost/") + video;
        episode.extension = QStringLiteral(".mkv");
        EXPECT_TRUE(saveLibraryEpisode(*database, episode));
        episodeId = episode.id;
        ServerMatchIssue issue;
        issue.filePath = QStringLiteral("/srv/media/") + video;
        issue.serverType = QStringLiteral("plex");
        issue.serverName = QStringLiteral("Den");
        issue.localFilePath = path(video);
        issue.issueType = QStringLiteral("wrong_episode");
        issue.suggestedName = suggested;
        EXPECT_TRUE(saveServerMatchIssue(*database, issue));
        return issue;
    }
    LibraryEpisode episodeRow() {
        return *onWorker([this](DbSession& s) { return selectById<LibraryEpisodes>(s, episodeId); });
    }
    QString issueStatus(qint64 id) {
        return onWorker([id](DbSession& s) { return serverMatchIssueById(s, id); })->status;
    }
    std::vector<TrackRecordEntry> trackRecord() {
        return onWorker([](DbSession& s) { return selectWhere<TrackRecordEntries>(s, "ORDER BY id"); });
    }
    IssueFileRename renamer() {
        return IssueFileRename(database, [this](const QString& from, const QString& to) {
            return renameMatchCheckerFile(*database, from, to);
        });
    }

    QTemporaryDir files;
    QTemporaryDir appData;
    std::shared_ptr<LibraryDatabase> database = openTestDatabase(appData.path());
    PathAccessGuard guard;
    qint64 episodeId = 0;
};

TEST_F(MatchCheckerRenameTest, TheFileItsSubtitleAndRowTakeTheNameAndTheTrackRecordPutsThemBack) {
    const QString oldName = QStringLiteral("lost.s01e02.mkv");
    const QString newName = QStringLiteral("Lost - S01E03 - Tabula Rasa.mkv");
    ASSERT_TRUE(writeTestFile(path(oldName), "video"));
    ASSERT_TRUE(writeTestFile(path(QStringLiteral("lost.s01e02.en.srt")), "subtitle"));
    const ServerMatchIssue issue = episodeIssue(oldName, newName);

    const IssueRenamePlan plan = planIssueRename(issue, guard);
    ASSERT_EQ(plan.check, IssueRenameCheck::ready);
    EXPECT_EQ(plan.newPath, path(newName));
    const IssueRenameOutcome outcome = renamer().rename(issue, plan);

    ASSERT_EQ(outcome.status, IssueRenameStatus::renamed) << outcome.error.toStdString();
    EXPECT_TRUE(outcome.recorded);
    EXPECT_EQ(testFileContent(path(newName)), "video");
    EXPECT_EQ(testFileContent(path(QStringLiteral("Lost - S01E03 - Tabula Rasa.en.srt"))), "subtitle");
    EXPECT_FALSE(QFileInfo::exists(path(oldName)));
    const LibraryEpisode row = episodeRow();
    EXPECT_EQ(row.filePath, path(newName));
    EXPECT_EQ(row.fileName, newName);
    EXPECT_EQ(row.displayPath, QStringLiteral("Shows/Lost/") + newName);
    EXPECT_EQ(issueStatus(issue.id), QStringLiteral("renamed"));
    const std::vector<TrackRecordEntry> entries = trackRecord();
    ASSERT_EQ(entries.size(), 2U);
    EXPECT_EQ(std::tuple(entries[0].sourcePath, entries[0].targetPath, entries[0].source, entries[0].changeType),
              std::tuple(path(oldName), path(newName), QStringLiteral("Match Checker"), QStringLiteral("rename")));
    const auto openSteps =
        onWorker([](DbSession& s) { return selectWhere<FileOpJournal>(s, "WHERE phase = 'intent'"); });
    EXPECT_TRUE(openSteps.empty());

    // The Track Record puts the file back with the subtitle that followed it.
    QFuture<TrackRecordUndoResult> undo = undoTrackRecordEntries(database, nullptr, {entries[0].id, entries[1].id});
    ASSERT_TRUE(QTest::qWaitFor([&] { return undo.isFinished(); }, 20000));
    EXPECT_TRUE(undo.result().messages.isEmpty()) << undo.result().messages.join(u'\n').toStdString();
    EXPECT_EQ(testFileContent(path(oldName)), "video");
    EXPECT_EQ(testFileContent(path(QStringLiteral("lost.s01e02.en.srt"))), "subtitle");
    EXPECT_FALSE(QFileInfo::exists(path(newName)));
    EXPECT_EQ(episodeRow().filePath, path(oldName));
}

TEST_F(MatchCheckerRenameTest, ANameTakenAfterTheCheckIsNeverReplaced) {
    ASSERT_TRUE(writeTestFile(path(QStringLiteral("a.mkv")), "mine"));
    const ServerMatchIssue issue = episodeIssue(QStringLiteral("a.mkv"), QStringLiteral("B.mkv"));
    const IssueRenamePlan plan = planIssueRename(issue, guard);
    ASSERT_EQ(plan.check, IssueRenameCheck::ready);
    // Another program takes the name between the check and the rename.
    ASSERT_TRUE(writeTestFile(path(QStringLiteral("B.mkv")), "theirs"));

    EXPECT_EQ(renamer().rename(issue, plan).status, IssueRenameStatus::taken);
    EXPECT_EQ(renameMatchCheckerFile(*database, path(QStringLiteral("a.mkv")), path(QStringLiteral("B.mkv"))).status,
              FileRenameStatus::taken);

    EXPECT_EQ(testFileContent(path(QStringLiteral("a.mkv"))), "mine");
    EXPECT_EQ(testFileContent(path(QStringLiteral("B.mkv"))), "theirs");
    EXPECT_EQ(episodeRow().filePath, path(QStringLiteral("a.mkv")));
    EXPECT_EQ(issueStatus(issue.id), QStringLiteral("open"));
    EXPECT_TRUE(trackRecord().empty());
}

TEST_F(MatchCheckerRenameTest, ALetterCaseChangeIsRenamedInPlace) {
    ASSERT_TRUE(writeTestFile(path(QStringLiteral("lost.mkv")), "video"));
    const ServerMatchIssue issue = episodeIssue(QStringLiteral("lost.mkv"), QStringLiteral("Lost.mkv"));
    const IssueRenamePlan plan = planIssueRename(issue, guard);
    ASSERT_EQ(plan.check, IssueRenameCheck::ready);

    const IssueRenameOutcome outcome = renamer().rename(issue, plan);

    ASSERT_EQ(outcome.status, IssueRenameStatus::renamed) << outcome.error.toStdString();
    EXPECT_EQ(QDir(files.path()).entryList(QDir::Files), QStringList{QStringLiteral("Lost.mkv")});
    EXPECT_EQ(episodeRow().filePath, path(QStringLiteral("Lost.mkv")));
}

TEST_F(MatchCheckerRenameTest, TheChecksRefuseBeforeAnythingIsAsked) {
    ASSERT_TRUE(writeTestFile(path(QStringLiteral("show.mkv")), "video"));
    ASSERT_TRUE(writeTestFile(path(QStringLiteral("Other.mkv")), "other"));
    QTemporaryDir outside;
    ASSERT_TRUE(writeTestFile(outside.filePath(QStringLiteral("film.mkv")), "film"));
    struct Case {
        const char* name;
        QString localFile;
        QString suggested;
        IssueRenameCheck expected;
    };
    const std::vector<Case> cases{
        {"gone", path(QStringLiteral("missing.mkv")), QStringLiteral("Missing.mkv"), IssueRenameCheck::fileGone},
        {"outside the allowed folders", outside.filePath(QStringLiteral("film.mkv")), QStringLiteral("Film.mkv"),
         IssueRenameCheck::outsideAllowed},
        {"nothing usable", path(QStringLiteral("show.mkv")), QStringLiteral("///"), IssueRenameCheck::noName},
        {"the parent folder", path(QStringLiteral("show.mkv")), QStringLiteral(".."), IssueRenameCheck::noName},
        {"another file's name", path(QStringLiteral("show.mkv")), QStringLiteral("Other.mkv"),
         IssueRenameCheck::taken},
        {"a slash made safe", path(QStringLiteral("show.mkv")), QStringLiteral("../Show.mkv"),
         IssueRenameCheck::ready},
    };
    for (const Case& c : cases) {
        ServerMatchIssue issue;
        issue.filePath = QStringLiteral("/srv/media/x.mkv");
        issue.localFilePath = c.localFile;
        issue.suggestedName = c.suggested;
        const IssueRenamePlan plan = planIssueRename(issue, guard);
        EXPECT_EQ(plan.check, c.expected) << c.name;
        if (plan.check == IssueRenameCheck::ready) {
            EXPECT_EQ(QFileInfo(plan.newPath).absolutePath(), files.path()) << c.name;
        }
    }
    EXPECT_EQ(testFileContent(path(QStringLiteral("show.mkv"))), "video");
}

}  // namespace
