// The Duplicates page's controller over a real encrypted library and real
// files: scans fill its state, marks hide and bring back groups, and delete
// requests run one after another, each ending with its result.
#include "app/trash/duplicates/duplicates_controller.h"

#include "app/catalog/scan/scan_storage.h"
#include "app/core/clock.h"
#include "app/core/processing_center.h"
#include "app/core/settings_store.h"
#include "app/db/audit_log.h"
#include "app/db/tables/library_movies.h"
#include "app/db/tables/library_roots_ignored_files.h"
#include "app/db/tables/table_helpers.h"
#include "app/trash/duplicates/duplicate_detection.h"
#include "app/trash/duplicates/duplicate_result_texts.h"
#include "app/trash/duplicates/duplicate_scan.h"
#include "app/trash/duplicates/duplicate_scan_cache.h"
#include "app/trash/trash_listing.h"
#include "tests/catalog/qt_printing.h"
#include "tests/catalog/test_database.h"
#include "tests/support/fixtures.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <atomic>

namespace vlx {
namespace {

using namespace Qt::StringLiterals;

// Upper bound for each wait, in milliseconds. A wait ends as soon as its condition holds, so the
// full ten seconds pass just in a failing test.
constexpr int kWaitMs = 10000;

// Polls the future while the event loop of the calling thread keeps turning, so results that are
// delivered through that loop can still arrive. A blocking wait on the same thread would hold them
// back. Yields false when kWaitMs runs out.
template <class T>
bool waitFor(const QFuture<T>& future) {
    return QTest::qWaitFor([&] { return future.isFinished(); }, kWaitMs);
}

// Gives each test its own folder, database, settings, pool and scan cache. A test writes its
// films, sets the switches it needs (holdScan, failScan, rescue), calls makeController and then
// drives the controller through its futures and its state. The controller's services are built
// from these members, so they have to outlive it.
class DuplicatesControllerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp makes GoogleTest skip the test body, though TearDown still
        // runs.
        ASSERT_TRUE(dir.isValid());
        QDir().mkpath(dir.filePath(u"appdata"_s));
        database = test::openTestDatabase(dir.filePath(u"appdata"_s));
        settings = std::make_unique<SettingsStore>(dir.filePath(u"settings.json"_s));
        audit = std::make_unique<AuditLog>(*database, SystemClock::instance());
        // The number matters: the test that keeps the pool busy starts exactly two blocking tasks,
        // and with a third thread a delete could slip past them.
        pool.setMaxThreadCount(2);
        ASSERT_TRUE(database->run([this](DbSession& session) {
            LibraryRootsCompanion root;
            root.path = this->root();
            root.type = StoredRootKind::fromText(u"Movies"_s);
            return insertCompanion<LibraryRoots>(session, root);
        }));
    }
    // The order counts. The controller goes first because it works with everything else, then the
    // pool is drained because a scan pass captures this fixture and reads the database, and after
    // that the database can be closed.
    void TearDown() override {
        controller.reset();
        pool.waitForDone();
        (void)closeLibraryDatabase(database);
    }

    QString root() const { return dir.path() + u"/Films"_s; }

    // A film file with its library row; copies of one title share the hash.
    QString film(qint64 id, const QString& relativePath, const QString& title, const QByteArray& content) {
        // The hash is made up from the title and not computed from the bytes, so two rows group as
        // content duplicates just by sharing a title. "Heat" is stored as "hash-Heat", which the
        // tests later see in the group key "hash:hash-Heat".
        const QString path = test::writeFile(root(), relativePath, content);
        const auto added = database->run([&](DbSession& session) {
            return session.execute(
                "INSERT INTO library_movies (id, file_path, file_name, extension, title, year, file_size, file_hash) "
                "VALUES (?, ?, ?, 'mkv', ?, '1995', ?, ?)",
                {id, path, path.section(u'/', -1), title, qint64(content.size()), u"hash-"_s + title});
        });
        // An ASSERT cannot be used here because it needs a function that returns void. A failed
        // insert therefore marks the test as failed and still yields the path.
        EXPECT_TRUE(added.has_value());
        return path;
    }

