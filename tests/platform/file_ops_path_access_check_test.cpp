/*
 * Runs the same list of file operations twice, each step on paths in a refused folder. With a
 * check installed that refuses this folder, each step has to fail and leave the tree as it was;
 * with no check, each has to succeed and change a tree of its own. The second run proves the
 * first, because a step that fails for another reason, such as a missing file, would look like a
 * refusal. An installed check stays in force until it is replaced, so the fixture takes it out
 * after each test.
 */
#include "app/platform/file_ops/case_safe_rename.h"
#include "app/platform/file_ops/content_replacement.h"
#include "app/platform/file_ops/cross_volume_move.h"
#include "app/platform/file_ops/empty_folder_removal.h"
#include "app/platform/file_ops/file_identity.h"
#include "app/platform/file_ops/file_removal.h"
#include "app/platform/file_ops/interrupted_steps.h"
#include "app/platform/file_ops/path_access_check.h"
#include "app/platform/file_ops/rename_no_replace.h"
#include "tests/platform/file_ops_test_files.h"

#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include <unistd.h>

namespace vlx {
namespace {

using namespace Qt::StringLiterals;

using test::testFileContent;
using test::writeTestFile;

// Every entry below the folder with the content of each file.
QMap<QString, QByteArray> snapshot(const QString& folder) {
    // The map sorts by path, so two snapshots compare equal whatever order the folder listing came
    // in.
    QMap<QString, QByteArray> entries;
    // Hidden entries have to be listed, or the removal of .vlx-partial-x1 would not show as a
    // change. Links to folders are not followed.
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // A link to a file counts as a file here, so tree/link is recorded with "kept", the
        // content of its target. Only paths and bytes are compared: a file replaced by another
        // with the same bytes looks unchanged.
        entries.insert(path, it.fileInfo().isFile() ? testFileContent(path) : QByteArray("<folder>"));
    }
    return entries;
}

// A tree with an allowed and a refused folder below `base`.
struct Tree {
    QString allowed;
    QString refused;
};

// The folder `base` need not exist, since mkpath makes it on the way. kept.mkv and copy.mkv hold
// the same four bytes on purpose: the source of a finished copy goes only when both are equal.
Tree makeTree(const QString& base) {
    const Tree tree{base + u"/allowed"_s, base + u"/refused"_s};
    // The chain stops at the first failure, and its order matters: folders come before the files
    // in them, and a.mkv and kept.mkv before the links to them.
    const bool made =
        QDir().mkpath(tree.allowed) && QDir().mkpath(tree.refused + u"/empty"_s) &&
        QDir().mkpath(tree.refused + u"/tree/inner"_s) && writeTestFile(tree.allowed + u"/a.mkv"_s, "a") &&
        writeTestFile(tree.allowed + u"/copy.mkv"_s, "kept") && writeTestFile(tree.refused + u"/kept.mkv"_s, "kept") &&
        writeTestFile(tree.refused + u"/.vlx-partial-x1"_s, "part") &&
        writeTestFile(tree.refused + u"/tree/inner/x.mkv"_s, "x") &&
        QFile::link(tree.refused + u"/kept.mkv"_s, tree.refused + u"/tree/link"_s) &&
        // A second name of a.mkv, as a rename through a link leaves it when cut off.
        ::link(QFile::encodeName(tree.allowed + u"/a.mkv"_s).constData(),
               QFile::encodeName(tree.refused + u"/second-name.mkv"_s).constData()) == 0;
    // ASSERT_TRUE returns without a value, so it cannot be used in a function that returns a Tree;
    // a failed setup is noted and the test goes on.
    EXPECT_TRUE(made) << base.toStdString();
    return tree;
}

// A check that refuses everything in the refused folder and notes what it was asked.
class PathAccessCheckTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    // Runs also when an ASSERT ended the test early. The installed check holds `this` and writes
    // to `asked`, so it must be gone before the fixture is destroyed.
    void TearDown() override { installPathAccessCheck({}); }

