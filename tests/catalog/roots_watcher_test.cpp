/*
 * Tests the watcher that turns file system changes under library roots into scans after a quiet
 * time. Real temporary folders supply the changes, while hand-driven timers replace the clock, so
 * a test decides when the quiet time is over and can count how often it was restarted. Listing
 * happens on another thread and its news return through the event loop; tests therefore wait until
 * a root is watched before they change anything in it. The last tests check that thread split with
 * a file system that blocks, and the full path from a new file to a stored episode.
 */
#include "app/catalog/roots/root_watcher.h"
#include "app/db/row_writes.h"
#include "tests/catalog/qt_printing.h"
#include "tests/catalog/roots_fixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTest>

#include <future>
#include <mutex>
#include <set>
#include <thread>

namespace vlx::test {
namespace {

using namespace std::chrono_literals;

// The flag tells whether the path is a folder, which cannot be read off the text: "Season 02"
// counts as a folder, while "README" does not count as a file.
struct ChangeCase {
    const char* path;
    bool isFolder;
    bool counts;
};

class LibraryChangeTest : public ::testing::TestWithParam<ChangeCase> {};

TEST_P(LibraryChangeTest, OnlyMediaFilesAndFoldersCount) {
    EXPECT_EQ(countsAsLibraryChange(QString::fromUtf8(GetParam().path), GetParam().isFolder), GetParam().counts)
        << GetParam().path;
}

// Extensions are matched without regard to case, as "cover.JPG" shows. A media extension is not
// enough by itself: files inside a folder whose name starts with a dot, and names starting with
// "._", are left out.
INSTANTIATE_TEST_SUITE_P(
    Paths, LibraryChangeTest,
    ::testing::Values(ChangeCase{"/tv/Show/S01E01.mkv", false, true}, ChangeCase{"/tv/Show/cover.JPG", false, true},
                      ChangeCase{"/tv/Show/theme.mp3", false, true}, ChangeCase{"/tv/Show/Season 02", true, true},
                      ChangeCase{"/tv/Show/show.nfo", false, false}, ChangeCase{"/tv/Show/notes.txt", false, false},
                      ChangeCase{"/tv/Show/pack.zip", false, false}, ChangeCase{"/tv/Show/setup.exe", false, false},
                      ChangeCase{"/tv/Show/clip.ts", false, false}, ChangeCase{"/tv/Show/README", false, false},
                      ChangeCase{"/tv/.git/x.mkv", false, false}, ChangeCase{"/tv/.vlx-trash/x.mkv", false, false},
                      ChangeCase{"/tv/Show/._S01E01.mkv", false, false}));

// Quiet timers that fire only when the test says so.
class ManualTimers {
public:
    // Shared between the timer, which the watcher owns, and the list kept here, so the test can
    // still look at it after the watcher has dropped the timer.
    struct State {
        std::function<void()> task;
        bool armed = false;
    };
    // Destroying a timer leaves its state armed. The watcher has to cancel or stop it first, or
    // fireAll would still run the task, and that is how a forgotten cancel shows up.
    class Timer final : public OneShotTimer {
    public:
        Timer(ManualTimers& owner, std::shared_ptr<State> state) : owner_(owner), state_(std::move(state)) {}
        void start(std::chrono::microseconds delay, std::function<void()> task) override {
            // The delay is only recorded, nothing waits for it. Starting again replaces the task
            // and leaves the same timer armed, so five starts in a row still mean one pending
            // scan.
            owner_.lastDelay = delay;
            ++owner_.starts;
            state_->task = std::move(task);
            state_->armed = true;
        }
        void cancel() override { state_->armed = false; }
        void stop() override { state_->armed = false; }

    private:
        ManualTimers& owner_;
        std::shared_ptr<State> state_;
    };

    // The timers hold a reference to this object, so it must outlive the watcher that receives the
    // factory.
    LibraryRootWatcher::TimerFactory factory() {
        return [this] {
            states_.push_back(std::make_shared<State>());
            return std::make_unique<Timer>(*this, states_.back());
        };
    }
    // Counts the timers now pending, whereas the starts counter also includes restarts of the same
    // one.
    int armed() const {
        return static_cast<int>(
            std::count_if(states_.begin(), states_.end(), [](const auto& state) { return state->armed; }));
    }
    void fireAll() {
        for (const auto& state : states_) {
            if (!state->armed) continue;
            // Disarmed before the task runs, so a task that starts the timer again leaves it
            // armed.
            state->armed = false;
            state->task();
        }
    }

    int starts = 0;
    std::chrono::microseconds lastDelay{0};

private:
    std::vector<std::shared_ptr<State>> states_;
};

LibraryRoot rootAt(qint64 id, const QString& path) {
    LibraryRoot root;
    root.id = id;
    root.path = path;
    root.type = StoredRootKind::fromText(QStringLiteral("TV"));
    return root;
}

// Lets queued file-system notices arrive for a short while.
void settle() {
    QTest::qWait(200);
}

class RootWatcherTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    QString folder(const QString& name) {
        QDir().mkpath(dir.filePath(name));
        return dir.filePath(name);
    }

