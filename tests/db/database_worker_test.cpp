// The database worker, its clients, change notices and the lazy opener, on
// real encrypted files.
#include "app/db/database_opener.h"
#include "app/db/library_database.h"

#include <future>
#include "app/db/tables/media_items.h"
#include "tests/db/db_test_support.h"
#include "tests/support/fixtures.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <latch>
#include <semaphore>
#include <thread>

namespace {

using namespace vlx;
using namespace std::chrono_literals;

// Each test gets a temporary folder and key store of its own, and no file exists until a test's
// first statement. Tests share the process-wide current database, so one that leaves it set would
// leak into the next; TearDown prevents that. A test that opens a second library, or clears the
// current one, has to close what it opened itself.
class DatabaseWorkerTest : public ::testing::Test {
protected:
    // The key has to be in the store before a test's first statement, because an existing file
    // without its key ends in KeyUnavailable.
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        test::storeKey(*store, test::testKey());
    }
    // Closes before clearing the handle, since afterwards nothing here could find the database to
    // close. The result is dropped because many tests have already closed it. This runs before the
    // fixture's members are destroyed, so the folder still exists while the worker ends.
    void TearDown() override {
        if (auto current = currentDatabase()) (void)closeLibraryDatabase(current);
        setCurrentDatabase(nullptr);
    }

    // The path at which the tests look for the file. It is not passed to the opener, which gets
    // only the folder, so the name here has to match the one the opener chooses.
    QString databaseFile() const { return dir.filePath(QStringLiteral("velmora.sqlite")); }

    // Builds a library over the fixture's folder and makes it the current one. The file is
    // untouched until the first job. `store` is read at the time of the call, so a test can
    // replace it first to open with other keys.
    std::shared_ptr<LibraryDatabase> openCurrent() {
        DatabaseOpenConfig config;
        config.folders.appDataFolder = dir.path();
        config.keyStore = store;
        config.keyReading = test::instantKeyReading();
        auto database = std::make_shared<LibraryDatabase>(openDatabaseConnection(std::move(config)));
        setCurrentDatabase(database);
        return database;
    }

    // Matches the signature of a job, so tests pass it by name to run and submit. The value is
    // unwrapped in two steps: the result, then the optional row value. The second needs no check
    // because count(*) without grouping yields one row even for an empty table.
    static DbResult<qint64> countItems(DbSession& session) {
        auto value = session.queryValue("SELECT count(*) FROM media_items");
        if (!value) return tl::make_unexpected(value.error());
        return std::get<qint64>(**value);
    }

    // The file name is the part after the last slash: "/in/a.mkv" gives "a.mkv". The extension is
    // fixed, so paths passed in should end in .mkv to stay consistent. The id is left for
    // saveMediaItem to fill in.
    static MediaItem item(const QString& path) {
        MediaItem item;
        item.originalPath = path;
        item.fileName = path.section(QLatin1Char('/'), -1);
        item.extension = QStringLiteral(".mkv");
        return item;
    }

    QTemporaryDir dir;
    std::shared_ptr<test::FakeKeyStore> store = std::make_shared<test::FakeKeyStore>();
};

TEST_F(DatabaseWorkerTest, NothingTouchesTheFileBeforeTheFirstStatement) {
    auto database = openCurrent();
    // Building the library and making it current must leave the disk alone and start no worker.
    // Both checks have to come before the first run, which does both.
    EXPECT_FALSE(QFileInfo::exists(databaseFile()));
    EXPECT_EQ(database->client()->worker(), nullptr);

    auto count = database->run(countItems);
    ASSERT_TRUE(count.has_value()) << count.error().message.toStdString();
    EXPECT_EQ(*count, 0);
    EXPECT_NE(database->client()->worker(), nullptr);

    // A separate connection with the same key reads the file itself, so the version stamp and the
    // index are checked as stored, not as the worker reports them.
    auto direct = test::openKeyed(databaseFile(), test::testKeyHex());
    EXPECT_EQ(test::queryInt(*direct, "PRAGMA user_version"), kSchemaVersion);
    EXPECT_EQ(test::queryInt(*direct,
                             "SELECT count(*) FROM sqlite_master WHERE type = 'index' AND "
                             "name = 'idx_audit_log_entries_operation'"),
              1);
}

