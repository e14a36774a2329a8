/*
 * Drives renameNoReplace through its three routes: the kernel's no-replace rename, a hard link
 * followed by an unlink where that is not supported, and a plain rename behind a free-name check
 * where links fail too. Scripted file calls steer it: a hook that returns an error number makes
 * the call fail, while an unset hook or an empty result lets the real call run. They also record
 * the calls and the synced folders. The script is declared before the scoped object that installs
 * it, so it outlives its use. Folder syncs put off to the end of a scope or handed on to run later
 * are tested for when they happen.
 */
#include "app/platform/file_ops/file_identity.h"
#include "app/platform/file_ops/rename_no_replace.h"

#include "tests/platform/file_ops_fake_calls.h"
#include "tests/platform/file_ops_test_files.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>
#include <array>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <future>
#include <system_error>
#include <thread>
#include <vector>

using namespace vlx;
using namespace vlx::test;

namespace {

// Each test starts with one file under the old name and the new name free.
class RenameNoReplaceTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        source_ = dir_.filePath(QStringLiteral("show.s01e01.mkv"));
        target_ = dir_.filePath(QStringLiteral("Show - S01E01.mkv"));
        ASSERT_TRUE(writeTestFile(source_, "episode"));
    }
    // Looks at the source only; whether something appeared at the target is left to each test.
    void expectNothingMoved() const { EXPECT_EQ(testFileContent(source_), "episode"); }

    QTemporaryDir dir_;
    QString source_;
    QString target_;
};

TEST_F(RenameNoReplaceTest, MovesTheFileToAFreeName) {
    const RenameResult result = renameNoReplace(source_, target_);
    EXPECT_EQ(result.outcome, RenameOutcome::Done) << result.message.toStdString();
    // The folder holds nothing but the new name, so the old one is gone as well.
    EXPECT_EQ(folderEntries(dir_.path()), QStringList{QStringLiteral("Show - S01E01.mkv")});
    EXPECT_EQ(testFileContent(target_), "episode");
}

// The new name and the old one's removal are made durable: both folders are
// synced after a move between folders; nothing is synced when nothing moved.
TEST_F(RenameNoReplaceTest, SyncsTheFoldersOfBothNamesAfterARename) {
    ASSERT_TRUE(QDir(dir_.path()).mkdir(QStringLiteral("Season 1")));
    const QString target = dir_.filePath(QStringLiteral("Season 1/Show - S01E01.mkv"));
    ScriptedFileCalls calls;
    const ScopedFileSystemCalls installed(calls);
    ASSERT_EQ(renameNoReplace(source_, target).outcome, RenameOutcome::Done);
    // The order counts: the target's folder is synced before the source's, so a crash between the
    // two syncs finds the new name already on disk.
    const QStringList bothFolders{dir_.filePath(QStringLiteral("Season 1")), dir_.path()};
    EXPECT_EQ(calls.syncedFolders(), bothFolders);
    // The first rename took the source away, so it is written anew; the target is now held by the
    // first episode.
    ASSERT_TRUE(writeTestFile(source_, "another episode"));
    ASSERT_EQ(renameNoReplace(source_, target).outcome, RenameOutcome::Taken);
    // The list still has the two entries of the first rename, so the refused one synced nothing.
    EXPECT_EQ(calls.syncedFolders(), bothFolders);
}

// Starts a thread on the first call and throws on each later one, with the exception type
// std::jthread itself throws when the system has no thread to give. The counter is static and
// never reset, so another user in the same process would get no thread at all.
std::jthread startOneFolderSyncThreadThenRefuse(std::function<void()> work) {
    static std::atomic<int> started{0};
    if (started++ > 0) throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
    return std::jthread(std::move(work));
}