    // Two copies of one film, "<title>.mkv" and "old/<title>.mkv", with ids
    // `firstId` and the next; yields their paths in that order.
    QStringList twoCopies(qint64 firstId, const QString& title) {
        // The title doubles as the file's content, so both copies have the same bytes and the same
        // size: four bytes for "Heat".
        const QByteArray content = title.toUtf8();
        // A braced list is evaluated from left to right, so the row with `firstId` is inserted
        // first. Ids are given explicitly, hence callers step by two: 1, 3, 5.
        return {film(firstId, title + u".mkv"_s, title, content),
                film(firstId + 1, u"old/"_s + title + u".mkv"_s, title, content)};
    }

    void makeController() { makeController(cache); }
    // Takes the cache the controller starts from, so that a test can hand in an empty one and act
    // out a restart. The scan pass below fills the fixture's own `cache` whichever one is given
    // here; the test that passes another cache asks for no scan.
    void makeController(DuplicateScanCache& lastScan) {
        // The initialiser goes by position and has to follow the order of the fields. Callbacks
        // left empty here are set by name below.
        DuplicatesControllerServices services{*database, *settings, processing, lastScan, pool, {},
                                              {},        *audit,    storage,    rescue,   {}};
        // One scan pass as the controller sees it: no value means success, a text is the error to
        // show. The count goes up before the semaphore is taken, so a test can see that a pass has
        // begun while it is still held. A forced failure returns before the database is read.
        services.scanPass = [this]() -> std::optional<QString> {
            ++scanPasses;
            if (holdScan) holdScan->acquire();
            if (failScan) return u"database is locked"_s;
            const auto scanned = runDuplicateScan(DuplicateScanParts{*database, *settings, cache, {}});
            if (!scanned) return scanned.error().message;
            return std::nullopt;
        };
        // Accepts "1234", refuses other texts and throws for "broken", which stands for a check
        // that could not be carried out. The thread flag is sticky: one call on the UI thread
        // leaves it set for the rest of the test.
        services.credentialAccepted = [this](const QString& credential) {
            checkedOnUiThread = checkedOnUiThread || QThread::currentThread() == QCoreApplication::instance()->thread();
            if (credential == u"broken"_s) throw std::runtime_error("the lock store cannot be read");
            return credential == u"1234"_s;
        };
        services.refreshStatistics = [this] { ++statisticsRefreshes; };
        controller = std::make_unique<DuplicatesController>(std::move(services));
    }

    // A timeout ends this helper but not the test that called it, which goes on with the failure
    // recorded.
    void scanAndWait() {
        const QFuture<void> done = controller->scan();
        ASSERT_TRUE(waitFor(done));
    }

    // Needs a finished scan, since the optional list of groups is read without a check. The
    // reference points into the controller's state, which a later scan can replace, so tests that
    // go on to change that state copy the group first. An unknown title throws, and GoogleTest
    // reports that as a failure.
    const DuplicateGroup& groupTitled(const QString& title) {
        for (const DuplicateGroup& group : *controller->state().groups)
            if (group.members.front().title == title) return group;
        throw std::runtime_error("no such group");
    }

    // Before any scan the list is empty, just as after a scan that found nothing. A test that must
    // tell the two apart looks at lastScanTime as well.
    QStringList groupKeys() const {
        QStringList keys;
        for (const DuplicateGroup& group : controller->state().groups.value_or(std::vector<DuplicateGroup>{}))
            keys << group.key;
        return keys;
    }

    // The second copy of a group goes, the first stays.
    static DuplicateDeleteJob deleteSecondCopy(const DuplicateGroup& group) {
        // The fields go by position: the copy to delete, its group, then the copy that is kept.
        return {group.members[1], group, group.members[0], {}};
    }

    // Asking an unfinished future for its result would block, and a finished one may hold none. In
    // both cases a default result is returned, so the test fails on its expectations and does not
    // hang.
    DuplicateDeleteResult requestAndWait(const std::vector<DuplicateDeleteJob>& jobs, const QString& credential) {
        const QFuture<DuplicateDeleteResult> result = controller->requestDelete(jobs, credential);
        EXPECT_TRUE(waitFor(result));
        return result.isFinished() && result.resultCount() > 0 ? result.result() : DuplicateDeleteResult{};
    }