TEST_F(DatabaseWorkerTest, OnlySqlCipherIsLoaded) {
    auto database = openCurrent();
    // A statement has to run first, so that the database library is in use when the map is read.
    ASSERT_TRUE(database->run(countItems).has_value());
    // Linux lists every file mapped into the process here, shared libraries included. A second
    // SQLite beside SQLCipher would export the same symbol names, and calls could bind to the one
    // without encryption.
    const QByteArray maps = test::readFile(QStringLiteral("/proc/self/maps"));
    EXPECT_TRUE(maps.contains("libsqlcipher"));
    EXPECT_FALSE(maps.contains("libsqlite3"));
    EXPECT_FALSE(maps.contains("libQt6Sql"));
}

TEST_F(DatabaseWorkerTest, WritesOfAnyClientReachEveryWatcher) {
    auto database = openCurrent();
    // Attached before any worker exists, so the feed belongs to the instance and has to pick up
    // the worker's notices once it starts.
    QSignalSpy spy(database->changes(), &DatabaseChangeFeed::tablesChanged);
    MediaItem first = item(QStringLiteral("/in/a.mkv"));
    auto saved = saveMediaItem(*database, first);
    ASSERT_TRUE(saved.has_value()) << saved.error().message.toStdString();
    // saveMediaItem writes the new row's id back into its argument; the delete below depends on
    // it.
    EXPECT_GT(first.id, 0);
    // The notice comes from the worker's thread and is delivered by this thread's event loop,
    // which runs inside wait. Taking the entry out afterwards leaves the spy empty for the second
    // notice.
    ASSERT_TRUE(spy.wait(5000));
    EXPECT_EQ(spy.takeFirst().at(0).toStringList(), QStringList{QStringLiteral("media_items")});

    // A delete through a one-off client also reaches the first instance,
    // expanded by the change rules.
    auto removed = runOnDatabaseWorker(
        [id = first.id](LibraryDatabase& own) {
            return own.run(
                [id](DbSession& session) { return deleteRowsByIds(session, MediaItems::definition(), {id}); });
        },
        database);
    removed.waitForFinished();
    ASSERT_TRUE(removed.result().has_value());
    EXPECT_EQ(*removed.result(), 1);
    ASSERT_TRUE(spy.wait(5000));
    // Only media_items was deleted from, yet media_relations is named as well. The lists are
    // compared in order, so the order of the names counts too.
    EXPECT_EQ(spy.takeFirst().at(0).toStringList(),
              (QStringList{QStringLiteral("media_items"), QStringLiteral("media_relations")}));
}

TEST_F(DatabaseWorkerTest, OneOffWorkRunsInlineBeforeTheWorkerAndBesideItAfterwards) {
    auto database = openCurrent();
    // No job has run yet, so there is no worker to go beside; the callback runs during the call
    // and its future is ready on return.
    auto inline_ = runOnDatabaseWorker([](LibraryDatabase&) { return QThread::currentThread(); }, database);
    EXPECT_EQ(inline_.result(), QThread::currentThread());

    // Starts the worker, which moves the next one-off work off the inline path.
    ASSERT_TRUE(database->run(countItems));
    std::shared_ptr<DatabaseClient> ownClient;
    auto beside = runOnDatabaseWorker(
        [&ownClient](LibraryDatabase& own) {
            // Keeps the client alive past the callback so that its state can be checked. The write
            // to the captured local is finished before the test reads it, because waitForFinished
            // comes in between.
            ownClient = own.client();
            MediaItem added = item(QStringLiteral("/in/b.mkv"));
            auto saved = saveMediaItem(own, added);
            // Real ids are above zero, so -1 makes a failed save fail the check below.
            return saved ? added.id : qint64{-1};
        },
        database);
    beside.waitForFinished();
    EXPECT_GT(beside.result(), 0);
    ASSERT_NE(ownClient, nullptr);
    EXPECT_TRUE(ownClient->isClosed());
    // The row written through the one-off client is seen by the first instance, as both work on
    // the same file.
    EXPECT_EQ(*database->run(countItems), 1);
}

