/*
 * Checks that an adding under way can be stopped: files taken so far are kept, the rest is
 * skipped, and the adding still ends in the normal way. `start` returns while the background walk
 * runs, the test then stops it at a chosen point, and `ended` waits for the answer. Two helpers
 * fix that point: the held entry pauses the walk after its first file, and `AsleepShare` blocks
 * the listing of one folder. Without them the walk could finish before the stop arrives, and the
 * counts would vary from run to run.
 */
#include "app/catalog/scan/path_access_guard.h"
#include "app/yard/intake/switching_yard_intake.h"
#include "tests/support/fixtures.h"
#include "tests/yard/yard_intake_fixture.h"
#include "tests/yard/yard_intake_hold.h"

#include "app/catalog/scan/scan_file_system.h"

#include <QTest>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <utility>

namespace vlx::test {
namespace {

// A share whose listing of a folder named "Asleep" does not answer until it is
// woken.
class AsleepShare final : public ScanFileSystem {
public:
    // Folders other than "/Asleep" are listed as usual. This runs on the thread that does the
    // listing, so the flags are shared with the test under `mutex_`; they are mutable because the
    // method is const.
    Result<std::vector<FsEntry>> listFolder(const QString& folder) const override {
        if (!folder.endsWith(QLatin1String("/Asleep"))) return localFileSystem().listFolder(folder);
        std::unique_lock lock(mutex_);
        asleep_ = true;
        // The wait checks the flag and not just the signal, so a spurious wake-up does not end it,
        // and a wake that came before the listing is not missed.
        changed_.wait(lock, [&] { return awake_; });
        listed_ = true;
        changed_.notify_all();
        // The lock is still held while the folder is listed. `wakeAndWait` needs the same lock to
        // return, so it cannot return before this listing is complete.
        return localFileSystem().listFolder(folder);
    }
    std::optional<FileFacts> fileFacts(const QString& path) const override { return localFileSystem().fileFacts(path); }
    bool isFolder(const QString& path) const override { return localFileSystem().isFolder(path); }
    bool exists(const QString& path) const override { return localFileSystem().exists(path); }

    bool asleep() const {
        std::lock_guard lock(mutex_);
        return asleep_;
    }
    // Wakes the listing and waits until it has returned, so it does not
    // outlive the test.
    bool wakeAndWait() {
        std::unique_lock lock(mutex_);
        awake_ = true;
        changed_.notify_all();
        // When no listing has gone to sleep there is nothing to wait for and the result is true at
        // once. A listing that does not finish within 10 s gives false.
        return changed_.wait_for(lock, std::chrono::seconds(10), [&] { return listed_ || !asleep_; });
    }

private:
    mutable std::mutex mutex_;  // guards the flags between the listing and the test
    mutable std::condition_variable changed_;
    mutable bool asleep_ = false;
    bool awake_ = false;
    mutable bool listed_ = false;
};

class IntakeStopTest : public YardIntakeTest {
protected:
    void SetUp() override {
        guard.setAllowedFolders({at(QStringLiteral("allowed"))});
        SwitchingYardIntakeHooks hooks;
        hooks.setBusy = [this](bool busy) { events << QStringLiteral("busy %1").arg(busy); };
        hooks.folderAdded = [this](const QString& path, int found) {
            events << QStringLiteral("found %1 in %2").arg(found).arg(QFileInfo(path).fileName());
        };
        hooks.addingEnded = [this](const QStringList& paths) {
            events << QStringLiteral("ended %1").arg(paths.size());
        };
        intake = std::make_unique<SwitchingYardIntake>(database, threads.runner(), hooks, guard);
        // Six files in Drop and one in Later make the 7 that the full adding expects. The number
        // is padded to two digits, giving "Show.S01E01.mkv" to "Show.S01E06.mkv", and each file
        // holds its own name so that no two have the same content.
        for (int episode = 1; episode <= 6; ++episode) {
            const QString name = QStringLiteral("Show.S01E%1.mkv").arg(episode, 2, 10, QLatin1Char('0'));
            put(QStringLiteral("allowed/Drop/") + name, name.toUtf8());
        }
        put(QStringLiteral("allowed/Later/Other.S02E01.mkv"), "later");
    }

    void start(const QStringList& paths) {
        // The earlier answer is cleared first; otherwise `ended` would return it at once for the
        // second adding of a test.
        result.reset();
        intake->processPaths(paths, [this](const Result<IntakeAdded>& added) { result = added; });
    }

    // What the adding said; the ids it gave are kept in `givenIds`, what it
    // left out is not compared here.
    IntakeAdded ended() {
        EXPECT_TRUE(QTest::qWaitFor([&] { return result.has_value(); }, 10000));
        EXPECT_TRUE(result && result->has_value());
        // A failed or missing result becomes -1, which matches none of the expected counts.
        IntakeAdded said = result && *result ? **result : IntakeAdded{-1, false};
        // The ids are moved out and the counters reset, so a test can compare the answer with a
        // short value such as `IntakeAdded{1, true}`.
        givenIds = std::exchange(said.ids, {});
        said.counters = {};
        return said;
    }