    void installRefusingCheck(const QString& refused) {
        // The path is noted before it is judged, so `asked` holds the allowed paths too.
        installPathAccessCheck([this, refused](const QString& path) -> Result<void> {
            asked << path;
            // The slash keeps a neighbour such as "refused2" out of the refusal. Paths are
            // compared as text, with no cleaning of "..".
            if (path == refused || path.startsWith(refused + QLatin1Char('/')))
                return tl::make_unexpected(u"Access denied — \"%1\" is not allowed"_s.arg(path));
            return {};
        });
    }

    QTemporaryDir dir;
    // Paths in the order they were asked for; appended without a lock, so the check must not be
    // asked from two threads at once.
    QStringList asked;
};

// Each entry point with a path in the refused folder; yields the message it
// failed with, or nothing when it did not fail.
struct RefusedStep {
    const char* name;
    // An empty string means a failure without a message: the last three steps call functions that
    // return only a bool or a count.
    std::function<std::optional<QString>(const QString& allowed, const QString& refused)> run;
};

const RefusedStep kSteps[] = {
    {"rename into it",
     [](const QString& a, const QString& r) -> std::optional<QString> {
         const RenameResult result = renameNoReplace(a + u"/a.mkv"_s, r + u"/new.mkv"_s);
         if (result.outcome != RenameOutcome::Failed) return std::nullopt;
         return result.message;
     }},
    {"rename out of it",
     [](const QString& a, const QString& r) -> std::optional<QString> {
         const RenameResult result = renameNoReplace(r + u"/kept.mkv"_s, a + u"/new.mkv"_s);
         if (result.outcome != RenameOutcome::Failed) return std::nullopt;
         return result.message;
     }},
    {"change of letter case",
     [](const QString&, const QString& r) -> std::optional<QString> {
         const RenameResult result = renameCaseSafe(r + u"/kept.mkv"_s, r + u"/Kept.mkv"_s);
         if (result.outcome != RenameOutcome::Failed) return std::nullopt;
         return result.message;
     }},
    {"move across volumes",
     [](const QString& a, const QString& r) -> std::optional<QString> {
         // Both folders lie on one volume here, so the move is called directly instead of after a
         // rename that reported another volume.
         const CrossVolumeResult result = moveAcrossVolumes(a + u"/a.mkv"_s, r + u"/moved.mkv"_s, {}, {});
         if (result.outcome != CrossVolumeOutcome::Failed) return std::nullopt;
         return result.message;
     }},
    {"file removal",
     [](const QString&, const QString& r) -> std::optional<QString> {
         const RemovalResult result = removeFile(r + u"/kept.mkv"_s);
         if (result.outcome != RemovalOutcome::Failed) return std::nullopt;
         return result.message;
     }},
    {"folder contents removal",
     [](const QString&, const QString& r) -> std::optional<QString> {
         const FolderRemovalResult result = removeFolderContents(r + u"/tree"_s);
         if (result.complete) return std::nullopt;
         return result.message;
     }},
    {"folder tree removal",
     [](const QString&, const QString& r) -> std::optional<QString> {
         const FolderRemovalResult result = removeFolderTree(r + u"/tree"_s);
         if (result.complete) return std::nullopt;
         return result.message;
     }},
    {"empty folder removal",
     [](const QString&, const QString& r) -> std::optional<QString> {
         const EmptyFolderRemovalResult result = removeEmptyFolder(r + u"/empty"_s);
         if (result.outcome != EmptyFolderOutcome::Failed) return std::nullopt;
         return result.message;
     }},
    {"content replacement",
     [](const QString&, const QString& r) -> std::optional<QString> {
         const QString path = r + u"/kept.mkv"_s;
         const ContentReplacementResult result =
             replaceFileContent(path, QByteArrayLiteral("new"), *fileIdentity(path));
         if (result.outcome != ContentReplacementOutcome::Failed) return std::nullopt;
         return result.message;
     }},
    {"extra name of a cut-off rename",
     [](const QString& a, const QString& r) -> std::optional<QString> {
         // The 1 is the link count before the cut-off rename. The file now has two names, 1 + 1,
         // so the second one counts as the rename's own and goes when no check forbids it.
         if (removeExtraName(r + u"/second-name.mkv"_s, a + u"/a.mkv"_s, 1)) return std::nullopt;
         return QString();
     }},
    {"source of a finished copy",
     [](const QString& a, const QString& r) -> std::optional<QString> {
         const QString source = r + u"/kept.mkv"_s;
         const QString copy = a + u"/copy.mkv"_s;
         const FileRecordFacts original{*fileIdentity(source), QFileInfo(source).size(), 1};
         if (removeSourceOfFinishedCopy(source, original, copy, *fileIdentity(copy))) return std::nullopt;
         return QString();
     }},
    {"leftover partial copies",
     [](const QString&, const QString& r) -> std::optional<QString> {
         // The tree holds one partial copy, so an unchecked run returns 1; a count of 0 is taken
         // as the refusal.
         if (removeLeftoverPartialCopies(r) > 0) return std::nullopt;
         return QString();
     }},
};