// Two libraries in one process, as tests and a reopened library have them:
// the process-wide handle names whichever worker started last.
TEST_F(DatabaseWorkerTest, OneOffWorkReadsItsOwnLibraryWhicheverWorkerStartedLast) {
    auto first = openCurrent();
    MediaItem added = item(QStringLiteral("/in/a.mkv"));
    ASSERT_TRUE(saveMediaItem(*first, added).has_value());
    QTemporaryDir otherDir;
    DatabaseOpenConfig config;
    config.folders.appDataFolder = otherDir.path();
    config.keyStore = store;
    config.keyReading = test::instantKeyReading();
    auto second = std::make_shared<LibraryDatabase>(openDatabaseConnection(std::move(config)));
    // Counts through one-off work, not through the instance's own client. A failure becomes -1,
    // which cannot be mistaken for an empty library's 0.
    const auto countOf = [](const std::shared_ptr<LibraryDatabase>& database) {
        auto counted = runOnDatabaseWorker([](LibraryDatabase& own) { return own.run(countItems); }, database);
        counted.waitForFinished();
        return counted.result().value_or(-1);
    };

    EXPECT_EQ(countOf(second), 0);  // its worker has not started; the first's runs
    ASSERT_TRUE(second->run(countItems).has_value());
    // Had the work gone to the process-wide worker, it would have read the second library's empty
    // table and given 0.
    EXPECT_EQ(countOf(first), 1);  // the second's worker is now the process-wide one
    EXPECT_EQ(countOf(second), 0);
    // TearDown closes only the current database, which is the first. The second has to end here,
    // before its folder is removed.
    ASSERT_TRUE(closeLibraryDatabase(second).has_value());
}

TEST_F(DatabaseWorkerTest, AFailingCallbackStillClosesItsOwnClient) {
    auto database = openCurrent();
    ASSERT_TRUE(database->run(countItems));
    std::shared_ptr<DatabaseClient> ownClient;
    auto failed = runOnDatabaseWorker(
        [&ownClient](LibraryDatabase& own) -> DbResult<int> {
            // The client is kept so that it can be inspected after the failure. The error itself
            // has to reach the caller unchanged, message included.
            ownClient = own.client();
            return dbFailure(DbError::Kind::Failed, QStringLiteral("scan failed"));
        },
        database);
    failed.waitForFinished();
    ASSERT_FALSE(failed.result().has_value());
    EXPECT_EQ(failed.result().error().message, QStringLiteral("scan failed"));
    EXPECT_TRUE(ownClient->isClosed());
    // The worker lives on.
    EXPECT_TRUE(database->run(countItems).has_value());
}

TEST_F(DatabaseWorkerTest, ClosingTheCurrentDatabaseEndsTheWorkerOthersDoNot) {
    auto database = openCurrent();
    ASSERT_TRUE(database->run(countItems));
    auto worker = database->client()->worker();

    // A second instance on the running worker, which it did not start. Closing it ends only its
    // own client: its jobs then fail with Closed while the first instance goes on working.
    auto other = connectToDatabaseWorker(worker);
    ASSERT_TRUE(closeLibraryDatabase(other).has_value());
    EXPECT_EQ(other->run(countItems).error().kind, DbError::Kind::Closed);
    EXPECT_FALSE(worker->isFinished());
    EXPECT_TRUE(database->run(countItems).has_value());

    // The count is read straight after the close without running the event loop here, so the
    // signal has to have been emitted by the time the call returns.
    QSignalSpy closed(database->changes(), &DatabaseChangeFeed::closed);
    ASSERT_TRUE(closeLibraryDatabase(database).has_value());
    EXPECT_EQ(closed.count(), 1);
    EXPECT_TRUE(worker->isFinished());
    EXPECT_EQ(database->run(countItems).error().kind, DbError::Kind::Closed);
    // With no worker, one-off work runs at once on the calling thread.
    auto inline_ = runOnDatabaseWorker([](LibraryDatabase&) { return QThread::currentThread(); }, database);
    EXPECT_EQ(inline_.result(), QThread::currentThread());
}

