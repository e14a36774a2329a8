/*
 * Exercises renames that change only the case of a file's name, and the check that a new name is
 * free in its folder. The tests work on real files in a temporary folder and put scripted file
 * calls in front of the real ones where the folder has to act as case-insensitive or a step has to
 * fail. Each rename is judged by its reported outcome and by what the folder holds afterwards, so
 * a wrong report and a lost file both show. The tests without scripted calls rely on a temporary
 * folder that tells upper from lower case.
 */
#include "app/platform/file_ops/case_safe_rename.h"
#include "app/platform/file_ops/file_identity.h"

#include "tests/platform/file_ops_fake_calls.h"
#include "tests/platform/file_ops_test_files.h"
#include "tests/support/refusal_text.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>
#include <cerrno>

using namespace vlx;
using namespace vlx::test;

namespace {

class CaseSafeRenameTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        // Each test starts from this one file with known bytes, so a later content check can tell
        // it from a file that took its name.
        ASSERT_TRUE(writeTestFile(path(QStringLiteral("show.s01e01.mkv")), "episode"));
    }
    QString path(const QString& name) const { return dir_.filePath(name); }

    QTemporaryDir dir_;
};

TEST_F(CaseSafeRenameTest, ACaseSensitiveFolderRenamesOnceAndLeavesOneFile) {
    const RenameResult result =
        renameCaseSafe(path(QStringLiteral("show.s01e01.mkv")), path(QStringLiteral("Show.S01E01.mkv")));
    EXPECT_EQ(result.outcome, RenameOutcome::Done) << result.message.toStdString();
    // Comparing the whole listing, not just looking for the new name, also catches an old name or
    // a temporary file left behind.
    EXPECT_EQ(folderEntries(dir_.path()), QStringList{QStringLiteral("Show.S01E01.mkv")});
    EXPECT_EQ(testFileContent(path(QStringLiteral("Show.S01E01.mkv"))), "episode");
}

// show.mkv and Show.mkv are two different files here: the rename is refused
// and both keep their names and contents.
TEST_F(CaseSafeRenameTest, AnotherFileSpelledInOtherCaseIsNeverOverwritten) {
    ASSERT_TRUE(writeTestFile(path(QStringLiteral("Show.S01E01.mkv")), "another episode"));
    const RenameResult result =
        renameCaseSafe(path(QStringLiteral("show.s01e01.mkv")), path(QStringLiteral("Show.S01E01.mkv")));
    EXPECT_EQ(result.outcome, RenameOutcome::Taken);
    EXPECT_EQ(testFileContent(path(QStringLiteral("show.s01e01.mkv"))), "episode");
    EXPECT_EQ(testFileContent(path(QStringLiteral("Show.S01E01.mkv"))), "another episode");
    EXPECT_EQ(folderEntries(dir_.path()).size(), 2);
}

// Two names of one file (a hard link) in a case-sensitive folder look like a
// case-insensitive folder by identity; the second step finds the name taken
// and the file goes back, so both names remain.
TEST_F(CaseSafeRenameTest, AHardLinkSpelledInOtherCaseKeepsBothNames) {
    // Both names now lead to one inode, so comparing identities cannot tell this from one entry
    // reached by two spellings. Removing either name as a leftover would lose a name the user had.
    ASSERT_EQ(::link(QFile::encodeName(path(QStringLiteral("show.s01e01.mkv"))).constData(),
                     QFile::encodeName(path(QStringLiteral("Show.S01E01.mkv"))).constData()),
              0);
    const RenameResult result =
        renameCaseSafe(path(QStringLiteral("show.s01e01.mkv")), path(QStringLiteral("Show.S01E01.mkv")));
    EXPECT_EQ(result.outcome, RenameOutcome::Taken);
    EXPECT_EQ(folderEntries(dir_.path()),
              (QStringList{QStringLiteral("Show.S01E01.mkv"), QStringLiteral("show.s01e01.mkv")}));
}

TEST_F(CaseSafeRenameTest, ACaseInsensitiveFolderGoesThroughATemporaryNameAndLeavesNoneBehind) {
    ScriptedFileCalls calls;
    calls.caseInsensitive = true;
    // Declared after the calls it installs, so it is destroyed first and the fake is out of use
    // before it goes away. The other tests keep the same order.
    const ScopedFileSystemCalls installed(calls);
    const RenameResult result =
        renameCaseSafe(path(QStringLiteral("show.s01e01.mkv")), path(QStringLiteral("Show.S01E01.mkv")));
    EXPECT_EQ(result.outcome, RenameOutcome::Done) << result.message.toStdString();
    EXPECT_EQ(folderEntries(dir_.path()), QStringList{QStringLiteral("Show.S01E01.mkv")});
    EXPECT_EQ(testFileContent(path(QStringLiteral("Show.S01E01.mkv"))), "episode");
    // The first rename goes from the old name to the temporary one, the second from there to the
    // new name. Both refuse to replace, so neither step can overwrite a file that appears in
    // between.
    EXPECT_EQ(calls.calls(), (QStringList{QStringLiteral("renameNoReplace"), QStringLiteral("renameNoReplace")}));
}