    std::atomic<bool> checkedOnUiThread = false;
    QTemporaryDir dir;
    std::shared_ptr<LibraryDatabase> database;
    std::unique_ptr<SettingsStore> settings;
    std::unique_ptr<AuditLog> audit;
    ProcessingCenter processing{{}};
    KnownProblemStorageHealth storage;
    DuplicateScanCache cache;
    QThreadPool pool;
    // Atomic because the pass counts on a worker thread while the test polls from its own.
    std::atomic<int> scanPasses = 0;
    std::atomic<bool> failScan = false;
    // Null lets passes run freely; otherwise each pass takes one permit. The semaphore belongs to
    // the test and lives on its stack, so the test has to release a permit for every pass before
    // it returns.
    QSemaphore* holdScan = nullptr;
    SubtitleRescue rescue;
    int statisticsRefreshes = 0;
    // Declared last and so destroyed first, before the members it works with. TearDown already
    // resets it in the normal course.
    std::unique_ptr<DuplicatesController> controller;
};

TEST_F(DuplicatesControllerTest, AScanFillsTheStateAndAFailedOneKeepsTheGroups) {
    twoCopies(1, u"Heat"_s);
    makeController();
    EXPECT_FALSE(controller->state().lastScanTime);

    scanAndWait();
    // "hash:" is the prefix of the group key and "hash-Heat" is the hash stored by film().
    EXPECT_EQ(groupKeys(), QStringList{u"hash:hash-Heat"_s});
    EXPECT_TRUE(controller->state().lastScanTime);
    EXPECT_FALSE(controller->state().scanning);

    // From here on the pass returns an error without scanning. The earlier groups have to survive
    // it, with the error reported beside them.
    failScan = true;
    scanAndWait();
    EXPECT_EQ(groupKeys(), QStringList{u"hash:hash-Heat"_s});
    EXPECT_EQ(controller->state().scanError, u"database is locked"_s);
    EXPECT_FALSE(controller->state().scanning);
}

TEST_F(DuplicatesControllerTest, ScansAskedForDuringAScanMakeOneMorePass) {
    twoCopies(1, u"Heat"_s);
    QSemaphore hold;
    holdScan = &hold;
    makeController();

    const QFuture<void> first = controller->scan();
    // Waiting for the count makes sure the first pass is really under way, so the next two
    // requests arrive during it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return scanPasses == 1; }, kWaitMs));
    EXPECT_TRUE(controller->state().scanning);
    const QFuture<void> second = controller->scan();
    const QFuture<void> third = controller->scan();
    // One permit for the running pass and one for the single follow-up that both later requests
    // share. A third pass would raise the count past 2 and block for want of a permit.
    hold.release(2);
    ASSERT_TRUE(waitFor(first));
    // These need no wait of their own: the first future finishes after the extra pass too, and by
    // then the other two are done.
    EXPECT_TRUE(second.isFinished());
    EXPECT_TRUE(third.isFinished());
    EXPECT_EQ(scanPasses, 2);
    EXPECT_FALSE(controller->state().scanning);
}

