/*
 * Runs the library root service against a real database and scanner: adding a root, removing it
 * with or without its rows, changing its kind, and counting what a move into Home would take. Most
 * tests write rows directly and compare the tables, the returned counts and the audit log after
 * the call, while those about scans put files on disk and wait for the scan the service started.
 * The queue that makes operations on one root take turns is tested by itself with threads. Stored
 * root paths may be spelled loosely, whereas library rows carry canonical paths, so many
 * expectations turn on that difference.
 */
#include "app/catalog/roots/root_overlap.h"
#include "app/catalog/scan/file_kinds.h"
#include "app/core/json.h"
#include "app/db/tables/duplicate_scan_home_move_snapshots.h"
#include "app/db/tables/track_record_audit_log.h"
#include "tests/catalog/qt_printing.h"
#include "tests/catalog/roots_fixture.h"

#include <nlohmann/json.hpp>

#include <QDir>

#include <atomic>
#include <future>

namespace vlx::test {
namespace {

using test::pathsOf;

// The helpers write rows without creating the files they name, so removal and kind changes can be
// tested without a scan.
class RootServiceTest : public RootsTest {
protected:
    // The id is read from the row after the save, which therefore has to fill it in. A match
    // source is set only when one is given; "user" marks a match made by hand, which the Home
    // moves treat differently.
    qint64 putEpisode(const QString& path, const QString& matchSource = {}) {
        LibraryEpisode row;
        row.filePath = path;
        row.fileName = lastSegmentOfPath(path);
        row.extension = QStringLiteral(".mkv");
        if (!matchSource.isEmpty()) row.matchSource = matchSource;
        EXPECT_TRUE(saveLibraryEpisode(*database, row).has_value());
        return row.id;
    }
    qint64 putMovie(const QString& path, const QString& title) {
        LibraryMovie row;
        row.filePath = path;
        row.fileName = lastSegmentOfPath(path);
        row.extension = QStringLiteral(".mkv");
        row.title = title;
        EXPECT_TRUE(saveLibraryMovie(*database, row).has_value());
        return row.id;
    }
    void putMediaItem(const QString& path) {
        LibraryMediaItem row;
        row.filePath = path;
        row.fileName = lastSegmentOfPath(path);
        row.extension = QStringLiteral(".jpg");
        row.mediaType = QStringLiteral("Image");
        EXPECT_TRUE(saveLibraryMediaItem(*database, row).has_value());
    }
    // Entries come back oldest first, so tests can index them in the order of their calls. A
    // failed query is reported here and gives an empty list, which the callers' size assertions
    // then stop on.
    std::vector<AuditLogEntry> audits(const QString& operation) {
        auto rows = database->run([&](DbSession& session) {
            return session.select<AuditLogEntries>("SELECT * FROM audit_log_entries WHERE operation = ? ORDER BY id",
                                                   {operation});
        });
        EXPECT_TRUE(rows.has_value());
        return rows ? *rows : std::vector<AuditLogEntry>{};
    }
};

TEST_F(RootServiceTest, AddingRefusesOverlapsAndScansTheNewRoot) {
    put(QStringLiteral("TV/Show/Season 01/Show.S01E01.mkv"));
    put(QStringLiteral("TV/Show/Season 01/Show.S01E02.mkv"));
    // The doubled and trailing slashes are deliberate: the path must be stored as typed, yet be
    // recognised as the same folder as its tidy spelling.
    const QString typed = library() + QStringLiteral("//TV/");

    auto added = service->addLibraryRoot(typed, RootKind::Tv);
    ASSERT_TRUE(added.has_value());
    // The outer result says whether the database work succeeded, the inner optional holds a
    // refusal message. Empty inside a value therefore means that the root was added.
    EXPECT_FALSE(added->has_value());
    const auto firstScan = service->awaitRunningScanFor(library() + QStringLiteral("/TV"));
    ASSERT_TRUE(firstScan.has_value());
    ASSERT_TRUE(finishes(*firstScan));
    EXPECT_EQ(firstScan->result().status, RootScanStatus::ran);
    EXPECT_EQ(firstScan->result().found, 2);
    EXPECT_EQ(episodes().size(), 2u);
    // The guard is given the tidy path, while the table row checked next keeps the typed one.
    EXPECT_TRUE(scanner->services().guard.allowedFolders().contains(library() + QStringLiteral("/TV")));
    EXPECT_EQ(count("SELECT COUNT(*) FROM library_roots WHERE path = ?", {typed}), 1);

    LogCapture log;
    EXPECT_EQ(service->addLibraryRoot(library() + QStringLiteral("/TV"), RootKind::Tv).value(),
              QStringLiteral("That folder is already a library root."));
    // The message names the existing root in its stored spelling, hence the typed path and not the
    // tidy one.
    EXPECT_EQ(
        service->addLibraryRoot(library() + QStringLiteral("/TV/Show"), RootKind::Tv)->value_or(QString()),
        rootOverlapMessage({RootOverlap::insideExisting, typed}));
    EXPECT_EQ(service->addLibraryRoot(library(), RootKind::Mixed)->value_or(QString()),
              rootOverlapMessage({RootOverlap::containsExisting, typed}));
    EXPECT_TRUE(log.contains(QStringLiteral("addLibraryRoot: refused \"") + library() + QStringLiteral("\" \u2014 ")));
    // A system folder is refused before it is kept, since every scan of it would be.
    EXPECT_TRUE(service->addLibraryRoot(QStringLiteral("/dev/shm"), RootKind::Mixed)
                    ->value_or(QString())
                    .contains(QStringLiteral("system's own folders")));
    EXPECT_EQ(count("SELECT COUNT(*) FROM library_roots WHERE path = '/dev/shm'"), 0);
    // A folder that is not there yet stays a root although its first scan is refused.
    EXPECT_FALSE(service->addLibraryRoot(library() + QStringLiteral("/tv"), RootKind::Tv)->has_value());
    const auto refusedScan = service->awaitRunningScanFor(library() + QStringLiteral("/tv"));
    // The refused scan can be over before it is asked for, and then there is no handle to wait on.
    if (refusedScan) {
        ASSERT_TRUE(finishes(*refusedScan));
        EXPECT_EQ(refusedScan->result().status, RootScanStatus::refused);
    }
    // "TV" and "tv" are two roots here, as overlap is judged with case in mind. The three
    // overlapping folders and the system folder added no row.
    EXPECT_EQ(count("SELECT COUNT(*) FROM library_roots"), 2);
}

TEST_F(RootServiceTest, CleanRemovalDeletesOnlyRowsUnderTheCanonicalFolder) {
    const QString base = canonicalLibraryPath(library());
    // The stored path has a "/./" and a trailing slash, so comparing it as text with the rows'
    // canonical paths would find nothing to delete.
    const LibraryRoot root = addRoot(library() + QStringLiteral("/./TV_1/"), QStringLiteral("TV"));
    const QString under = base + QStringLiteral("/TV_1/Show/e1.mkv");
    putEpisode(under);
    putMovie(base + QStringLiteral("/TV_1/Film/f.mkv"), QStringLiteral("F"));
    putMediaItem(base + QStringLiteral("/TV_1/Photos/p.jpg"));
    // Near misses that must survive: "TVx1" would match if the underscore acted as a LIKE
    // wildcard, "tv_1" if case were ignored, "TV_12" if the prefix were compared without its
    // closing slash, and "TV_1" is the folder's own path rather than something below it.
    for (const char* kept : {"/TVx1/Show/e1.mkv", "/tv_1/Show/e1.mkv", "/TV_12/Show/e1.mkv", "/TV_1"}) {
        putEpisode(base + QString::fromLatin1(kept));
    }
    exec("INSERT INTO indexed_files (file_path, file_name, extension) VALUES (?, 'e1.mkv', '.mkv')", {under});
    exec("INSERT INTO ignored_files (file_path) VALUES (?)", {under});
    exec("INSERT INTO ignored_files (file_path) VALUES (?)", {base + QStringLiteral("/TVx1/Show/e1.mkv")});
    // This attempt belongs to a path that no episode row has, and it lies outside the root. The
    // removal is expected to clear it as well.
    exec("INSERT INTO identify_attempts (kind, item_key, attempted_at) VALUES ('episode', '/elsewhere/x.mkv', 1)");

    auto removed = service->removeLibraryRoot(root.id, true);
    ASSERT_TRUE(removed.has_value()) << removed.error().message.toStdString();
    // One episode, one movie and one media item. The indexed and ignored file rows go too, but are
    // not part of the count.
    EXPECT_EQ(*removed, 3);
    EXPECT_EQ(pathsOf(episodes()),
              (QStringList{base + QStringLiteral("/TV_1"), base + QStringLiteral("/TV_12/Show/e1.mkv"),
                           base + QStringLiteral("/TVx1/Show/e1.mkv"), base + QStringLiteral("/tv_1/Show/e1.mkv")}));
    EXPECT_TRUE(movies().empty());
    EXPECT_TRUE(mediaItems().empty());
    EXPECT_EQ(count("SELECT COUNT(*) FROM indexed_files"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM ignored_files"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM identify_attempts"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM library_roots"), 0);
    const auto entries = audits(QStringLiteral("library_delete"));
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].targetPath, root.path);
    EXPECT_EQ(Json::parse(entries[0].details->toStdString()), (Json{{"type", "TV"}, {"itemsRemoved", 3}}));
}

TEST_F(RootServiceTest, KeepingRowsRemovesOnlyTheRoot) {
    const LibraryRoot root = addRoot(library(), QStringLiteral("Movie"));
    putMovie(canonicalLibraryPath(library()) + QStringLiteral("/Heat/Heat.mkv"), QStringLiteral("Heat"));
    // The fallback of -1 keeps a failed call from looking like a removal of zero rows.
    EXPECT_EQ(service->removeLibraryRoot(root.id, false).value_or(-1), 0);
    EXPECT_EQ(movies().size(), 1u);
    EXPECT_EQ(count("SELECT COUNT(*) FROM library_roots"), 0);
    // The root is gone by now: a second removal deletes nothing and records a null kind.
    EXPECT_EQ(service->removeLibraryRoot(root.id, true).value_or(-1), 0);
    // The rows stay even though deletion was asked for, because without the root's row there is no
    // path to delete under.
    EXPECT_EQ(movies().size(), 1u);
    const auto entries = audits(QStringLiteral("library_delete"));
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_FALSE(entries[1].targetPath.has_value());
    EXPECT_TRUE(Json::parse(entries[1].details->toStdString())["type"].is_null());
}

// Four films move into Home, each leaving a snapshot, and the change back has to account for all
// four: two are put back, one was matched by hand in between and one has left the library.
TEST_F(RootServiceTest, KindChangeIntoHomeAndBackPutsSnapshotsBack) {
    const QString base = canonicalLibraryPath(library());
    const LibraryRoot root = addRoot(library(), QStringLiteral("Movie"));
    const QString heat = base + QStringLiteral("/Heat/Heat.mkv");
    const QString alien = base + QStringLiteral("/Alien/Alien.mkv");
    const QString gone = base + QStringLiteral("/Gone/Gone.mkv");
    const QString mine = base + QStringLiteral("/Mine/Mine.mkv");
    const qint64 heatId = putMovie(heat, QStringLiteral("Heat"));
    putMovie(alien, QStringLiteral("Alien"));
    putMovie(gone, QStringLiteral("Gone"));
    putMovie(mine, QStringLiteral("Mine"));

    // Setting the kind a root already has changes nothing and returns the default result.
    EXPECT_EQ(service->updateLibraryRootType(root.id, RootKind::Movie).value(), RootKindChangeResult{});
    const auto intoHome = service->updateLibraryRootType(root.id, RootKind::Home);
    ASSERT_TRUE(intoHome.has_value()) << intoHome.error().message.toStdString();
    EXPECT_TRUE(intoHome->changed);
    EXPECT_EQ(intoHome->moviesMovedToHome, 4);
    // The move into Home rewrites rows only, so no scan is needed, while the way back starts one.
    EXPECT_FALSE(intoHome->rescanStarted);
    EXPECT_TRUE(movies().empty());
    EXPECT_EQ(mediaItems().size(), 4u);

    // Meanwhile: the user matches one file by hand, one Home item goes, and
    // another film takes the id that Heat had.
    putEpisode(mine, QStringLiteral("user"));
    exec("DELETE FROM library_media_items WHERE file_path = ?", {gone});
    exec(
        "INSERT INTO library_movies (id, file_path, file_name, extension) VALUES (?, '/elsewhere/x.mkv', 'x.mkv', "
        "'.mkv')",
        {heatId});

    const auto outOfHome = service->updateLibraryRootType(root.id, RootKind::Movie);
    ASSERT_TRUE(outOfHome.has_value()) << outOfHome.error().message.toStdString();
    // Heat and Alien return. Mine is skipped since the user's own match outranks the snapshot, and
    // Gone because its Home item no longer exists.
    EXPECT_EQ(outOfHome->moviesPutBack, 2);
    EXPECT_EQ(outOfHome->episodesPutBack, 0);
    EXPECT_TRUE(outOfHome->rescanStarted);
    const auto restored = movies();
    EXPECT_EQ(pathsOf(restored), (QStringList{QStringLiteral("/elsewhere/x.mkv"), alien, heat}));
    for (const LibraryMovie& movie : restored) {
        if (movie.filePath == heat) {
            // Heat's former id now belongs to another film, so the row gets a new one rather than
            // overwriting that film. Its title still comes from the snapshot.
            EXPECT_NE(movie.id, heatId);
            EXPECT_EQ(movie.title, QStringLiteral("Heat"));
        }
    }
    // The file matched by hand keeps its Home item, as its snapshot was not applied.
    EXPECT_EQ(pathsOf(mediaItems()), QStringList{mine});
    // Snapshots that were passed over are used up too, so a later change cannot bring them back.
    EXPECT_EQ(count("SELECT COUNT(*) FROM home_move_snapshots"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM library_roots WHERE type = 'Movie'"), 1);
    const auto entries = audits(QStringLiteral("restore_root_from_home"));
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(Json::parse(entries[0].details->toStdString()),
              (Json{{"episodes", 0}, {"movies", 2}, {"keptUserMatch", 1}, {"noLongerInLibrary", 1}}));

    // The rescan may have ended already. If not, it is waited for, so that it does not run on into
    // the teardown.
    const auto rescan = service->awaitRunningScanFor(library());
    if (rescan) {
        EXPECT_TRUE(finishes(*rescan));
    }
}

// Needs a real file, since here the rescan does the work: the same video is first filed as an
// episode and then, under the new kind, as a movie.
TEST_F(RootServiceTest, KindChangeBetweenTvAndMoviesFilesTheVideosAgain) {
    put(QStringLiteral("Library/Heat (1995)/Heat.1995.mkv"));
    const QString folder = library() + QStringLiteral("/Library");
    ASSERT_TRUE(service->addLibraryRoot(folder, RootKind::Tv).has_value());
    const auto firstScan = service->awaitRunningScanFor(folder);
    ASSERT_TRUE(firstScan && finishes(*firstScan));
    ASSERT_EQ(episodes().size(), 1u);
    // The helper reads a single integer, which is the id itself because the table holds just one
    // root.
    const qint64 rootId = count("SELECT id FROM library_roots");

    const auto changed = service->updateLibraryRootType(rootId, RootKind::Movie);
    ASSERT_TRUE(changed.has_value()) << changed.error().message.toStdString();
    EXPECT_TRUE(changed->rescanStarted);
    const auto rescan = service->awaitRunningScanFor(folder);
    ASSERT_TRUE(rescan && finishes(*rescan));
    // The old episode row must be gone as well, or the file would be listed under both kinds.
    EXPECT_TRUE(episodes().empty());
    EXPECT_EQ(pathsOf(movies()), QStringList{canonicalLibraryPath(folder) + QStringLiteral("/Heat (1995)/Heat.1995.mkv")});
}

TEST(RootOperationQueue, OperationsOfOneRootRunInTurn) {
    RootOperationQueue queue;
    std::promise<void> release;
    std::promise<void> firstRunning;
    std::atomic<bool> secondRan{false};
    std::thread first([&] {
        queue.runExclusiveForRoot(7, [&] {
            firstRunning.set_value();
            // The time limit lets a broken test fail instead of hanging. The check after it runs
            // while this operation still holds root 7, so it proves that the second one has not
            // begun.
            release.get_future().wait_for(std::chrono::seconds(10));
            EXPECT_FALSE(secondRan.load());
            return 0;
        });
    });
    // Waits until the first operation is inside the queue. Without this the second could enter
    // first and the order would be left to chance.
    ASSERT_EQ(firstRunning.get_future().wait_for(std::chrono::seconds(10)), std::future_status::ready);
    std::thread second([&] { queue.runExclusiveForRoot(7, [&] { secondRan = true; }); });
    // Another root is not held up: this runs to its end while 7 is blocked, and the operation's
    // return value is passed through.
    EXPECT_EQ(queue.runExclusiveForRoot(8, [] { return 42; }), 42);
    EXPECT_TRUE(queue.hasPending(7));

    std::stop_source stop;
    stop.request_stop();
    // With stop already requested the wait returns at once, although root 7 is still busy. If it
    // ignored the token, it would sit here until the first operation gave up after ten seconds.
    queue.waitForRootOperations(7, stop.get_token());
    auto waiter = std::async(std::launch::async, [&] { queue.waitForRootOperations(7); });
    // Without a stop token the wait lasts as long as the operation does, and a short timeout is
    // enough to show that it is still blocked.
    EXPECT_EQ(waiter.wait_for(std::chrono::milliseconds(50)), std::future_status::timeout);

    release.set_value();
    EXPECT_EQ(waiter.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    first.join();
    second.join();
    EXPECT_TRUE(secondRan.load());
    EXPECT_FALSE(queue.hasPending(7));
    // An exception reaches the caller, and the root must be free again afterwards; otherwise later
    // operations on it would wait for one that has already ended.
    EXPECT_THROW(queue.runExclusiveForRoot(7, []() -> int { throw std::runtime_error("x"); }), std::runtime_error);
    EXPECT_FALSE(queue.hasPending(7));
}

}  // namespace
}  // namespace vlx::test

namespace vlx::test {
namespace {

// Only two of the five rows count: Heat as a movie and the episode in Extras. "Mine" was matched
// by hand, "Films2" merely starts with the same name, and "films" differs in case.
TEST_F(RootServiceTest, HomeMoveCountLeavesOutUserMatchesAndOtherFolders) {
    const QString base = canonicalLibraryPath(library());
    const LibraryRoot root = addRoot(library() + QStringLiteral("/Films"), QStringLiteral("Movie"));
    putMovie(base + QStringLiteral("/Films/Heat/Heat.mkv"), QStringLiteral("Heat"));
    putEpisode(base + QStringLiteral("/Films/Extras/Show.S01E01.mkv"));
    putEpisode(base + QStringLiteral("/Films/Mine.mkv"), QStringLiteral("user"));
    putMovie(base + QStringLiteral("/Films2/Alien/Alien.mkv"), QStringLiteral("Alien"));
    putMovie(base + QStringLiteral("/films/Other.mkv"), QStringLiteral("Other"));

    EXPECT_EQ(service->countHomeMoveCandidates(root.id).value(), (HomeMoveCount{1, 1}));
    // An unknown root gives a count of zero, not an error.
    EXPECT_EQ(service->countHomeMoveCandidates(root.id + 100).value(), HomeMoveCount{});
    // The count is what the change into Home then moves.
    const auto moved = service->updateLibraryRootType(root.id, RootKind::Home);
    ASSERT_TRUE(moved.has_value());
    EXPECT_EQ(moved->moviesMovedToHome, 1);
    EXPECT_EQ(moved->episodesMovedToHome, 1);
}

}  // namespace
}  // namespace vlx::test
