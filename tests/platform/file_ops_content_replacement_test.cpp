// Rewriting a user's file as a whole: the new bytes take the name in one step,
// and only while the name still belongs to the file the caller looked at.
#include "app/platform/file_ops/content_replacement.h"
#include "app/platform/file_ops/interrupted_steps.h"
#include "app/platform/file_ops/path_access_check.h"

#include "tests/platform/file_ops_fake_calls.h"
#include "tests/platform/file_ops_test_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

#include <sys/stat.h>

using namespace vlx;
using namespace vlx::test;

namespace {

class ContentReplacementTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir_.isValid()); }
    QString path(const char* relative) const { return dir_.filePath(QString::fromUtf8(relative)); }

    QTemporaryDir dir_;
};

TEST_F(ContentReplacementTest, GivesTheFileNewBytesAndKeepsItsMode) {
    const QString subtitle = path("film.srt");
    ASSERT_TRUE(writeTestFile(subtitle, "shifted"));
    ASSERT_EQ(::chmod(QFile::encodeName(subtitle).constData(), 0640), 0);
    const std::optional<FileIdentity> identity = fileIdentity(subtitle);
    ASSERT_TRUE(identity);

    const ContentReplacementResult result = replaceFileContent(subtitle, "as it was", *identity);

    EXPECT_EQ(result.outcome, ContentReplacementOutcome::Replaced) << result.message.toStdString();
    EXPECT_EQ(testFileContent(subtitle), "as it was");
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(subtitle).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    EXPECT_EQ(folderEntries(dir_.path()), QStringList{QStringLiteral("film.srt")});
}

// Whatever holds the name now is not the file that was checked: it is left
// exactly as it is, and no temporary file stays behind.
TEST_F(ContentReplacementTest, LeavesAnotherFileUnderTheNameAlone) {
    const QString subtitle = path("film.srt");
    ASSERT_TRUE(writeTestFile(subtitle, "checked"));
    const std::optional<FileIdentity> checked = fileIdentity(subtitle);
    ASSERT_TRUE(checked);
    ASSERT_TRUE(writeTestFile(path("other.srt"), "someone else's"));
    // The checked file lives on under another name, so no new file can be given its identity.
    ASSERT_TRUE(QFile::rename(subtitle, path("aside.srt")));
    ASSERT_TRUE(QFile::link(path("other.srt"), subtitle));

    struct Case {
        const char* name;
        std::function<void()> arrange;
        QByteArray remains;
    };
    const std::vector<Case> cases{
        {"a link in its place", [] {}, "someone else's"},
        {"another file in its place",
         [&] {
             ASSERT_TRUE(QFile::remove(subtitle));
             ASSERT_TRUE(writeTestFile(subtitle, "new file"));
         },
         "new file"},
        {"nothing in its place", [&] { ASSERT_TRUE(QFile::remove(subtitle)); }, "<absent>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.arrange();
        const ContentReplacementResult result = replaceFileContent(subtitle, "restored", *checked);
        EXPECT_EQ(result.outcome, ContentReplacementOutcome::Changed);
        EXPECT_EQ(testFileContent(subtitle), c.remains);
        EXPECT_EQ(testFileContent(path("aside.srt")), "checked");
        EXPECT_EQ(testFileContent(path("other.srt")), "someone else's");
        EXPECT_TRUE(
            QDir(dir_.path()).entryList({QStringLiteral(".vlx-partial-*")}, QDir::Files | QDir::Hidden).isEmpty());
    }
}

// Another file takes the name after the last look and before the new bytes
// move in: the swap puts it aside, sees it is not the checked file, and
// swaps it back, so it keeps the name and its content.
TEST_F(ContentReplacementTest, AFileThatTakesTheNameAtTheLastMomentKeepsIt) {
    const QString subtitle = path("film.srt");
    ASSERT_TRUE(writeTestFile(subtitle, "checked"));
    const std::optional<FileIdentity> checked = fileIdentity(subtitle);
    ASSERT_TRUE(checked);
    ScriptedFileCalls calls;
    bool raced = false;
    calls.onExchange = [&](const QByteArray&, const QByteArray&) -> std::optional<int> {
        if (raced) return std::nullopt;
        raced = true;
        EXPECT_TRUE(QFile::rename(subtitle, path("aside.srt")));
        EXPECT_TRUE(writeTestFile(subtitle, "arrived just now"));
        return std::nullopt;
    };
    const ScopedFileSystemCalls installed(calls);

    const ContentReplacementResult result = replaceFileContent(subtitle, "restored", *checked);

    EXPECT_EQ(result.outcome, ContentReplacementOutcome::Changed);
    EXPECT_EQ(testFileContent(subtitle), "arrived just now");
    EXPECT_EQ(testFileContent(path("aside.srt")), "checked");
    // The swap and the swap back; the new bytes, put aside, are then removed.
    EXPECT_EQ(calls.calls(),
              (QStringList{QStringLiteral("exchange"), QStringLiteral("exchange"), QStringLiteral("unlink")}));
    EXPECT_EQ(folderEntries(dir_.path()), (QStringList{QStringLiteral("aside.srt"), QStringLiteral("film.srt")}));
}

}  // namespace