TEST_F(DuplicatesControllerTest, RefusedRequestsStartNothing) {
    const QStringList copies = twoCopies(1, u"Heat"_s);
    const QString& kept = copies[0];
    const QString& copy = copies[1];
    makeController();
    scanAndWait();
    const DuplicateDeleteJob job = deleteSecondCopy(groupTitled(u"Heat"_s));

    struct Case {
        const char* name;
        QString credential;
        bool wrong;
        bool checkFailed;
        QString error;
    };
    // The two refusals are kept apart: a wrong PIN sets wrongCredential, while a check that throws
    // sets credentialCheckFailed and passes on the text of the exception.
    const std::vector<Case> cases{
        {"wrong PIN", u"0000"_s, true, false, u""_s},
        {"check that fails", u"broken"_s, false, true, u"the lock store cannot be read"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const DuplicateDeleteResult result = requestAndWait({job}, c.credential);
        EXPECT_EQ(result.wrongCredential, c.wrong);
        EXPECT_EQ(result.credentialCheckFailed, c.checkFailed);
        EXPECT_EQ(result.error.value_or(QString()), c.error);
        EXPECT_EQ(result.removed(), 0);
    }
    // An empty list with the right PIN is no error. It ends at once with neither flag set and
    // creates no processing job.
    const DuplicateDeleteResult none = requestAndWait({}, u"1234"_s);
    EXPECT_FALSE(none.wrongCredential || none.alreadyRunning);
    EXPECT_TRUE(QFile::exists(kept));
    EXPECT_TRUE(QFile::exists(copy));
    EXPECT_TRUE(processing.jobs().empty());
    EXPECT_FALSE(controller->state().deleting);
    // Hashing the entry and reading the secure store never hold up the window.
    EXPECT_FALSE(checkedOnUiThread);
}

TEST_F(DuplicatesControllerTest, ADeleteTrashesTheCopyThenRescans) {
    const QStringList copies = twoCopies(1, u"Heat"_s);
    const QString& kept = copies[0];
    const QString& copy = copies[1];
    makeController();
    scanAndWait();
    // Taken before the delete because the controller starts the next scan by itself; a higher
    // count later proves that the rescan has happened.
    const int passesBefore = scanPasses;

    const DuplicateDeleteResult result = requestAndWait({deleteSecondCopy(groupTitled(u"Heat"_s))}, u"1234"_s);
    EXPECT_EQ(result.trashed, 1);
    EXPECT_EQ(duplicateResultNotice(result).title, u"Moved 1 duplicate to the trash"_s);
    EXPECT_TRUE(QFile::exists(kept));
    EXPECT_FALSE(QFile::exists(copy));
    // The copy was moved and not erased: the trash under the library root lists one entry.
    EXPECT_EQ(listTrash({root()}).size(), 1u);
    EXPECT_EQ(statisticsRefreshes, 1);

    // The rescan after the run finds no group any more.
    ASSERT_TRUE(QTest::qWaitFor([&] { return scanPasses > passesBefore && !controller->state().scanning; }, kWaitMs));
    EXPECT_TRUE(groupKeys().isEmpty());
    const DuplicatesState& state = controller->state();
    EXPECT_FALSE(state.deleting);
    EXPECT_TRUE(state.busyTexts.isEmpty());
    EXPECT_EQ(state.waiting, 0);
    ASSERT_EQ(processing.jobs().size(), 1u);
    // Processing jobs of delete runs are numbered from 1 for each controller in these tests, so
    // the first run has the suffix "-1".
    EXPECT_EQ(processing.jobs().front().id, u"duplicate_delete-1"_s);
}

TEST_F(DuplicatesControllerTest, CopiesAlreadyBeingDeletedAreNotAskedForTwice) {
    // On Linux "Heat.mkv" and "heat.mkv" are two files: neither stands for the other.
    twoCopies(1, u"Heat"_s);
    // Same title, hence the same hash, so this file joins the Heat group as its third member. It
    // takes id 3, which is why Ronin starts at 4.
    film(3, u"old/heat.mkv"_s, u"Heat"_s, "Heat");
    twoCopies(4, u"Ronin"_s);
    makeController();
    scanAndWait();
    const DuplicateGroup heat = groupTitled(u"Heat"_s);
    const DuplicateGroup ronin = groupTitled(u"Ronin"_s);
    // Fatal on purpose, because indices up to 2 are read right after it.
    ASSERT_EQ(heat.members.size(), 3u);
    const DuplicateDeleteJob heatCopy{heat.members[1], heat, heat.members[0], {}};
    const DuplicateDeleteJob heatOtherCase{heat.members[2], heat, heat.members[0], {}};
    const DuplicateDeleteJob roninCopy = deleteSecondCopy(ronin);

    // Both pool threads busy: the first run is taken off the queue but waits.
    QSemaphore blocker;
    // The credential checks below still finish while both threads are held, so they cannot be
    // depending on a free thread of this pool.
    for (int i = 0; i < 2; ++i) pool.start([&blocker] { blocker.acquire(); });
    // The same copy twice in one request counts once, as the total of 1 trashed file shows at the
    // end.
    const QFuture<DuplicateDeleteResult> first = controller->requestDelete({heatCopy, heatCopy}, u"1234"_s);
    // Asks just for a copy that the first run already holds, so nothing is left to do and the
    // answer is alreadyRunning.
    const QFuture<DuplicateDeleteResult> again = controller->requestDelete({heatCopy}, u"1234"_s);
    ASSERT_TRUE(waitFor(again));
    EXPECT_TRUE(again.result().alreadyRunning);
    // The PIN is checked before anything else.
    const QFuture<DuplicateDeleteResult> wrongPin = controller->requestDelete({heatCopy}, u"0000"_s);
    ASSERT_TRUE(waitFor(wrongPin));
    EXPECT_TRUE(wrongPin.result().wrongCredential);
    EXPECT_FALSE(wrongPin.result().alreadyRunning);

    // Three copies are asked for, but heatCopy already belongs to the first run. The other two are
    // queued, which gives the title "Deleting 2 duplicates" and a waiting count of 2.
    const QFuture<DuplicateDeleteResult> second =
        controller->requestDelete({heatCopy, heatOtherCase, roninCopy}, u"1234"_s);
    // Queued once its credential check, off the UI thread, has passed.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return processing.findProcessingJob(u"duplicate_delete-2"_s).has_value(); }, kWaitMs));
    EXPECT_FALSE(second.isFinished());
    const std::optional<ProcessingJob> queued = processing.findProcessingJob(u"duplicate_delete-2"_s);
    ASSERT_TRUE(queued);
    EXPECT_EQ(queued->state, ProcessingState::Queued);
    EXPECT_EQ(queued->title, u"Deleting 2 duplicates"_s);
    const DuplicatesState& waiting = controller->state();
    EXPECT_TRUE(waiting.deleting);
    EXPECT_EQ(waiting.waiting, 2);
    // The first run has no thread yet and so reports no step of its own, which leaves the waiting
    // text on the Heat group.
    EXPECT_EQ(waiting.busyTexts.value(heat.key), u"Waiting to delete"_s);
    EXPECT_EQ(waiting.busyTexts.value(ronin.key), u"Waiting to delete"_s);

    blocker.release(2);
    ASSERT_TRUE(waitFor(second));
    // Runs go one after another, so once the second has ended the first must have ended too.
    ASSERT_TRUE(first.isFinished());
    EXPECT_EQ(first.result().trashed, 1);
    EXPECT_EQ(second.result().trashed, 2);
    EXPECT_TRUE(QFile::exists(heat.members[0].path));
    EXPECT_FALSE(QFile::exists(heat.members[1].path));
    EXPECT_FALSE(QFile::exists(heat.members[2].path));
    EXPECT_FALSE(QFile::exists(ronin.members[1].path));
    EXPECT_FALSE(controller->state().deleting);
}

TEST_F(DuplicatesControllerTest, BusyTextsFollowTheRunningStepAndTheWaitingGroups) {
    twoCopies(1, u"Heat"_s);
    twoCopies(3, u"Ronin"_s);
    twoCopies(5, u"Solaris"_s);
    // Saving the subtitle of the first copy waits until the test lets it go.
    QSemaphore saving;
    // Tells the test that saving has begun, while `saving` keeps it from ending. Between the two
    // signals the state stands still and can be examined.
    QSemaphore started;
    // Set before makeController, which passes it on to the controller. It refers to semaphores on
    // this test's stack, so the run has to be over before the test returns. It writes no file and
    // just reports one saved track for each one it is given.
    rescue = [&](const QString&, const QString& besideFile, const TrackInventory& tracks) {
        started.release();
        saving.acquire();
        std::vector<SubtitleRescueOutcome> outcomes;
        for (const MediaTrack& track : tracks) outcomes.push_back({track, besideFile + u".en.srt"_s, {}});
        return outcomes;
    };
    makeController();
    scanAndWait();
    const DuplicateGroup heat = groupTitled(u"Heat"_s);
    const DuplicateGroup ronin = groupTitled(u"Ronin"_s);
    const DuplicateGroup solaris = groupTitled(u"Solaris"_s);
    DuplicateDeleteJob withSubtitle = deleteSecondCopy(heat);
    MediaTrack english;
    english.kind = u"subtitle"_s;
    english.language = u"en"_s;
    // A track to save is what makes the run go through `rescue` before the copy is trashed.
    withSubtitle.tracksToSave = {english};

    const QFuture<DuplicateDeleteResult> first = controller->requestDelete({withSubtitle}, u"1234"_s);
    ASSERT_TRUE(QTest::qWaitFor([&] { return started.tryAcquire(); }, kWaitMs));
    const QFuture<DuplicateDeleteResult> second =
        controller->requestDelete({deleteSecondCopy(ronin), deleteSecondCopy(solaris)}, u"1234"_s);
    // The second request waits once its credential check has passed.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            // Both conditions are needed: the step text comes from the first run and the count of
            // 2 from the second request, and either may show up first.
            return controller->state().busyTexts.value(heat.key).startsWith(u"Copying"_s) &&
                   controller->state().waiting == 2;
        },
        kWaitMs));
    const DuplicatesState& state = controller->state();
    EXPECT_EQ(state.busyTexts.value(heat.key), u"Copying 1 subtitle track out of Heat.mkv"_s);
    EXPECT_EQ(state.busyTexts.value(ronin.key), u"Waiting to delete"_s);
    EXPECT_EQ(state.busyTexts.value(solaris.key), u"Waiting to delete"_s);
    EXPECT_EQ(state.waiting, 2);
    // Total and done describe the running request alone. Its single copy is still in progress, so
    // they are 1 and 0, and the two queued copies appear just in `waiting`.
    EXPECT_EQ(state.total, 1);
    EXPECT_EQ(state.done, 0);
    EXPECT_EQ(state.currentName, u"Heat.mkv"_s);
    EXPECT_TRUE(state.deleting);

    // One permit is enough, as the jobs of the second request carry no tracks.
    saving.release();
    ASSERT_TRUE(waitFor(second));
    EXPECT_EQ(first.result().subtitlesSaved, 1);
    EXPECT_EQ(first.result().trashed, 1);
    EXPECT_EQ(second.result().trashed, 2);
    EXPECT_FALSE(controller->state().deleting);
    EXPECT_TRUE(controller->state().busyTexts.isEmpty());
}