TEST_F(DatabaseWorkerTest, ADatabaseThatIsNotTheCurrentOneStillEndsTheWorkerItStarted) {
    auto database = openCurrent();
    // Cleared before the first job, so the worker is started by an instance that is not current.
    // TearDown then finds nothing to close, which leaves the close to this test.
    setCurrentDatabase(nullptr);
    ASSERT_TRUE(database->run(countItems));
    auto worker = database->client()->worker();
    ASSERT_NE(worker, nullptr);
    // Work queued just before the close still runs on the worker, not later
    // on a thread nobody waits for.
    std::latch release(1);
    // The latch holds this job on the worker until just before the close, so the close most likely
    // finds it still running. The latch is captured by reference and must outlive the job, which
    // holds because the close waits for it.
    auto queued = database->submit([&release](DbSession& session) {
        release.wait();
        return countItems(session);
    });
    release.count_down();
    ASSERT_TRUE(closeLibraryDatabase(database).has_value());
    EXPECT_TRUE(queued.isFinished());
    EXPECT_TRUE(worker->isFinished());
}

// State a job leaves on the worker's thread that the thread frees only as it
// ends, slowly, as OpenSSL's random generators under SQLCipher are freed.
std::atomic<bool> slowThreadExitDone{false};
// The pause makes the order visible: a close that waited only for the last job, and not for the
// thread's end, would return some 300 ms before the flag is set.
struct SlowThreadExit {
    ~SlowThreadExit() {
        std::this_thread::sleep_for(300ms);
        slowThreadExitDone = true;
    }
};

// A program returns from main right after the close; its exit handlers (OpenSSL's
// among them) must not run beside the worker thread's own clean-up.
TEST_F(DatabaseWorkerTest, ClosingReturnsOnlyOnceTheWorkerThreadHasEndedEntirely) {
    auto database = openCurrent();
    const auto counted = database->run([](DbSession& session) {
        // Constructed when the job first passes here, on the thread running it, and destroyed when
        // that thread exits. This is what ties the flag to the worker thread's end.
        thread_local SlowThreadExit leftOnTheThread;
        (void)leftOnTheThread;
        return countItems(session);
    });
    ASSERT_TRUE(counted.has_value());
    slowThreadExitDone = false;
    // The limit is far above the 300 ms pause, so a slow machine does not turn the wait into a
    // timeout.
    ASSERT_TRUE(closeLibraryDatabase(database, 20s).has_value());
    EXPECT_TRUE(slowThreadExitDone.load());
}

TEST_F(DatabaseWorkerTest, WorkQueuedBeforeCloseStillRunsAndACallerStopsWaitingAtItsLimit) {
    auto database = openCurrent();
    ASSERT_TRUE(database->run(countItems));
    std::latch release(1);
    // Occupies the worker until the latch opens, so everything submitted meanwhile stays queued
    // behind it.
    auto blocker = database->submit([&release](DbSession&) -> DbResult<void> {
        release.wait();
        return {};
    });
    // Cannot begin while the blocker holds the worker, so the caller gets TimedOut after 50 ms
    // instead of waiting on.
    auto late = database->run(countItems, 50ms);
    ASSERT_FALSE(late.has_value());
    EXPECT_EQ(late.error().kind, DbError::Kind::TimedOut);

    MediaItem queued = item(QStringLiteral("/in/queued.mkv"));
    // The lambda is mutable because saveMediaItem writes the id into the item, and a captured copy
    // is const otherwise.
    auto save = database->submit([queued](DbSession& session) mutable { return saveMediaItem(session, queued); });
    release.count_down();
    ASSERT_TRUE(closeLibraryDatabase(database).has_value());
    EXPECT_TRUE(save.result().has_value());
    // Read through a separate connection after the worker has ended, so the count shows that the
    // queued save reached the file.
    auto direct = test::openKeyed(databaseFile(), test::testKeyHex());
    EXPECT_EQ(test::queryInt(*direct, "SELECT count(*) FROM media_items"), 1);
}