// One tree and one snapshot serve all steps, because a refused step must leave nothing for the
// next one to trip over.
TEST_F(PathAccessCheckTest, EveryEntryPointLeavesARefusedPathAlone) {
    const Tree tree = makeTree(dir.path());
    const QMap<QString, QByteArray> before = snapshot(dir.path());
    installRefusingCheck(tree.refused);
    for (const RefusedStep& step : kSteps) {
        asked.clear();
        const std::optional<QString> refusal = step.run(tree.allowed, tree.refused);
        // A step that was not refused may have changed the shared tree, so the test ends here.
        ASSERT_TRUE(refusal.has_value()) << step.name;
        if (!refusal->isEmpty()) {
            // The text and the path come from the installed check, which shows that the step
            // failed by its refusal and not by an error of the file system.
            EXPECT_TRUE(refusal->startsWith(u"Access denied — \""_s + tree.refused)) << step.name;
        }
        // For the steps without a message this is the only sign that the check was asked about the
        // refused folder.
        EXPECT_TRUE(std::any_of(asked.begin(), asked.end(), [&tree](const QString& path) {
            return path.startsWith(tree.refused);
        })) << step.name;
        EXPECT_EQ(snapshot(dir.path()), before) << step.name;
    }
}

TEST_F(PathAccessCheckTest, WithoutACheckTheSameStepsChangeTheFiles) {
    // The steps above are real: unchecked, each changes a fresh tree.
    int run = 0;
    for (const RefusedStep& step : kSteps) {
        // Each step gets a numbered folder of its own, "1", "2" and so on, since the one before
        // has already removed or renamed files in its tree.
        const QString base = dir.filePath(QString::number(++run));
        const Tree tree = makeTree(base);
        const QMap<QString, QByteArray> before = snapshot(base);
        EXPECT_FALSE(step.run(tree.allowed, tree.refused).has_value()) << step.name;
        EXPECT_NE(snapshot(base), before) << step.name;
    }
}

TEST_F(PathAccessCheckTest, AllowedPathsPassAndARemovedCheckAsksNothing) {
    const Tree tree = makeTree(dir.path());
    installRefusingCheck(tree.refused);
    EXPECT_EQ(renameNoReplace(tree.allowed + u"/a.mkv"_s, tree.allowed + u"/b.mkv"_s).outcome, RenameOutcome::Done);
    // A rename asks about exactly two paths, the source first and then the target.
    EXPECT_EQ(asked, (QStringList{tree.allowed + u"/a.mkv"_s, tree.allowed + u"/b.mkv"_s}));
    installPathAccessCheck({});
    asked.clear();
    // The path lies in the folder that was refused until the check was taken out.
    EXPECT_EQ(removeFile(tree.refused + u"/kept.mkv"_s).outcome, RemovalOutcome::Removed);
    EXPECT_TRUE(asked.isEmpty());
}

}  // namespace
}  // namespace vlx