TEST_F(DuplicatesControllerTest, MarkingHidesAGroupAndUnmarkingPutsItBackInPlace) {
    twoCopies(1, u"Heat"_s);
    twoCopies(3, u"Ronin"_s);
    makeController();
    scanAndWait();
    const QStringList scanned = groupKeys();
    ASSERT_EQ(scanned.size(), 2);
    // A copy, because marking takes this very group out of the list.
    const DuplicateGroup first = controller->state().groups->front();

    ASSERT_TRUE(controller->markIntentional(first));
    // Marking again succeeds and leaves a single entry in the settings.
    ASSERT_TRUE(controller->markIntentional(first));
    EXPECT_EQ(loadDuplicateAcks(*settings), QSet<QString>{first.key});
    EXPECT_EQ(groupKeys(), scanned.mid(1));

    // A key that was not marked is accepted as well and changes nothing.
    ASSERT_TRUE(controller->unmarkIntentional(u"name:never"_s));
    EXPECT_EQ(groupKeys(), scanned.mid(1));
    ASSERT_TRUE(controller->unmarkIntentional(first.key));
    EXPECT_TRUE(loadDuplicateAcks(*settings).isEmpty());
    // The group returns to its old position without another scan, so the whole order is compared
    // and not just the set of keys.
    EXPECT_EQ(groupKeys(), scanned);
}