TEST_F(DatabaseWorkerTest, WorkOnTheWorkerThreadRunsNestedCallsInItsOwnSession) {
    auto database = openCurrent();
    // The inner call is made on the worker's own thread. If it were queued it could not start
    // until the outer job ended, and the outer job is waiting for it. The 50 ms limit turns that
    // deadlock into a failed test.
    auto nested = database->run([&database](DbSession&) { return database->run(countItems, 50ms); });
    ASSERT_TRUE(nested.has_value()) << nested.error().message.toStdString();
    EXPECT_EQ(*nested, 0);
}

TEST_F(DatabaseWorkerTest, AWrongKeyFailsEveryStatementWithoutShowingTheKey) {
    // The file is encrypted with another key than the one in the store, so the open finds a key,
    // but the wrong one.
    test::createLibraryFile(databaseFile(), test::testKeyHex('w'));
    // Set up before the open so that messages logged while opening are captured too.
    test::LogCapture log;
    auto database = openCurrent();
    auto failed = database->run(countItems);
    ASSERT_FALSE(failed.has_value());
    EXPECT_EQ(failed.error().kind, DbError::Kind::Sqlite);
    // SQLCipher reports a wrong key with SQLite's own message for a file that is not a database,
    // since the decrypted first page makes no sense.
    EXPECT_TRUE(failed.error().message.contains(QStringLiteral("not a database")));
    for (const QByteArray& hex : {test::testKeyHex(), test::testKeyHex('w')}) {
        EXPECT_FALSE(failed.error().message.contains(QString::fromLatin1(hex)));
        EXPECT_FALSE(log.contains(QString::fromLatin1(hex)));
    }
    // A second attempt has to fail too; the first failure must not leave a usable connection
    // behind.
    EXPECT_FALSE(database->run(countItems).has_value());
}

TEST_F(DatabaseWorkerTest, ANewerSchemaIsRefusedAndNeverStampedDown) {
    test::createLibraryFile(databaseFile(), test::testKeyHex());
    {
        // In a scope of its own, so that this connection is closed before the library opens the
        // same file.
        auto direct = test::openKeyed(databaseFile(), test::testKeyHex());
        test::exec(*direct, "PRAGMA user_version = " + QByteArray::number(kSchemaVersion + 1));
    }
    auto database = openCurrent();
    auto refused = database->run(countItems);
    ASSERT_FALSE(refused.has_value());
    EXPECT_EQ(refused.error().kind, DbError::Kind::SchemaTooNew);
    ASSERT_TRUE(closeLibraryDatabase(database).has_value());
    auto direct = test::openKeyed(databaseFile(), test::testKeyHex());
    // The version is still one above the supported one: the refused open left the stamp as it
    // found it.
    EXPECT_EQ(test::queryInt(*direct, "PRAGMA user_version"), kSchemaVersion + 1);
}