    QTemporaryDir dir;
    ManualTimers timers;
    std::vector<qint64> scans;
    // Declared last so that it is destroyed first, while the timers and the scan list its
    // callbacks use still exist. The scan action only notes the id.
    LibraryRootWatcher watcher{[this](qint64 id) { scans.push_back(id); }, timers.factory()};
};

TEST_F(RootWatcherTest, NewMediaUnderARootLeadsToOneScanAfterTheQuietTime) {
    const QString tv = folder(QStringLiteral("TV"));
    writeFile(tv, QStringLiteral("Show/old.mkv"));
    watcher.reconcile({rootAt(1, tv)});
    // Files written before the root is watched would belong to the first listing and not count as
    // changes.
    ASSERT_TRUE(QTest::qWaitFor([&] { return watcher.watchedRootIds() == std::vector<qint64>{1}; }, 5000));

    writeFile(tv, QStringLiteral("Show/notes.txt"));
    QFile::remove(tv + QStringLiteral("/Show/old.mkv"));
    settle();
    // Neither a text file nor the removal of a video starts the quiet time; only media that
    // appears does.
    EXPECT_EQ(timers.starts, 0);

    // Every new entry restarts the one quiet timer, each exactly once.
    for (int i = 1; i <= 5; ++i) writeFile(tv, QStringLiteral("Show/S01E0%1.mkv").arg(i));
    ASSERT_TRUE(QTest::qWaitFor([&] { return timers.starts == 5; }, 5000));
    EXPECT_EQ(timers.armed(), 1);
    EXPECT_EQ(timers.lastDelay, LibraryRootWatcher::kQuietTime);
    EXPECT_TRUE(scans.empty());

    // A folder that appears is watched too, together with what is already in
    // it: the folder, its season folder and the episode.
    writeFile(tv, QStringLiteral("New Show/Season 01/New.S01E01.mkv"));
    // Three more starts on top of the five. The next file brings the ninth, which proves that the
    // new season folder is itself being watched.
    ASSERT_TRUE(QTest::qWaitFor([&] { return timers.starts == 8; }, 5000));
    writeFile(tv, QStringLiteral("New Show/Season 01/New.S01E02.mkv"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return timers.starts == 9; }, 5000));

    timers.fireAll();
    EXPECT_EQ(scans, std::vector<qint64>{1});
    ASSERT_TRUE(QTest::qWaitFor([&] { return !watcher.hasPendingScan(1); }, 5000));

    // A renamed video appears under a new name and so counts as new. The timer was disarmed by
    // firing, so seeing it armed again can only come from this change.
    QFile::rename(tv + QStringLiteral("/Show/S01E01.mkv"), tv + QStringLiteral("/Show/Show.S01E01.mkv"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return timers.armed() == 1; }, 5000));
}

TEST_F(RootWatcherTest, RemovingARootCancelsItsPendingScan) {
    const QString tv = folder(QStringLiteral("TV"));
    const QString films = folder(QStringLiteral("Films"));
    watcher.reconcile({rootAt(1, tv), rootAt(2, films)});
    ASSERT_TRUE(QTest::qWaitFor([&] { return watcher.watchedRootIds().size() == 2; }, 5000));
    writeFile(tv, QStringLiteral("a.mkv"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return watcher.hasPendingScan(1); }, 5000));

    // Reconciling takes the full list of roots, so leaving root 1 out is what removes it.
    watcher.reconcile({rootAt(2, films)});
    EXPECT_FALSE(watcher.hasPendingScan(1));
    EXPECT_EQ(watcher.watchedRootIds(), std::vector<qint64>{2});
    // Nothing may run here: the pending scan of the removed root had to be cancelled, not just
    // forgotten.
    timers.fireAll();
    EXPECT_TRUE(scans.empty());

    // A later change in the removed folder must go unnoticed as well.
    writeFile(tv, QStringLiteral("b.mkv"));
    settle();
    EXPECT_FALSE(watcher.hasPendingScan(1));
}

TEST_F(RootWatcherTest, NetworkRootsAreNeverWatchedAndMissingOnesAreTriedAgain) {
    LogCapture log;
    const QString later = dir.filePath(QStringLiteral("Later"));
    watcher.reconcile({rootAt(1, QStringLiteral("//server/share/TV")), rootAt(2, later)});
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return log.contains(QStringLiteral("LibraryRootWatcher: cannot watch ") + later +
                                QStringLiteral(": it is not a folder"));
        },
        5000));
    EXPECT_TRUE(watcher.watchedRootIds().empty());
    // The network root is passed over in silence, while the missing local folder is logged.
    EXPECT_FALSE(log.contains(QStringLiteral("//server/share")));

    QDir().mkpath(later);
    // The folder exists by now, but it is the next reconcile that tries it again.
    watcher.reconcile({rootAt(2, later)});
    ASSERT_TRUE(QTest::qWaitFor([&] { return watcher.watchedRootIds() == std::vector<qint64>{2}; }, 5000));
}