TEST_F(DuplicatesControllerTest, AHiddenGroupStaysHiddenInTheSavedScanThatANewControllerLoads) {
    twoCopies(1, u"Heat"_s);
    twoCopies(3, u"Ronin"_s);
    makeController();
    scanAndWait();
    const QStringList scanned = groupKeys();
    ASSERT_TRUE(controller->markIntentional(controller->state().groups->front()));
    controller.reset();  // waits for the save of the scan without the hidden group

    // Empty, so the groups below can come only from what the first controller saved.
    DuplicateScanCache afterRestart;
    makeController(afterRestart);
    // Loading the saved scan begins with the controller itself, without any call from the test.
    EXPECT_TRUE(controller->state().loading);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !controller->state().loading; }, kWaitMs));
    EXPECT_EQ(groupKeys(), scanned.mid(1));
    EXPECT_TRUE(controller->state().lastScanTime);
}

TEST_F(DuplicatesControllerTest, SubtitleLanguagesBesideKeptCopiesAreReadOffTheUiThread) {
    const QStringList copies = twoCopies(1, u"Heat"_s);
    const QString& kept = copies[0];
    const QString& copy = copies[1];
    test::writeFile(root(), u"Heat.en.srt"_s, "1");
    makeController();
    scanAndWait();
    // A copy, so the track lists set below stay out of the controller's state.
    DuplicateGroup group = groupTitled(u"Heat"_s);
    for (DuplicateGroupMember& member : group.members) member.tracksJson = encodeTrackInventory({});

    // Each pair names the copy to delete and then its keeper. The answer is keyed by the keeper's
    // path: "Heat.en.srt" beside "Heat.mkv" gives "en".
    const auto languages = controller->sidecarLanguagesBesideKeepers({{group.members[1], group.members[0]}});
    ASSERT_TRUE(waitFor(languages));
    EXPECT_EQ(languages.result(), (std::map<QString, QStringList>{{kept, QStringList{u"en"_s}}}));
    EXPECT_EQ(group.members[1].path, copy);
}

}  // namespace
}  // namespace vlx