TEST_F(DatabaseWorkerTest, ACurrentFileGetsNoIndexWorkButAMissingKeyStopsTheOpen) {
    test::createLibraryFile(databaseFile(), test::testKeyHex());
    {
        auto direct = test::openKeyed(databaseFile(), test::testKeyHex());
        // The file keeps its current version stamp, so only an open that checks indexes regardless
        // of the version would bring this one back.
        test::exec(*direct, "DROP INDEX idx_media_items_type");
    }
    {
        auto database = openCurrent();
        ASSERT_TRUE(database->run(countItems).has_value());
        auto present = database->run([](DbSession& session) {
            return session.queryValue("SELECT 1 FROM sqlite_master WHERE name = 'idx_media_items_type'");
        });
        ASSERT_TRUE(present.has_value());
        // The query succeeded but found no row: the outer result holds a value, the inner optional
        // is empty.
        EXPECT_FALSE(present->has_value());
        ASSERT_TRUE(closeLibraryDatabase(database).has_value());
    }
    // An empty store for a file that already exists. openCurrent reads this member, so the swap
    // has to come before the call.
    store = std::make_shared<test::FakeKeyStore>();
    auto database = openCurrent();
    auto refused = database->run(countItems);
    ASSERT_FALSE(refused.has_value());
    EXPECT_EQ(refused.error().kind, DbError::Kind::KeyUnavailable);
    // No new key may be stored in place of the missing one; it could not decrypt the existing file
    // and would hide that the real key is absent.
    EXPECT_TRUE(store->entryNames().isEmpty());
}

// An instance closed while another thread's first job starts its worker
// relays no notices afterwards: the start either connected the feed before
// the close (which then cuts it) or finds the instance closed.
TEST_F(DatabaseWorkerTest, AnInstanceClosedWhileItsWorkerStartsRelaysNoNotices) {
    auto database = openCurrent();
    ASSERT_TRUE(database->run(countItems));
    const std::shared_ptr<DatabaseWorker> worker = database->client()->worker();
    auto relayedAfterClose = std::make_shared<std::atomic<int>>(0);
    std::vector<std::shared_ptr<LibraryDatabase>> closedInstances;
    for (int round = 0; round < 2000; ++round) {
        // The starter hands out the worker that is already running, so every round goes through
        // the attaching of a feed without opening the file again.
        auto instance = std::make_shared<LibraryDatabase>(
            std::make_shared<DatabaseClient>(DatabaseClient::WorkerStarter([worker] { return worker; })));
        QObject::connect(instance->changes(), &DatabaseChangeFeed::tablesChanged,
                         [relayedAfterClose](const QStringList&) { ++*relayedAfterClose; });
        // Both threads leave the latch together, so the submit and the close overlap.
        std::latch together(2);
        QFuture<DbResult<qint64>> first;
        std::thread starter([&] {
            together.arrive_and_wait();
            first = instance->submit(countItems);
        });
        together.arrive_and_wait();
        // A varying head start for the other thread, so that the close falls
        // at every point of the start over the rounds.
        std::atomic<int> spin = round * 7 % 4000;
        while (spin.fetch_sub(1, std::memory_order_relaxed) > 0) {
        }
        instance->close();
        starter.join();
        first.waitForFinished();
        // Kept alive on purpose: a destroyed instance could relay nothing, and a connection that
        // outlived the close would go unseen.
        closedInstances.push_back(std::move(instance));
    }
    // A write reaches the open instance; every notice it caused is then posted.
    QSignalSpy spy(database->changes(), &DatabaseChangeFeed::tablesChanged);
    MediaItem written = item(QStringLiteral("/in/notice.mkv"));
    ASSERT_TRUE(saveMediaItem(*database, written));
    ASSERT_TRUE(spy.wait(5000));
    // The spy returns at the first notice. This delivers whatever else is already posted to this
    // thread, so a late relay by a closed instance is counted before the check.
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(relayedAfterClose->load(), 0);
}

