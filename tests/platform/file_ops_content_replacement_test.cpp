// Rewriting a user's file as a whole: the new bytes take the name in one step,
// and only while the name still belongs to the file the caller looked at.
#include "app/platform/file_ops/content_replacement.h"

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