// The second step fails: the file goes back to its old name; when the way back
// fails too, it stays under the temporary name and the message says which.
TEST_F(CaseSafeRenameTest, AFailedSecondStepPutsTheFileBackOrNamesWhereItIs) {
    for (const bool wayBackFails : {false, true}) {
        SCOPED_TRACE(wayBackFails ? "way back fails" : "way back works");
        // Each pass gets its own folder, because the failing pass leaves the file under a
        // temporary name that would upset the next listing.
        QTemporaryDir dir;
        const QString source = dir.filePath(QStringLiteral("show.mkv"));
        const QString target = dir.filePath(QStringLiteral("Show.mkv"));
        ASSERT_TRUE(writeTestFile(source, "episode"));
        ScriptedFileCalls calls;
        calls.caseInsensitive = true;
        int renames = 0;
        // The count picks the step: 1 is old name to temporary, 2 is temporary to new name, 3 is
        // the way back. Returning EIO fails that call, and nullopt lets it go ahead. With
        // wayBackFails, calls 2 and 3 fail, so only the first move takes effect.
        calls.onRenameNoReplace = [&](const QByteArray&, const QByteArray&) -> std::optional<int> {
            ++renames;
            if (renames == 2 || (renames == 3 && wayBackFails)) return EIO;
            return std::nullopt;
        };
        const ScopedFileSystemCalls installed(calls);
        const RenameResult result = renameCaseSafe(source, target);
        EXPECT_EQ(result.outcome, RenameOutcome::Failed);
        EXPECT_EQ(result.error, EIO);
        const QStringList entries = folderEntries(dir.path());
        ASSERT_EQ(entries.size(), 1);
        if (wayBackFails) {
            EXPECT_TRUE(entries.first().startsWith(QStringLiteral("Show.mkv.vlxcase")))
                << entries.first().toStdString();
            // The user can find the file again only through this message, so it has to carry the
            // exact name found in the folder.
            EXPECT_TRUE(result.message.contains(entries.first())) << result.message.toStdString();
        } else {
            EXPECT_EQ(entries.first(), QStringLiteral("show.mkv"));
        }
        EXPECT_EQ(testFileContent(dir.filePath(entries.first())), "episode");
    }
}

TEST_F(CaseSafeRenameTest, AnOccupiedTemporaryNameMovesNothingAndIsNoConflict) {
    ScriptedFileCalls calls;
    calls.caseInsensitive = true;
    // Only a move to the temporary name is refused. EEXIST here speaks of that name and not of the
    // one the user asked for, so the outcome has to be Failed and not Taken.
    calls.onRenameNoReplace = [](const QByteArray&, const QByteArray& to) -> std::optional<int> {
        if (to.contains(".vlxcase")) return EEXIST;
        return std::nullopt;
    };
    const ScopedFileSystemCalls installed(calls);
    const RenameResult result =
        renameCaseSafe(path(QStringLiteral("show.s01e01.mkv")), path(QStringLiteral("Show.S01E01.mkv")));
    EXPECT_EQ(result.outcome, RenameOutcome::Failed);
    EXPECT_EQ(folderEntries(dir_.path()), QStringList{QStringLiteral("show.s01e01.mkv")});
}

// A file system that stores names its own way reports success but keeps
// another spelling: that is not a done rename.
TEST_F(CaseSafeRenameTest, AFolderThatKeepsAnotherSpellingIsReportedAsFailed) {
    ScriptedFileCalls calls;
    calls.caseInsensitive = true;
    // Both renames succeed, yet the entry is stored as show.s01e01.mkv. The return value alone
    // cannot show this; the spelling in the folder has to be looked at.
    calls.storesLowerCase = true;
    const ScopedFileSystemCalls installed(calls);
    const RenameResult result =
        renameCaseSafe(path(QStringLiteral("show.s01e01.mkv")), path(QStringLiteral("Show.S01E01.mkv")));
    EXPECT_EQ(result.outcome, RenameOutcome::Failed);
    EXPECT_EQ(folderEntries(dir_.path()), QStringList{QStringLiteral("show.s01e01.mkv")});
}