// Another client of the same worker goes while a notice of its feed is still
// running on the worker: it may go only once that notice has ended.
TEST_F(DatabaseWorkerTest, AnInstanceGoesOnlyOnceTheNoticeUnderWayOnTheWorkerHasEnded) {
    auto database = openCurrent();
    ASSERT_TRUE(database->run(countItems));
    std::shared_ptr<LibraryDatabase> other = connectToDatabaseWorker(database->client()->worker());
    std::binary_semaphore entered{0};
    auto notices = std::make_shared<std::atomic<int>>(0);
    auto noticeRunning = std::make_shared<std::atomic<bool>>(false);
    // The direct connection runs the listener on the thread that emits, here the worker's, so its
    // sleep holds up the notice itself.
    QObject::connect(other->changes(), &DatabaseChangeFeed::tablesWritten, other->changes(),
                     [&entered, notices, noticeRunning](const QStringList&) {
                         // Only the first notice sleeps and signals; a binary semaphore must not
                         // be released again while it is already at one.
                         if (notices->fetch_add(1) > 0) return;
                         noticeRunning->store(true);
                         entered.release();
                         // A listener slow to take the notice.
                         std::this_thread::sleep_for(300ms);
                         noticeRunning->store(false);
                     },
                     Qt::DirectConnection);
    MediaItem written = item(QStringLiteral("/in/slow.mkv"));
    ASSERT_TRUE(saveMediaItem(*database, written));
    ASSERT_TRUE(entered.try_acquire_for(5s));
    // Called while the listener is most likely still asleep. Destroying the instance has to block
    // until the listener returns, so the flag is already false on the next line.
    other.reset();
    EXPECT_FALSE(noticeRunning->load());
}

TEST_F(DatabaseWorkerTest, WorkWhoseCallerGaveUpNeverRuns) {
    auto database = openCurrent();
    ASSERT_TRUE(database->run(countItems));
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    // Holds the worker busy so that the next work cannot begin in time.
    auto blocker = database->submit([released](DbSession&) -> DbResult<void> {
        // The wait is bounded, so the worker frees itself after ten seconds even if the release
        // never comes.
        released.wait_for(std::chrono::seconds(10));
        return {};
    });
    // Shared with the job, not captured by reference, so the flag stays valid however long the job
    // is kept.
    auto ran = std::make_shared<std::atomic<bool>>(false);
    auto timedOut = database->run(
        [ran](DbSession&) -> DbResult<void> {
            *ran = true;
            return {};
        },
        std::chrono::milliseconds(50));
    ASSERT_FALSE(timedOut.has_value());
    EXPECT_EQ(timedOut.error().kind, DbError::Kind::TimedOut);
    release.set_value();
    blocker.waitForFinished();
    ASSERT_TRUE(database->run(countItems));  // runs after the withdrawn work's turn
    EXPECT_FALSE(ran->load());
}

// The answer of `call`, made on a thread of its own, or nothing when it has
// not come within `limit` (the thread is then left waiting).
template <class T>
std::optional<T> answeredWithin(std::chrono::seconds limit, std::function<T()> call) {
    // Shared with the thread, which may still be using it after this function has given up and
    // returned.
    auto promise = std::make_shared<std::promise<T>>();
    std::future<T> answer = promise->get_future();
    // Detached because joining would wait for the very call that may hang. A future from
    // std::async would not do either, as its destructor waits for the task.
    std::thread([promise, call = std::move(call)] {
        try {
            promise->set_value(call());
        } catch (...) {
            // Passes an exception on to get() below; leaving the thread's function, it would end
            // the program.
            promise->set_exception(std::current_exception());
        }
    }).detach();
    if (answer.wait_for(limit) != std::future_status::ready) return std::nullopt;
    return answer.get();
}