// The local file system, holding every listing until the test lets it go and
// noting the threads that touched it.
class HeldFileSystem final : public ScanFileSystem {
public:
    Result<std::vector<FsEntry>> listFolder(const QString& folder) const override {
        touched();
        // The thread is noted before the wait, so a listing shows up even while it is held. Once
        // released, later listings pass straight through, and the time limit keeps a broken test
        // from hanging.
        released_.wait_for(std::chrono::seconds(10));
        return localFileSystem().listFolder(folder);
    }
    std::optional<FileFacts> fileFacts(const QString& path) const override {
        touched();
        return localFileSystem().fileFacts(path);
    }
    bool isFolder(const QString& path) const override {
        touched();
        return localFileSystem().isFolder(path);
    }
    bool exists(const QString& path) const override {
        touched();
        return localFileSystem().exists(path);
    }

    // May be called once only, since a promise throws when its value is set a second time.
    void release() { release_.set_value(); }
    bool touchedFrom(std::thread::id thread) const {
        std::lock_guard lock(mutex_);
        return threads_.count(thread) > 0;
    }

private:
    void touched() const {
        std::lock_guard lock(mutex_);
        threads_.insert(std::this_thread::get_id());
    }

    std::promise<void> release_;
    // Shared, so that any number of listings can wait on it. It is initialised from the promise
    // and must therefore stay declared after it.
    std::shared_future<void> released_ = release_.get_future().share();
    // Mutable because the overridden functions are const, and locked because they run on the
    // watcher's thread while the test reads the set from its own.
    mutable std::mutex mutex_;
    mutable std::set<std::thread::id> threads_;
};

TEST(RootWatcherThreads, FoldersAreListedOffTheCallingThread) {
    QTemporaryDir dir;
    const QString tv = dir.filePath(QStringLiteral("TV"));
    writeFile(tv, QStringLiteral("Show/old.mkv"));
    HeldFileSystem fileSystem;
    ManualTimers timers;
    LibraryRootWatcher watcher([](qint64) {}, timers.factory(), nullptr, {}, fileSystem);

    // Reconciling returns while the root's tree is still being listed.
    watcher.reconcile({rootAt(1, tv)});
    // Had the listing run on this thread, reconcile would have blocked until the time limit and
    // the root would be watched by now.
    EXPECT_TRUE(watcher.watchedRootIds().empty());
    fileSystem.release();
    ASSERT_TRUE(QTest::qWaitFor([&] { return watcher.watchedRootIds() == std::vector<qint64>{1}; }, 5000));

    // A folder that appears is listed there too, and its news arrive here.
    writeFile(tv, QStringLiteral("New Show/New.S01E01.mkv"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return timers.armed() == 1; }, 5000));
    // Checked at the end, so it covers both the first listing and that of the folder that appeared
    // later.
    EXPECT_FALSE(fileSystem.touchedFrom(std::this_thread::get_id()));
}

class RootWatcherScanTest : public RootsTest {};

TEST_F(RootWatcherScanTest, WatchedRootIsScannedWhenItsTimerFires) {
    const LibraryRoot root = addRoot(library(), QStringLiteral("TV"));
    ManualTimers timers;
    // Joins the real scan action to manual timers, so only the quiet time is simulated.
    LibraryRootWatcher watcher(scanRootByIdAction(database, *launcher), timers.factory());
    // From here on the watcher takes its roots from the database, with no reconcile call by the
    // test.
    watcher.followRoots(database);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !watcher.watchedRootIds().empty(); }, 5000));

    put(QStringLiteral("Show/Season 01/Show.S01E01.mkv"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return timers.armed() == 1; }, 5000));
    timers.fireAll();
    ASSERT_TRUE(QTest::qWaitFor([&] { return episodes().size() == 1; }, 20000));

    // The scan action of a root that is gone does nothing.
    scanRootByIdAction(database, *launcher)(root.id + 100);
    // The row is deleted directly, not through the service, so the watcher must learn of it from
    // the database and stop watching.
    ASSERT_TRUE(
        database
            ->run([&](DbSession& session) { return deleteRowsByIds(session, LibraryRoots::definition(), {root.id}); })
            .has_value());
    ASSERT_TRUE(QTest::qWaitFor([&] { return watcher.watchedRootIds().empty(); }, 5000));
}

}  // namespace
}  // namespace vlx::test
