#include "app/file_changes/mover/file_mover.h"

#include "app/platform/file_ops/path_access_check.h"
#include "tests/file_changes/mover_test_tree.h"
#include "tests/platform/file_ops_cross_volume_fixture.h"
#include "tests/platform/file_ops_fake_calls.h"
#include "tests/platform/file_ops_test_files.h"

#include <QFile>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <functional>
#include <future>
#include <ostream>
#include <vector>

#include <unistd.h>

using namespace vlx;
using namespace vlx::test;
using namespace std::chrono_literals;

namespace {

class FileMoverTest : public MoverFolder {
protected:
    FileMover mover;
};

TEST_F(FileMoverTest, MovesOnItsWorkerIntoFoldersItCreatesAndTakesTheSidecarsAlong) {
    const QString source = make(QStringLiteral("in/Old.mkv"));
    make(QStringLiteral("in/Old.en.srt"));
    make(QStringLiteral("in/Old.nfo"));
    make(QStringLiteral("in/notes.txt"));
    const QString target = path(QStringLiteral("Films/New (2020)/New (2020).mkv"));

    auto moving = mover.moveFileIntoInBackground(source, target);
    ASSERT_TRUE(QTest::qWaitFor([&] { return moving.isFinished(); }, 5000));
    const auto moved = moving.result();

    ASSERT_TRUE(moved.has_value()) << moved.error().message.toStdString();
    EXPECT_EQ(moved->source, source);
    EXPECT_EQ(moved->target, target);
    EXPECT_FALSE(moved->crossVolume);
    EXPECT_EQ(moved->companions,
              (QList<SidecarMove>{
                  {path(QStringLiteral("in/Old.en.srt")), path(QStringLiteral("Films/New (2020)/New (2020).en.srt"))},
                  {path(QStringLiteral("in/Old.nfo")), path(QStringLiteral("Films/New (2020)/New (2020).nfo"))}}));
    EXPECT_TRUE(moved->left.isEmpty());
    EXPECT_EQ(tree(),
              (QMap<QString, QByteArray>{{QStringLiteral("Films"), "folder"},
                                         {QStringLiteral("Films/New (2020)"), "folder"},
                                         {QStringLiteral("Films/New (2020)/New (2020).mkv"), "in/Old.mkv"},
                                         {QStringLiteral("Films/New (2020)/New (2020).en.srt"), "in/Old.en.srt"},
                                         {QStringLiteral("Films/New (2020)/New (2020).nfo"), "in/Old.nfo"},
                                         {QStringLiteral("in"), "folder"},
                                         {QStringLiteral("in/notes.txt"), "in/notes.txt"}}));
}

// One way a move must not happen. `%S` and `%T` in the message stand for the
// absolute source and target paths.
struct RefusedMove {
    const char* name;
    std::vector<const char*> files;
    const char* source;
    const char* target;
    const char* message;
    std::function<void(const QString& root)> prepare = {};
    int renameError = 0;        // what the file system answers to the rename of the source
    bool refuseRecord = false;  // the caller cannot record the step
    bool refuseCopy = false;    // the caller cannot record the copy made across volumes
};

// Failures name the case instead of printing its bytes.
void PrintTo(const RefusedMove& row, std::ostream* out) {
    *out << row.name;
}

class RefusedMoveTest : public MoverFolder, public ::testing::WithParamInterface<RefusedMove> {};

TEST_P(RefusedMoveTest, LeavesEveryFileAsItWasAndSaysWhy) {
    const RefusedMove& row = GetParam();
    for (const char* file : row.files) make(QString::fromUtf8(file));
    if (row.prepare) row.prepare(dir_.path());
    const QString source = path(QString::fromUtf8(row.source));
    const QString target = path(QString::fromUtf8(row.target));
    ScriptedFileCalls calls;
    calls.onRenameNoReplace = [&](const QByteArray& from, const QByteArray&) -> std::optional<int> {
        if (row.renameError != 0 && from == QFile::encodeName(source)) return row.renameError;
        return std::nullopt;
    };
    const ScopedFileSystemCalls installed(calls);
    FileMoveControls controls;
    controls.beforeMove = [&](const QString&, const QString&) { return !row.refuseRecord; };
    controls.copyMade = [&](const QString&, const QString&, const FileIdentity&) { return !row.refuseCopy; };
    const auto before = tree();

    const auto moved = FileMover{}.moveFileInto(source, target, true, true, controls);
    installPathAccessCheck({});

    ASSERT_FALSE(moved.has_value()) << row.name;
    EXPECT_EQ(moved.error().message,
              QString::fromUtf8(row.message).replace(QLatin1String("%S"), source).replace(QLatin1String("%T"), target));
    EXPECT_EQ(tree(), before);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedMoveTest,
    ::testing::Values(
        RefusedMove{"OntoAnExistingFile",
                    {"a/Film.mkv", "b/Film.mkv"},
                    "a/Film.mkv",
                    "b/Film.mkv",
                    "A file is already there: %T"},
        RefusedMove{"OntoALinkThatPointsNowhere",
                    {"a/Film.mkv"},
                    "a/Film.mkv",
                    "b/Film.mkv",
                    "A file is already there: %T",
                    [](const QString& root) {
                        ASSERT_TRUE(QDir(root).mkpath(QStringLiteral("b")));
                        ASSERT_TRUE(
                            QFile::link(root + QStringLiteral("/nowhere"), root + QStringLiteral("/b/Film.mkv")));
                    }},
        // Linux tells the two spellings apart: the other one is another file.
        RefusedMove{"OntoAnotherFileThatDiffersOnlyInLetterCase",
                    {"a/film.mkv", "a/Film.mkv"},
                    "a/film.mkv",
                    "a/Film.mkv",
                    "A file is already there: %T"},
        RefusedMove{"OntoItsOwnPath", {"a/Film.mkv"}, "a/Film.mkv", "a/./Film.mkv", "The file is already there."},
        RefusedMove{"OntoAnotherNameOfTheSameFile",
                    {"a/Film.mkv"},
                    "a/Film.mkv",
                    "a/Film copy.mkv",
                    "The file is already there.",
                    [](const QString& root) {
                        ASSERT_EQ(::link(QFile::encodeName(root + QStringLiteral("/a/Film.mkv")).constData(),
                                         QFile::encodeName(root + QStringLiteral("/a/Film copy.mkv")).constData()),
                                  0);
                    }},
        RefusedMove{
            "FromAFileThatIsGone", {"b/Other.mkv"}, "a/Film.mkv", "b/Film.mkv", "The file is no longer on disk: %S"},
        RefusedMove{"IntoAFolderThatIsAFile",
                    {"a/Film.mkv", "b"},
                    "a/Film.mkv",
                    "b/Films/Film.mkv",
                    "Could not create the folder: Not a directory"},
        // A layout folder swapped for a link to a place outside the allowed
        // folders before the run: nothing is made where the link points.
        RefusedMove{"IntoAFolderSwappedForALink",
                    {"a/Film.mkv", "elsewhere/notes.txt"},
                    "a/Film.mkv",
                    "b/Films/Film.mkv",
                    "outside the library folders",
                    [](const QString& root) {
                        ASSERT_TRUE(QFile::link(root + QStringLiteral("/elsewhere"), root + QStringLiteral("/b")));
                        const QString outside = QFileInfo(root + QStringLiteral("/elsewhere")).canonicalFilePath();
                        installPathAccessCheck([outside](const QString& path) -> vlx::Result<void> {
                            if (!path.startsWith(outside)) return {};
                            return tl::make_unexpected(QStringLiteral("outside the library folders"));
                        });
                    }},
        // The folders made for a move that did not happen go again.
        RefusedMove{"WhenTheStepCannotBeRecorded",
                    {"a/Film.mkv", "a/Film.srt"},
                    "a/Film.mkv",
                    "b/New/Film.mkv",
                    "Could not record the move, so the file was left where it was.",
                    {},
                    0,
                    true},
        // Only another file system is a reason to copy; a refused rename never is.
        RefusedMove{"WhenTheFileSystemRefusesTheRename",
                    {"a/Film.mkv", "b/notes.txt"},
                    "a/Film.mkv",
                    "b/Film.mkv",
                    "Could not move the file: Permission denied",
                    {},
                    EACCES},
        RefusedMove{"WhenTheCopyAcrossVolumesCannotBeRecorded",
                    {"a/Film.mkv"},
                    "a/Film.mkv",
                    "b/New/Film.mkv",
                    "Could not record the copy, so the file was left where it was.",
                    {},
                    EXDEV,
                    false,
                    true}),
    [](const ::testing::TestParamInfo<RefusedMove>& info) { return std::string(info.param.name); });

TEST_F(FileMoverTest, ASecondMoveToATargetInUseLeavesItsFileWhereItWas) {
    const QString first = make(QStringLiteral("a/Film.mkv"));
    const QString second = make(QStringLiteral("b/Film.mkv"));
    const QString target = path(QStringLiteral("out/Film.mkv"));
    std::promise<void> inside;
    std::promise<void> letGo;
    const std::shared_future<void> released = letGo.get_future().share();
    ScriptedFileCalls calls;
    // The first move holds its target while its rename is under way.
    calls.onRenameNoReplace = [&](const QByteArray& from, const QByteArray&) -> std::optional<int> {
        if (from == QFile::encodeName(first)) {
            inside.set_value();
            released.wait_for(10s);
        }
        return std::nullopt;
    };
    const ScopedFileSystemCalls installed(calls);
    auto firstMove = std::async(std::launch::async, [&] { return mover.moveFileInto(first, target); });
    ASSERT_EQ(inside.get_future().wait_for(10s), std::future_status::ready);

    const auto secondMove = mover.moveFileInto(second, target);
    letGo.set_value();
    const auto firstResult = firstMove.get();

    ASSERT_TRUE(firstResult.has_value()) << firstResult.error().message.toStdString();
    ASSERT_FALSE(secondMove.has_value());
    EXPECT_EQ(secondMove.error().message, QStringLiteral("Another file is being moved to \"Film.mkv\" at the same "
                                                         "time, so this one was left where it was. Nothing was "
                                                         "overwritten."));
    EXPECT_EQ(testFileContent(target), "a/Film.mkv");
    EXPECT_EQ(testFileContent(second), "b/Film.mkv");
}

TEST_F(FileMoverTest, AMoveTheGuardRefusesIsNeitherRecordedNorStartedAndMakesNoFolder) {
    const QString source = make(QStringLiteral("a/Film.mkv"));
    const auto before = tree();
    installPathAccessCheck([this](const QString& file) -> vlx::Result<void> {
        if (file.startsWith(path(QStringLiteral("out"))))
            return tl::make_unexpected(QStringLiteral("Access denied — not allowed"));
        return {};
    });
    bool recorded = false;
    FileMoveControls controls;
    controls.beforeMove = [&](const QString&, const QString&) { return recorded = true; };

    const auto moved = mover.moveFileInto(source, path(QStringLiteral("out/New/Film.mkv")), true, false, controls);
    installPathAccessCheck({});

    ASSERT_FALSE(moved.has_value());
    EXPECT_EQ(moved.error().message, QStringLiteral("Access denied — not allowed"));
    EXPECT_FALSE(recorded);
    EXPECT_EQ(tree(), before);
}

TEST_F(FileMoverTest, AFileThatTakesTheTargetNameJustBeforeTheRenameIsNeverReplaced) {
    const QString source = make(QStringLiteral("a/Film.mkv"));
    const QString target = path(QStringLiteral("b/Film.mkv"));
    ScriptedFileCalls calls;
    // Another program writes the target after the mover found it free.
    calls.onRenameNoReplace = [&](const QByteArray& from, const QByteArray&) -> std::optional<int> {
        if (from == QFile::encodeName(source)) writeTestFile(target, "someone else's");
        return std::nullopt;
    };
    const ScopedFileSystemCalls installed(calls);

    const auto moved = mover.moveFileInto(source, target);

    ASSERT_FALSE(moved.has_value());
    EXPECT_EQ(moved.error().message, QStringLiteral("A file is already there: ") + target);
    EXPECT_EQ(testFileContent(source), "a/Film.mkv");
    EXPECT_EQ(testFileContent(target), "someone else's");
}

TEST_F(FileMoverTest, AChangeOfLetterCaseOnAFolderThatIgnoresCaseRenamesTheFileAndItsSidecar) {
    make(QStringLiteral("a/film.mkv"));
    make(QStringLiteral("a/film.en.srt"));
    ScriptedFileCalls calls;
    calls.caseInsensitive = true;
    const ScopedFileSystemCalls installed(calls);

    const auto moved = mover.moveFileInto(path(QStringLiteral("a/film.mkv")), path(QStringLiteral("a/Film.mkv")));

    ASSERT_TRUE(moved.has_value()) << moved.error().message.toStdString();
    EXPECT_FALSE(moved->crossVolume);
    EXPECT_EQ(tree(), (QMap<QString, QByteArray>{{QStringLiteral("a"), "folder"},
                                                 {QStringLiteral("a/Film.mkv"), "a/film.mkv"},
                                                 {QStringLiteral("a/Film.en.srt"), "a/film.en.srt"}}));
}

TEST_F(FileMoverTest, OnAnotherFileSystemTheFileIsCopiedAndTheSourceRemovedOnlyAfterwards) {
    const QByteArray content = randomContent(3 * 1024 * 1024 + 17);
    const QString source = writeFile(dir_.path(), QStringLiteral("a/Old.mkv"), content);
    make(QStringLiteral("a/Old.en.srt"));
    const QString target = path(QStringLiteral("b/New.mkv"));
    ScriptedFileCalls calls;
    // Every rename out of folder a crosses to another volume.
    calls.onRenameNoReplace = [&](const QByteArray& from, const QByteArray&) -> std::optional<int> {
        if (QFileInfo(QFile::decodeName(from)).path() == path(QStringLiteral("a"))) return EXDEV;
        return std::nullopt;
    };
    const ScopedFileSystemCalls installed(calls);
    MoveProgress last{0, 0};
    FileMoveControls controls;
    controls.progress = [&](MoveProgress progress) { last = progress; };

    const auto moved = mover.moveFileInto(source, target, true, false, controls);

    ASSERT_TRUE(moved.has_value()) << moved.error().message.toStdString();
    EXPECT_TRUE(moved->crossVolume);
    EXPECT_EQ(last.done, content.size());
    EXPECT_EQ(last.total, content.size());
    EXPECT_EQ(readFile(target), content);
    EXPECT_FALSE(QFileInfo::exists(source));
    EXPECT_EQ(moved->companions,
              (QList<SidecarMove>{{path(QStringLiteral("a/Old.en.srt")), path(QStringLiteral("b/New.en.srt"))}}));
    EXPECT_EQ(testFileContent(path(QStringLiteral("b/New.en.srt"))), "a/Old.en.srt");
    EXPECT_TRUE(partialCopiesIn(path(QStringLiteral("b"))).isEmpty());
}

// Each copy across volumes (the file and its sidecar) is announced with its
// own identity while it is still a temporary file, the source in place and
// the target's name free; the identity is the file that then has that name.
TEST_F(FileMoverTest, EachCopyAcrossVolumesIsAnnouncedWithItsIdentityBeforeItTakesItsName) {
    const QString source = make(QStringLiteral("a/Old.mkv"));
    make(QStringLiteral("a/Old.en.srt"));
    const QString target = path(QStringLiteral("b/New.mkv"));
    ScriptedFileCalls calls;
    calls.onRenameNoReplace = [&](const QByteArray& from, const QByteArray&) -> std::optional<int> {
        if (QFileInfo(QFile::decodeName(from)).path() == path(QStringLiteral("a"))) return EXDEV;
        return std::nullopt;
    };
    const ScopedFileSystemCalls installed(calls);
    struct Announced {
        QString from;
        QString to;
        FileIdentity copy;
        bool sourceThere;
        bool targetFree;
        bool copyIsATemporary;
    };
    QList<Announced> announced;
    FileMoveControls controls;
    controls.copyMade = [&](const QString& from, const QString& to, const FileIdentity& copy) {
        const QStringList partial = partialCopiesIn(path(QStringLiteral("b")));
        const bool temporary = std::any_of(partial.cbegin(), partial.cend(), [&](const QString& name) {
            return fileIdentity(path(QStringLiteral("b/") + name)) == copy;
        });
        announced << Announced{from, to, copy, QFileInfo::exists(from), !fileIdentity(to).has_value(), temporary};
        return true;
    };

    const auto moved = mover.moveFileInto(source, target, true, false, controls);

    ASSERT_TRUE(moved.has_value()) << moved.error().message.toStdString();
    ASSERT_EQ(announced.size(), 2);
    const QStringList targets{target, path(QStringLiteral("b/New.en.srt"))};
    for (qsizetype i = 0; i < announced.size(); ++i) {
        SCOPED_TRACE(targets[i].toStdString());
        EXPECT_EQ(announced[i].to, targets[i]);
        EXPECT_TRUE(announced[i].sourceThere);
        EXPECT_TRUE(announced[i].targetFree);
        EXPECT_TRUE(announced[i].copyIsATemporary);
        EXPECT_EQ(fileIdentity(targets[i]), announced[i].copy);
        EXPECT_FALSE(QFileInfo::exists(announced[i].from));
    }
}

TEST_F(FileMoverTest, AStoppedCopyToAnotherFileSystemLeavesTheSourceAndNoPartialFile) {
    const QString source = make(QStringLiteral("a/Old.mkv"));
    const QString target = path(QStringLiteral("b/New.mkv"));
    ScriptedFileCalls calls;
    calls.onRenameNoReplace = [&](const QByteArray& from, const QByteArray&) -> std::optional<int> {
        if (from == QFile::encodeName(source)) return EXDEV;
        return std::nullopt;
    };
    const ScopedFileSystemCalls installed(calls);
    std::stop_source stop;
    stop.request_stop();
    FileMoveControls controls;
    controls.stop = stop.get_token();

    const auto moved = mover.moveFileInto(source, target, true, false, controls);

    ASSERT_FALSE(moved.has_value());
    EXPECT_EQ(moved.error().message, QStringLiteral("The move was cancelled; the original was left in place."));
    EXPECT_EQ(testFileContent(source), "a/Old.mkv");
    EXPECT_EQ(folderEntries(path(QStringLiteral("b"))), QStringList());
}

}  // namespace