TEST_F(DatabaseWorkerTest, WorkThatThrowsIsRolledBackAndAnErrorForItsCaller) {
    auto database = openCurrent();
    // Saves a row inside a transaction, then throws.
    const auto throwing = [](DbSession& session) -> DbResult<qint64> {
        // The save succeeds before the throw, so there is a row to roll back; the count of 0 after
        // each call shows that it went.
        return session.transaction([&]() -> DbResult<qint64> {
            MediaItem row = item(QStringLiteral("/tv/thrown.mkv"));
            if (auto saved = saveMediaItem(session, row); !saved) return tl::make_unexpected(saved.error());
            throw std::runtime_error("bad data");
        });
    };
    // Three ways to a job's answer: waiting for the worker, a nested call run within the outer
    // job's session, and a future. The lambdas copy the database pointer, so a thread left waiting
    // keeps the instance alive.
    const std::vector<std::pair<const char*, std::function<DbResult<qint64>()>>> calls{
        {"run", [=] { return database->run(throwing); }},
        {"run inside work", [=] { return database->run([=](DbSession&) { return database->run(throwing); }); }},
        {"submit", [=] { return database->submit(throwing).result(); }},
    };
    for (const auto& [name, call] : calls) {
        SCOPED_TRACE(name);
        const auto answer = answeredWithin(std::chrono::seconds(20), call);
        // The outer optional is empty when no answer came in time; the result inside it is the
        // job's own.
        ASSERT_TRUE(answer.has_value()) << "the caller was left waiting";
        ASSERT_FALSE(answer->has_value());
        EXPECT_EQ(answer->error().kind, DbError::Kind::Failed);
        EXPECT_TRUE(answer->error().message.contains(QStringLiteral("bad data")))
            << answer->error().message.toStdString();
        // Equal only if the result holds a value and that value is 0, so this also shows that the
        // worker still takes jobs.
        EXPECT_EQ(database->run(countItems), 0);
    }
    MediaItem row = item(QStringLiteral("/tv/after.mkv"));
    ASSERT_TRUE(database->run([&](DbSession& session) { return saveMediaItem(session, row); }));
    // Exactly one: the new row was kept, and none of the thrown rows came back with it.
    EXPECT_EQ(database->run(countItems), 1);
}

TEST_F(DatabaseWorkerTest, AQueryWhoseRowHandlerThrowsLeavesNoStatementRunning) {
    auto database = openCurrent();
    // Two rows, so that the throw on the first leaves one unread and the statement is still
    // partway through when the handler is left.
    for (const char* path : {"/tv/a.mkv", "/tv/b.mkv"}) {
        MediaItem row = item(QString::fromLatin1(path));
        ASSERT_TRUE(database->run([&](DbSession& session) { return saveMediaItem(session, row); }));
    }
    const auto thrown = database->run([](DbSession& session) {
        return session.query("SELECT id FROM media_items", {},
                             [](const ResultRow&) -> bool { throw std::runtime_error("bad row"); });
    });
    ASSERT_FALSE(thrown.has_value());
    EXPECT_EQ(thrown.error().kind, DbError::Kind::Failed);
    // SQLite refuses to vacuum while a statement of the connection still runs.
    const auto vacuumed = database->run([](DbSession& session) { return session.execute("VACUUM"); });
    EXPECT_TRUE(vacuumed.has_value()) << vacuumed.error().message.toStdString();
    EXPECT_EQ(database->run(countItems), 2);
}

TEST_F(DatabaseWorkerTest, AnOpenerThatThrowsFailsEveryJobAndTheThreadEndsOnShutdown) {
    // Built directly around an opener that throws, without openCurrent, so no file or key is
    // involved and TearDown has nothing to close.
    auto worker = std::make_shared<DatabaseWorker>(
        []() -> DbResult<std::unique_ptr<SqliteConnection>> { throw std::runtime_error("no disk"); });
    worker->start();
    auto database = connectToDatabaseWorker(worker);
    const auto answer =
        answeredWithin<DbResult<qint64>>(std::chrono::seconds(20), [=] { return database->run(countItems); });
    // Checked through the time limit because an opener's exception that reached no job would leave
    // the caller waiting without end.
    ASSERT_TRUE(answer.has_value()) << "the caller was left waiting";
    ASSERT_FALSE(answer->has_value());
    EXPECT_TRUE(answer->error().message.contains(QStringLiteral("no disk"))) << answer->error().message.toStdString();
    // The instance only connected to this worker and did not start it, so the test ends the thread
    // itself. wait returns true only if the thread has finished within ten seconds.
    worker->shutdown();
    EXPECT_TRUE(worker->wait(QDeadlineTimer(10000)));
}

}  // namespace