    PathAccessGuard guard;
    BackgroundThreads threads;
    std::unique_ptr<SwitchingYardIntake> intake;
    std::optional<Result<IntakeAdded>> result;
    QList<qint64> givenIds;
    QStringList events;
};

TEST_F(IntakeStopTest, StoppedAddingKeepsWhatItFoundSkipsTheRestAndEnds) {
    HeldIntakeEntry held;
    IntakeWalkOptions options;
    options.entry = held.callback();
    intake->setWalkOptions(options);

    start({at(QStringLiteral("allowed/Drop")), at(QStringLiteral("allowed/Later"))});
    ASSERT_TRUE(QTest::qWaitFor([&] { return held.firstTaken(); }, 10000));
    // The stop has to come before the release. The walk is paused inside its first file here;
    // released first, it could take a second one before the stop arrives.
    intake->stopAdding();
    held.release();

    EXPECT_EQ(ended(), (IntakeAdded{1, true}));
    EXPECT_EQ(held.taken(), 1);
    // The folder under way reports what it found; the one not reached is
    // skipped, and the adding and the busy flag end all the same.
    EXPECT_EQ(events, (QStringList{QStringLiteral("busy 1"), QStringLiteral("found 1 in Drop"),
                                   QStringLiteral("ended 2"), QStringLiteral("busy 0")}));
    const auto rows = allItems();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_TRUE(rows[0].originalPath.startsWith(at(QStringLiteral("allowed/Drop/"))));
    EXPECT_GT(rows[0].id, 0);
}

TEST_F(IntakeStopTest, StopWithoutAnAddingDoesNotReachTheNextOne) {
    // A stop with nothing under way must not be remembered, or the adding that follows would end
    // early. That adding brings in 6 files from Drop and 1 from Later.
    intake->stopAdding();
    start({at(QStringLiteral("allowed/Drop")), at(QStringLiteral("allowed/Later"))});
    EXPECT_EQ(ended(), (IntakeAdded{7, false}));
    QList<qint64> stored;
    for (const MediaItem& item : allItems()) stored << item.id;
    // Both lists are sorted, so the test compares which ids were reported and not their order.
    std::sort(stored.begin(), stored.end());
    std::sort(givenIds.begin(), givenIds.end());
    EXPECT_EQ(givenIds, stored);
    EXPECT_EQ(allItems().size(), 7u);
}

TEST_F(IntakeStopTest, AddingAgainAfterAStopBringsInTheRest) {
    HeldIntakeEntry held;
    IntakeWalkOptions options;
    options.entry = held.callback();
    intake->setWalkOptions(options);
    start({at(QStringLiteral("allowed/Drop"))});
    ASSERT_TRUE(QTest::qWaitFor([&] { return held.firstTaken(); }, 10000));
    intake->stopAdding();
    held.release();
    EXPECT_EQ(ended(), (IntakeAdded{1, true}));

    // Empty options put the normal entry back. The file taken before the stop is already in the
    // Yard, so 5 of the 6 are new.
    intake->setWalkOptions({});
    start({at(QStringLiteral("allowed/Drop"))});
    EXPECT_EQ(ended(), (IntakeAdded{5, false}));
    EXPECT_EQ(allItems().size(), 6u);
}

TEST_F(IntakeStopTest, StopReachesAWalkWaitingOnAShareThatDoesNotAnswer) {
    put(QStringLiteral("allowed/Slow/Show.S03E01.mkv"), "first");
    put(QStringLiteral("allowed/Slow/Asleep/Show.S03E02.mkv"), "second");
    AsleepShare share;
    HeldIntakeEntry counted;
    // This entry serves just to count files. It is released up front so that the first file does
    // not pause the walk; the sleeping share is what has to block it.
    counted.release();
    IntakeWalkOptions options;
    options.entry = counted.callback();
    // The options hold a bare pointer, so `share` has to outlive any listing that still uses it.
    options.fileSystem = &share;
    intake->setWalkOptions(options);

    start({at(QStringLiteral("allowed/Slow"))});
    // Both conditions are needed: the first file must be in and the second folder must be waiting,
    // so the stop finds the walk blocked and the count is certain to be 1.
    ASSERT_TRUE(QTest::qWaitFor([&] { return share.asleep() && counted.taken() == 1; }, 10000));
    intake->stopAdding();
    // Well before the minute the walk would wait for the listing.
    EXPECT_EQ(ended(), (IntakeAdded{1, true}));
    EXPECT_EQ(allItems().size(), 1u);
    // The adding has ended, but its listing is still asleep in the background. It is woken only
    // now, after the checks, and must return before `share` is destroyed.
    EXPECT_TRUE(share.wakeAndWait());
}

TEST(IntakeStopText, SaysHowManyCameIn) {
    // The text gives the number of files kept, and it is the same sentence when that number is 0.
    EXPECT_EQ(addingStoppedText(3), QStringLiteral("Stopped: added 3."));
    EXPECT_EQ(addingStoppedText(0), QStringLiteral("Stopped: added 0."));
}

}  // namespace
}  // namespace vlx::test