TEST_F(CaseSafeRenameTest, RefusesAMissingSourceOrATargetInAnotherFolder) {
    EXPECT_EQ(renameCaseSafe(path(QStringLiteral("gone.mkv")), path(QStringLiteral("Gone.mkv"))).outcome,
              RenameOutcome::Failed);
    // The other folder exists, so the refusal below comes from the target lying outside the
    // source's folder and not from a missing directory.
    ASSERT_TRUE(QDir(dir_.path()).mkdir(QStringLiteral("Season 1")));
    EXPECT_EQ(renameCaseSafe(path(QStringLiteral("show.s01e01.mkv")), path(QStringLiteral("Season 1/Show.S01E01.mkv")))
                  .outcome,
              RenameOutcome::Failed);
    EXPECT_EQ(folderEntries(dir_.path()), (QStringList{QStringLiteral("Season 1"), QStringLiteral("show.s01e01.mkv")}));
}

TEST(CaseChangeTemporaryPathTest, StaysWithinTheLongestNameAFolderTakes) {
    const QString shortTarget = QStringLiteral("/m/Show.mkv");
    EXPECT_EQ(caseChangeTemporaryPath(shortTarget, 1734567890123456),
              QStringLiteral("/m/Show.mkv.vlxcase1734567890123456.tmp"));
    // 240 bytes of name: the suffix would pass 255 bytes.
    const QString longTarget = QStringLiteral("/m/") + QString(116, QChar(u'é')) + QStringLiteral("abcd.mkv");
    // Each é takes two bytes in UTF-8, so the name has 116 × 2 + 8 = 240 bytes but just 124
    // characters. The suffix adds 8 + 16 + 4 = 28, which makes 268 and is over the limit. Counting
    // characters would give 152 and wrongly accept it. The fallback drops the original name and
    // keeps the number.
    EXPECT_EQ(caseChangeTemporaryPath(longTarget, 1734567890123456),
              QStringLiteral("/m/.vlxcase-1734567890123456.tmp"));
}

// Reuses the folder and the starting file of the rename tests under a suite name of its own.
class CheckNameFreeTest : public CaseSafeRenameTest {};

TEST_F(CheckNameFreeTest, TheFileItselfOrNothingAtTheTargetIsFree) {
    const QString file = path(QStringLiteral("show.s01e01.mkv"));
    EXPECT_EQ(refusalText(checkNameFreeInFolder(file, QStringLiteral("Show.S01E01.mkv"))), std::nullopt);
    EXPECT_EQ(refusalText(checkNameFreeInFolder(file, QStringLiteral("show.s01e01.mkv"))), std::nullopt);
    ScriptedFileCalls calls;
    calls.caseInsensitive = true;
    const ScopedFileSystemCalls installed(calls);
    // The target spelling now leads to the file itself, so the name counts as free although
    // something is found there.
    EXPECT_EQ(refusalText(checkNameFreeInFolder(file, QStringLiteral("SHOW.S01E01.MKV"))), std::nullopt);
}

TEST_F(CheckNameFreeTest, AnythingElseAtTheTargetOrABadNameIsRefused) {
    const QString file = path(QStringLiteral("show.s01e01.mkv"));
    ASSERT_TRUE(writeTestFile(path(QStringLiteral("Show.S01E01.mkv")), "another episode"));
    ASSERT_TRUE(QDir(dir_.path()).mkdir(QStringLiteral("Extras")));
    // The link points nowhere, so a check that follows links would find nothing there. The entry
    // still holds the name and has to be refused.
    ASSERT_EQ(::symlink("/nowhere/at/all", QFile::encodeName(path(QStringLiteral("Dangling.mkv"))).constData()), 0);
    const QString taken = QStringLiteral(" in that folder, so nothing was renamed.");
    struct Case {
        QString newName;
        QString refusal;
    };
    const Case cases[] = {
        {QStringLiteral("Show.S01E01.mkv"),
         QStringLiteral("Another file is already called \"Show.S01E01.mkv\"") + taken},
        {QStringLiteral("Extras"), QStringLiteral("Another file is already called \"Extras\"") + taken},
        {QStringLiteral("Dangling.mkv"), QStringLiteral("Another file is already called \"Dangling.mkv\"") + taken},
        {QStringLiteral("../escape.mkv"),
         QStringLiteral("\"../escape.mkv\" cannot be a file name, so nothing was renamed.")},
        {QStringLiteral(".."), QStringLiteral("\"..\" cannot be a file name, so nothing was renamed.")},
        {QStringLiteral("."), QStringLiteral("\".\" cannot be a file name, so nothing was renamed.")},
        {QString(), QStringLiteral("\"\" cannot be a file name, so nothing was renamed.")},
        {QStringLiteral("a") + QChar(u'\0') + QStringLiteral("b.mkv"),
         QStringLiteral("\"a") + QChar(u'\0') +
             QStringLiteral("b.mkv\" cannot be a file name, so nothing was renamed.")},
    };
    for (const Case& c : cases) {
        // Names the case in a failure report; the table mixes taken names with names that could
        // leave the folder, are empty or hold a NUL.
        SCOPED_TRACE(c.newName.toStdString());
        EXPECT_EQ(refusalText(checkNameFreeInFolder(file, c.newName)), c.refusal);
    }
}

}  // namespace