namespace {

// A file the user asked to have written: made new where nothing stands, its
// mode from the umask; rewritten where a file stands; refused over a folder
// or a link, leaving no temporary file either way.
TEST_F(ContentReplacementTest, WritesANewFileOrRewritesTheOneThereButNeverAFolderOrALink) {
    const QString fresh = path("list.csv");
    const mode_t previous = ::umask(027);
    const ContentReplacementResult made = writeFileContent(fresh, "new list");
    ::umask(previous);
    EXPECT_EQ(made.outcome, ContentReplacementOutcome::Replaced) << made.message.toStdString();
    EXPECT_EQ(testFileContent(fresh), "new list");
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(fresh).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640u);

    const ContentReplacementResult rewritten = writeFileContent(fresh, "newer list");
    EXPECT_EQ(rewritten.outcome, ContentReplacementOutcome::Replaced) << rewritten.message.toStdString();
    EXPECT_EQ(testFileContent(fresh), "newer list");

    ASSERT_TRUE(QDir(dir_.path()).mkdir(QStringLiteral("folder")));
    EXPECT_EQ(writeFileContent(path("folder"), "x").outcome, ContentReplacementOutcome::Failed);
    ASSERT_TRUE(writeTestFile(path("kept.txt"), "keep me"));
    ASSERT_TRUE(QFile::link(path("kept.txt"), path("link.csv")));
    EXPECT_EQ(writeFileContent(path("link.csv"), "x").outcome, ContentReplacementOutcome::Failed);
    EXPECT_EQ(testFileContent(path("kept.txt")), "keep me");

    EXPECT_EQ(folderEntries(dir_.path()), (QStringList{QStringLiteral("folder"), QStringLiteral("kept.txt"),
                                                       QStringLiteral("link.csv"), QStringLiteral("list.csv")}));
}

// The path guard refuses a folder it does not know; the one file the user
// named in a save dialog is written there all the same, on that thread only.
TEST_F(ContentReplacementTest, TheUsersChosenFileIsWrittenWhereTheGuardRefusesItsFolder) {
    installPathAccessCheck(
        [](const QString&) -> vlx::Result<void> { return tl::make_unexpected(QStringLiteral("not a library folder")); });
    const QString chosen = path("list.csv");
    EXPECT_EQ(writeFileContent(chosen, "refused").outcome, ContentReplacementOutcome::Failed);
    {
        const UserChosenTarget choice(chosen);
        const ContentReplacementResult written = writeFileContent(chosen, "exported");
        EXPECT_EQ(written.outcome, ContentReplacementOutcome::Replaced) << written.message.toStdString();
        EXPECT_EQ(writeFileContent(path("other.csv"), "x").outcome, ContentReplacementOutcome::Failed);
    }
    EXPECT_EQ(writeFileContent(chosen, "again").outcome, ContentReplacementOutcome::Failed);
    installPathAccessCheck({});
    EXPECT_EQ(testFileContent(chosen), "exported");
    EXPECT_EQ(folderEntries(dir_.path()), QStringList{QStringLiteral("list.csv")});
}

// A file of the program's own, written for a later rename or made empty for a
// tool to fill, carries a short hidden name the start-up sweep clears when a
// run was cut off before it took a real name.
TEST_F(ContentReplacementTest, APartialFileIsLeftOnlyUntilTheStartUpSweep) {
    ASSERT_TRUE(writeTestFile(path("Film.mkv"), "video"));
    const auto written = createPartialFile(dir_.path(), "1\n00:00:01,000 --> 00:00:02,000\nHello\n");
    const auto empty = createPartialFile(dir_.path(), {}, QStringLiteral(".srt"));
    ASSERT_TRUE(written.has_value()) << written.error().toStdString();
    ASSERT_TRUE(empty.has_value()) << empty.error().toStdString();
    EXPECT_EQ(testFileContent(*written), "1\n00:00:01,000 --> 00:00:02,000\nHello\n");
    EXPECT_EQ(testFileContent(*empty), "");
    EXPECT_TRUE(QFileInfo(*empty).fileName().startsWith(QStringLiteral(".vlx-partial-")));
    EXPECT_TRUE(QFileInfo(*empty).fileName().endsWith(QStringLiteral(".srt")));
    EXPECT_LT(QFileInfo(*empty).fileName().size(), 32);

    removeLeftoverPartialCopies(dir_.path());
    EXPECT_EQ(folderEntries(dir_.path()), QStringList{QStringLiteral("Film.mkv")});
}

}  // namespace