// The folder syncs of deferred renames run on helper threads; when the system
// gives no more threads, the end of the scope still syncs every folder (in its
// own thread) instead of ending the program between the renames and their
// records.
TEST_F(RenameNoReplaceTest, DeferredSyncsStillSyncEveryFolderWhenNoThreadStarts) {
    ScriptedFileCalls calls;
    const ScopedFileSystemCalls installed(calls);
    const ScopedFolderSyncThreadStart refusing(&startOneFolderSyncThreadThenRefuse);
    QStringList folders;
    {
        // While this object lives, renames only note their folders; its destructor does the
        // syncing at the end of the block.
        const DeferredFolderSyncs deferred;
        // Four folders against one thread that starts, so at least one later start is refused
        // while folders are still waiting.
        for (int i = 1; i <= 4; ++i) {
            const QString folder = dir_.filePath(QStringLiteral("Season %1").arg(i));
            ASSERT_TRUE(QDir().mkpath(folder));
            const QString episode = folder + QStringLiteral("/e.mkv");
            ASSERT_TRUE(writeTestFile(episode, "episode"));
            ASSERT_EQ(renameNoReplace(episode, folder + QStringLiteral("/E01.mkv")).outcome, RenameOutcome::Done);
            folders << folder;
        }
        EXPECT_TRUE(calls.syncedFolders().isEmpty());
    }
    // Read right after the block with no further wait, so the destructor must have waited for the
    // helper thread too.
    QStringList synced = calls.syncedFolders();
    // The helper and the test's own thread may finish in any order. `folders` was filled from
    // Season 1 to Season 4 and is sorted already. The comparison also shows that no folder was
    // synced twice.
    synced.sort();
    EXPECT_EQ(synced, folders);
}

// Syncs handed on go on while the caller does other work: it is back while
// they are held, and its wait returns once every folder noted is synced.
TEST_F(RenameNoReplaceTest, SyncsHandedOnAreAllOverOnceTheirWaitReturns) {
    ScriptedFileCalls calls;
    std::promise<void> release;
    // Shared, because several sync threads may wait for the one release at the same time, each
    // through the hook's copy.
    const std::shared_future<void> released = release.get_future().share();
    // Holds each sync before it is done. The limit of ten seconds turns a syncLater that waits for
    // its syncs into a failed check below instead of a test that hangs.
    calls.beforeSyncFolder = [released](const QByteArray&) { released.wait_for(std::chrono::seconds(10)); };
    const ScopedFileSystemCalls installed(calls);
    QStringList folders;
    // Declared outside the block, so that it outlives the object that noted the folders.
    FolderSyncsUnderWay underWay;
    {
        DeferredFolderSyncs deferred;
        for (int i = 1; i <= 3; ++i) {
            const QString folder = dir_.filePath(QStringLiteral("Season %1").arg(i));
            ASSERT_TRUE(QDir().mkpath(folder));
            ASSERT_TRUE(writeTestFile(folder + QStringLiteral("/e.mkv"), "episode"));
            ASSERT_EQ(renameNoReplace(folder + QStringLiteral("/e.mkv"), folder + QStringLiteral("/E01.mkv")).outcome,
                      RenameOutcome::Done);
            folders << folder;
        }
        // Takes the noted folders along. If they stayed with `deferred`, its destructor would sync
        // them at the end of the block and be stopped by the hook.
        underWay = deferred.syncLater();
    }
    // The hook still holds the syncs, so an empty list shows that the caller came back before any
    // of them was done.
    EXPECT_TRUE(calls.syncedFolders().isEmpty());
    release.set_value();
    underWay.wait();
    QStringList synced = calls.syncedFolders();
    synced.sort();
    EXPECT_EQ(synced, folders);
}

// Whatever holds the name — a file, a folder, a link that points nowhere —
// keeps it, and the source stays where it was.
TEST_F(RenameNoReplaceTest, NeverReplacesWhatHoldsTheTargetName) {
    struct Case {
        const char* holder;
        std::function<bool(const QString&)> make;
    };
    // The dangling link is the hard case: QFile::exists follows links and reports false for it,
    // though the name is taken.
    const Case cases[] = {
        {"file", [](const QString& path) { return writeTestFile(path, "someone else"); }},
        {"folder", [](const QString& path) { return QDir().mkdir(path); }},
        {"dangling link",
         [](const QString& path) { return ::symlink("/nowhere/at/all", QFile::encodeName(path).constData()) == 0; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.holder);
        QTemporaryDir dir;
        const QString source = dir.filePath(QStringLiteral("a.mkv"));
        const QString target = dir.filePath(QStringLiteral("b.mkv"));
        ASSERT_TRUE(writeTestFile(source, "episode"));
        ASSERT_TRUE(c.make(target));
        // Compared by identity because a folder and a dangling link have no bytes of their own to
        // read back.
        const auto before = fileIdentity(target);
        const RenameResult result = renameNoReplace(source, target);
        EXPECT_EQ(result.outcome, RenameOutcome::Taken);
        EXPECT_EQ(result.message,
                  QStringLiteral("Another file is already called \"b.mkv\" in that folder, so nothing was renamed."));
        EXPECT_EQ(testFileContent(source), "episode");
        EXPECT_EQ(fileIdentity(target), before);
    }
}

// Another program creates the target between our check and our rename.
TEST_F(RenameNoReplaceTest, ANameTakenJustBeforeTheRenameIsLeftAlone) {
    ScriptedFileCalls calls;
    // Runs inside the rename, just before the real call. It makes the target and returns nothing,
    // so the kernel's rename then meets a name that was free a moment ago. The test for existence
    // keeps a repeated call from writing again.
    calls.onRenameNoReplace = [&](const QByteArray&, const QByteArray& to) -> std::optional<int> {
        if (!QFile::exists(QFile::decodeName(to))) writeTestFile(QFile::decodeName(to), "arrived meanwhile");
        return std::nullopt;
    };
    const ScopedFileSystemCalls installed(calls);
    const RenameResult result = renameNoReplace(source_, target_);
    EXPECT_EQ(result.outcome, RenameOutcome::Taken);
    expectNothingMoved();
    EXPECT_EQ(testFileContent(target_), "arrived meanwhile");
}

// File systems without RENAME_NOREPLACE, and those without hard links too,
// still never replace a name, and still rename to a free one.
TEST_F(RenameNoReplaceTest, FallbacksRenameToAFreeNameAndRefuseATakenOne) {
    struct Case {
        const char* fileSystem;
        int noReplaceError;
        int linkError;  // 0: links work
        // The calls expected for a free name, in order, joined with commas.
        const char* callsToFreeName;
    };
    // link() itself refuses a name that exists, so the first two need no check of their own. In
    // the last two the final call would replace the target, so the name has to be found free
    // before it.
    const Case cases[] = {
        {"no NOREPLACE (EINVAL)", EINVAL, 0, "renameNoReplace,link,unlink"},
        {"no NOREPLACE (ENOSYS)", ENOSYS, 0, "renameNoReplace,link,unlink"},
        {"no NOREPLACE, no links (EPERM)", EINVAL, EPERM, "renameNoReplace,link,replacingRename"},
        {"no NOREPLACE, no links (EOPNOTSUPP)", EINVAL, EOPNOTSUPP, "renameNoReplace,link,replacingRename"},
    };
    for (const Case& c : cases) {
        for (const bool targetTaken : {false, true}) {
            SCOPED_TRACE(std::string(c.fileSystem) + (targetTaken ? ", target taken" : ", target free"));
            QTemporaryDir dir;
            const QString source = dir.filePath(QStringLiteral("a.mkv"));
            const QString target = dir.filePath(QStringLiteral("b.mkv"));
            ASSERT_TRUE(writeTestFile(source, "episode"));
            if (targetTaken) {
                ASSERT_TRUE(writeTestFile(target, "someone else"));
            }
            ScriptedFileCalls calls;
            // Fails every time, so each case leaves the first route at once.
            calls.onRenameNoReplace = [&](const QByteArray&, const QByteArray&) { return c.noReplaceError; };
            calls.onLink = [&](const QByteArray&, const QByteArray&) -> std::optional<int> {
                // An error of 0 must become an empty result, which lets the real link run.
                if (c.linkError) return c.linkError;
                return std::nullopt;
            };
            const ScopedFileSystemCalls installed(calls);
            const RenameResult result = renameNoReplace(source, target);
            // Where links are refused by the script, the real link() never sees the taken name, so
            // this outcome can only come from the free-name check.
            if (targetTaken) {
                EXPECT_EQ(result.outcome, RenameOutcome::Taken);
                EXPECT_EQ(testFileContent(source), "episode");
                EXPECT_EQ(testFileContent(target), "someone else");
            } else {
                EXPECT_EQ(result.outcome, RenameOutcome::Done) << result.message.toStdString();
                EXPECT_EQ(folderEntries(dir.path()), QStringList{QStringLiteral("b.mkv")});
                EXPECT_EQ(testFileContent(target), "episode");
                // The route is compared for a free name only; for a taken one the outcome and both
                // files' contents are what counts.
                EXPECT_EQ(calls.calls().join(QLatin1Char(',')), QLatin1String(c.callsToFreeName));
            }
        }
    }
}

TEST_F(RenameNoReplaceTest, AnotherVolumeOrAnOtherErrorMovesNothingAndTriesNoFallback) {
    struct Case {
        int error;
        RenameOutcome outcome;
    };
    // EXDEV has an outcome of its own because a rename can never succeed between volumes, while
    // the other three are plain failures. The cases can share the fixture's source, since none of
    // them moves it.
    for (const Case c : {Case{EXDEV, RenameOutcome::CrossVolume}, Case{EIO, RenameOutcome::Failed},
                         Case{EACCES, RenameOutcome::Failed}, Case{ENOSPC, RenameOutcome::Failed}}) {
        SCOPED_TRACE(c.error);
        ScriptedFileCalls calls;
        calls.onRenameNoReplace = [&](const QByteArray&, const QByteArray&) { return c.error; };
        const ScopedFileSystemCalls installed(calls);
        const RenameResult result = renameNoReplace(source_, target_);
        EXPECT_EQ(result.outcome, c.outcome);
        EXPECT_EQ(result.error, c.error);
        // The script is new for each case, so this one entry shows that neither link nor the plain
        // rename was tried.
        EXPECT_EQ(calls.calls(), QStringList{QStringLiteral("renameNoReplace")});
        expectNothingMoved();
        EXPECT_FALSE(QFile::exists(target_));
    }
}

// The link fallback made the new name but could not remove the old one: the
// file keeps its old name only, and the rename is reported as failed.
TEST_F(RenameNoReplaceTest, AnOldNameThatCannotBeRemovedTakesBackTheNewOne) {
    ScriptedFileCalls calls;
    calls.onRenameNoReplace = [](const QByteArray&, const QByteArray&) { return EINVAL; };
    int refusals = 0;
    calls.onUnlink = [&](const QByteArray& path) -> std::optional<int> {
        // The counter goes up only for the old name and only its first removal is refused. The run
        // is: rename fails with EINVAL, link makes the new name, unlink of the old one fails with
        // EACCES, unlink of the new one goes through.
        if (QFile::decodeName(path) == source_ && refusals++ == 0) return EACCES;
        return std::nullopt;
    };
    const ScopedFileSystemCalls installed(calls);
    const RenameResult result = renameNoReplace(source_, target_);
    EXPECT_EQ(result.outcome, RenameOutcome::Failed);
    // The error is that of the refused unlink, not the EINVAL that led to the fallback.
    EXPECT_EQ(result.error, EACCES);
    EXPECT_EQ(folderEntries(dir_.path()), QStringList{QStringLiteral("show.s01e01.mkv")});
    expectNothingMoved();
}

// The free-name check of the no-links fallback found the name free; a
// replacing rename that then fails reports the failure and moves nothing.
TEST_F(RenameNoReplaceTest, ANoLinksRenameThatFailsMovesNothing) {
    ScriptedFileCalls calls;
    calls.onRenameNoReplace = [](const QByteArray&, const QByteArray&) { return EINVAL; };
    calls.onLink = [](const QByteArray&, const QByteArray&) { return EPERM; };
    // Unlike the hooks before it, this one fails the last route there is, so nothing is left to
    // try.
    calls.onReplacingRename = [](const QByteArray&, const QByteArray&) { return EROFS; };
    const ScopedFileSystemCalls installed(calls);
    const RenameResult result = renameNoReplace(source_, target_);
    EXPECT_EQ(result.outcome, RenameOutcome::Failed);
    // Of the three errors met on the way, EINVAL, EPERM and EROFS, the last one is reported.
    EXPECT_EQ(result.error, EROFS);
    expectNothingMoved();
    EXPECT_FALSE(QFile::exists(target_));
}

}  // namespace

namespace {

// Eight workers rename eight different files to one name at once, with the
// kernel's no-replace rename and with the check-then-rename of file systems
// without hard links: exactly one gets the name, every other file is kept.
TEST(RenameNoReplaceRaceTest, EightRenamesToOneNameKeepEveryFile) {
    for (const bool withoutLinks : {false, true}) {
        SCOPED_TRACE(withoutLinks ? "no NOREPLACE, no links" : "no-replace rename");
        QTemporaryDir dir;
        const QString target = dir.filePath(QStringLiteral("Show - S01E01.mkv"));
        // The content is the file's number, "0" to "7", which tells later whose file lies under
        // which name.
        for (int i = 0; i < 8; ++i) {
            ASSERT_TRUE(writeTestFile(dir.filePath(QStringLiteral("copy%1.mkv").arg(i)), QByteArray::number(i)));
        }
        ScriptedFileCalls calls;
        if (withoutLinks) {
            // In this pass the kernel no longer guards the name. A plain rename replaces its
            // target, so two workers that both found the name free would cost one file.
            calls.onRenameNoReplace = [](const QByteArray&, const QByteArray&) { return ENOSYS; };
            calls.onLink = [](const QByteArray&, const QByteArray&) { return EPERM; };
        }
        const ScopedFileSystemCalls installed(calls);
        // Each worker writes only its own element, so no lock is needed; the values are read after
        // all workers have joined.
        std::array<RenameOutcome, 8> outcomes{};
        std::vector<std::thread> workers;
        for (size_t i = 0; i < outcomes.size(); ++i) {
            workers.emplace_back([&, i] {
                outcomes[i] = renameNoReplace(dir.filePath(QStringLiteral("copy%1.mkv").arg(i)), target).outcome;
            });
        }
        for (std::thread& worker : workers) worker.join();
        QByteArrayList contents;
        int winners = 0;
        for (size_t i = 0; i < outcomes.size(); ++i) {
            if (outcomes[i] == RenameOutcome::Done) {
                ++winners;
                // The target must hold the number of the worker that was told Done, not merely
                // some file.
                EXPECT_EQ(testFileContent(target), QByteArray::number(static_cast<int>(i)));
            } else {
                // A loser has to hear that the name is taken, not that the rename failed, and its
                // own file keeps its old name and content.
                EXPECT_EQ(outcomes[i], RenameOutcome::Taken);
                EXPECT_EQ(testFileContent(dir.filePath(QStringLiteral("copy%1.mkv").arg(i))),
                          QByteArray::number(static_cast<int>(i)));
            }
        }
        EXPECT_EQ(winners, 1);
        // Seven files under their old names and one under the new make eight; a replaced file
        // would leave seven.
        EXPECT_EQ(folderEntries(dir.path()).size(), 8);
    }
}

}  // namespace
