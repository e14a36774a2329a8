// The daily hash and file-date backfills and the duplicate-path clean-up over
// a real encrypted library and real files: which rows get a hash or times, the
// size filled only where it was empty, rows in an unreachable folder left
// alone, which copies of a path go, and the once-a-day guard with a manual
// clock.
#include "app/browse/missing/library_backfills.h"
#include "app/catalog/scan/scan_storage.h"
#include "app/core/file_hash.h"
#include "app/core/settings_store.h"
#include "tests/catalog/library_database_fixture.h"
#include "tests/support/fixtures.h"

#include <QFileInfo>

namespace vlx::test {
namespace {

using namespace Qt::StringLiterals;

// Runs the hash backfill, the date backfill and the duplicate clean-up on rows written with plain
// SQL, then reads the cells back. One LibraryBackfills object serves a whole test, so its daily
// guard carries over from call to call and only the manual clock or the force argument gets past
// it. The two callbacks given to it count statistics refreshes and open busy holds, which shows
// whether a refresh came while the library was busy. Folders listed in storage count as
// unreachable even though their files can be read.
class LibraryBackfillsTest : public LibraryDatabaseFixture {
protected:
    void SetUp() override {
        // The base fixture has to run first, because the services below are built from its folder
        // and database.
        LibraryDatabaseFixture::SetUp();
        settings = std::make_unique<SettingsStore>(dir.filePath(u"settings.json"_s));
        backfills = std::make_unique<LibraryBackfills>(
            LibraryBackfills::Services{*database, *settings, clock, storage,
                                       [this] {
                                           ++statsRefreshes;
                                           // Overwritten at each refresh, so it tells about the
                                           // latest one only.
                                           refreshedWhileBusy = busyHolds > 0;
                                       },
                                       [this] {
                                           ++busyHolds;
                                           // A shared_ptr with a null pointer and a deleter still
                                           // calls the deleter when its last owner lets go. The
                                           // count therefore goes up when the hold is taken and
                                           // down when it is released, also when an exception
                                           // unwinds the stack.
                                           return std::shared_ptr<void>(nullptr, [this](void*) { --busyHolds; });
                                       }});
    }
    void TearDown() override {
        // Dropped before the base fixture tears down, since it was built from that fixture's
        // database.
        backfills.reset();
        LibraryDatabaseFixture::TearDown();
    }

    // hash, size and created go into the statement as SQL text, so a string value must bring its
    // own quotes: 'kept' with quotes, but NULL or 999 without. The path and the file name are
    // quoted by the statement itself.
    void row(const char* table, qint64 id, const QString& path, const QString& hash, const QString& size,
             const QString& created = u"NULL"_s) {
        exec(
            u"INSERT INTO %1 (id, file_path, file_name, extension, file_hash, file_size, file_created_at) "
            u"VALUES (%2, '%3', '%4', 'mkv', %5, %6, %7)"_s.arg(QString::fromLatin1(table))
                .arg(id)
                .arg(path, QFileInfo(path).fileName(), hash, size, created)
                .toUtf8());
    }
    // Two layers are checked: the query may fail, or find no row. A NULL cell is neither; it comes
    // back as an empty SqlValue, which the tests compare with SqlValue{}. Table and column are
    // joined into the text because SQL cannot bind names, while the id is bound.
    SqlValue cell(const char* table, qint64 id, const char* column) {
        auto value = database->run([&](DbSession& session) {
            return session.queryValue(QByteArray("SELECT ") + column + " FROM " + table + " WHERE id = ?", {id});
        });
        EXPECT_TRUE(value && *value);
        return value && *value ? **value : SqlValue{};
    }

    ManualClock clock;
    KnownProblemStorageHealth storage;
    std::unique_ptr<SettingsStore> settings;
    std::unique_ptr<LibraryBackfills> backfills;
    int statsRefreshes = 0;
    int busyHolds = 0;
    bool refreshedWhileBusy = false;
};

TEST_F(LibraryBackfillsTest, HashesRowsWithoutAHashOrWithAnErrorMarkerOnlyWhereTheFileCanBeReached) {
    const QString media = dir.filePath(u"media"_s);
    const QString asleep = dir.filePath(u"share"_s);
    // The file D.mkv really exists under this folder, so only the reported problem can keep its
    // row from being hashed.
    storage.setProblems({{asleep, u"Network share not responding"_s, u"Wake it."_s}});
    const QString a = writeFile(media, u"A.mkv"_s, "first video");
    const QString b = writeFile(media, u"B.mkv"_s, "second video");
    const QString c = writeFile(media, u"C.mkv"_s, "third video");
    const QString d = writeFile(asleep, u"D.mkv"_s, "on the share");
    row("library_episodes", 1, a, u"NULL"_s, u"NULL"_s);
    row("library_episodes", 2, media + u"/Gone.mkv"_s, u"''"_s, u"NULL"_s);
    // Holds a size that differs from the real 12 bytes of "second video", which shows that a size
    // already stored is not replaced.
    row("library_movies", 1, b, u"'hash_error_1700000000000'"_s, u"999"_s);
    row("library_movies", 2, c, u"'kept'"_s, u"NULL"_s);
    row("library_movies", 3, d, u"NULL"_s, u"NULL"_s);

    // Only A and B count. Gone has no file, C already has a hash, and D lies in the unreachable
    // folder.
    EXPECT_EQ(backfills->maybeBackfillFileHashes(), 2);

    struct Expect {
        const char* table;
        qint64 id;
        SqlValue hash;
        SqlValue size;
    };
    const Expect expected[] = {
        {"library_episodes", 1, computeFileHash(a), qint64{11}},  // size filled where it was empty
        {"library_episodes", 2, u""_s, SqlValue{}},               // file gone: nothing stamped
        {"library_movies", 1, computeFileHash(b), qint64{999}},   // error marker replaced, size kept
        {"library_movies", 2, u"kept"_s, SqlValue{}},             // a proper hash is not touched
        {"library_movies", 3, SqlValue{}, SqlValue{}},            // unreachable folder: left for later
    };
    for (const Expect& e : expected) {
        // Names the table and id in a failure, since all rows share the two checks below.
        SCOPED_TRACE(std::string(e.table) + " " + std::to_string(e.id));
        EXPECT_EQ(cell(e.table, e.id, "file_hash"), e.hash);
        EXPECT_EQ(cell(e.table, e.id, "file_size"), e.size);
    }
}

TEST_F(LibraryBackfillsTest, HashBackfillRunsOnceADay) {
    const QString a = writeFile(dir.filePath(u"media"_s), u"A.mkv"_s, "video");
    row("library_episodes", 1, a, u"NULL"_s, u"5"_s);
    EXPECT_EQ(backfills->maybeBackfillFileHashes(), 1);
    // Takes the hash away again so that the row needs work; a result of 0 can then come only from
    // the daily guard.
    exec("UPDATE library_episodes SET file_hash = NULL");
    clock.advance(std::chrono::hours(23));
    EXPECT_EQ(backfills->maybeBackfillFileHashes(), 0);
    // Together with the 23 hours before, this makes exactly 24, and that is already enough for a
    // new run.
    clock.advance(std::chrono::hours(1));
    EXPECT_EQ(backfills->maybeBackfillFileHashes(), 1);
}

TEST_F(LibraryBackfillsTest, DateBackfillFillsTheFileTimesAndForceRunsAgainTheSameDay) {
    const QString media = dir.filePath(u"media"_s);
    const QString asleep = dir.filePath(u"share"_s);
    storage.setProblems({{asleep, u"Network share not responding"_s, u"Wake it."_s}});
    const QString a = writeFile(media, u"A.mkv"_s, "video");
    const QString d = writeFile(asleep, u"D.mkv"_s, "video");
    row("library_episodes", 1, a, u"NULL"_s, u"NULL"_s);
    row("library_movies", 1, media + u"/Gone.mkv"_s, u"NULL"_s, u"NULL"_s);
    row("library_movies", 2, d, u"NULL"_s, u"NULL"_s);
    // Already has a creation time, so the run must leave its 1000 as it is.
    row("library_movies", 3, writeFile(media, u"Dated.mkv"_s, "video"), u"NULL"_s, u"NULL"_s, u"1000"_s);
    // A file system that keeps no creation time leaves the row for later.
    const QFileInfo info(a);
    // Not each file system reports a creation time, so the expected numbers below depend on what
    // this one gives for A.mkv.
    const bool keepsBirthTime = info.birthTime().isValid();

    LogCapture log;
    EXPECT_EQ(backfills->backfillFileDates(), keepsBirthTime ? 1 : 0);
    if (keepsBirthTime) {
        // Both times are stored as whole seconds since the epoch, and one row filled means one
        // statistics refresh.
        EXPECT_EQ(cell("library_episodes", 1, "file_created_at"), SqlValue{info.birthTime().toSecsSinceEpoch()});
        EXPECT_EQ(cell("library_episodes", 1, "file_modified_at"), SqlValue{info.lastModified().toSecsSinceEpoch()});
        EXPECT_EQ(statsRefreshes, 1);
    } else {
        EXPECT_EQ(cell("library_episodes", 1, "file_created_at"), SqlValue{});
    }
    EXPECT_EQ(cell("library_movies", 1, "file_created_at"), SqlValue{});
    EXPECT_EQ(cell("library_movies", 2, "file_created_at"), SqlValue{});
    EXPECT_EQ(cell("library_movies", 3, "file_created_at"), SqlValue{qint64{1000}});

    // The same day, so the guard ends this call before it logs anything; the count of log lines at
    // the end relies on that.
    EXPECT_EQ(backfills->backfillFileDates(), 0);
    // Leaves only the film rows: one without a file, one unreachable and one already dated. The
    // forced run therefore has nothing to fill, whether or not creation times are kept.
    exec("DELETE FROM library_episodes");
    EXPECT_EQ(backfills->backfillFileDates(true), 0);
    // Tells a skipped run from one that found nothing. With creation times the first run updated
    // one row, so only the forced run logs 0 items; without them both the first and the forced run
    // do.
    EXPECT_EQ(log.lines().filter(u"backfillFileDates: updated 0 items"_s).size(), keepsBirthTime ? 1 : 2);
}

// The library reads busy while the dates are filled, and no longer once the
// run ends, also when it fails.
TEST_F(LibraryBackfillsTest, TheLibraryIsBusyWhileTheDateBackfillRuns) {
    const QString a = writeFile(dir.filePath(u"media"_s), u"A.mkv"_s, "video");
    // Without a creation time the row would stay unfilled, so the run could not return the 1
    // expected below.
    if (!QFileInfo(a).birthTime().isValid()) GTEST_SKIP() << "this file system keeps no creation time";
    row("library_episodes", 1, a, u"NULL"_s, u"NULL"_s);
    EXPECT_EQ(backfills->backfillFileDates(), 1);
    // Set inside the refresh callback, so true means the refresh came before the hold was
    // released.
    EXPECT_TRUE(refreshedWhileBusy);
    EXPECT_EQ(busyHolds, 0);

    // Makes the next run fail on a missing table. The run has to be forced, or the daily guard
    // would return 0 before reaching it.
    exec("DROP TABLE library_movies");
    EXPECT_THROW(backfills->backfillFileDates(true), std::runtime_error);
    EXPECT_EQ(busyHolds, 0);
}

TEST_F(LibraryBackfillsTest, DuplicatePathCleanupKeepsOneRowPerPathInEachTableOnceADay) {
    // A library whose unique path indexes could not be made at open.
    exec("DROP INDEX idx_library_episodes_file_path_unique");
    // With the unique indexes in place, the second insert of an equal path would be refused.
    exec("DROP INDEX idx_library_movies_file_path_unique");
    // Only the path, the time added and the match status vary, as these decide which copy stays;
    // the file name is the same for all rows.
    const auto add = [&](const char* table, qint64 id, const char* path, qint64 addedAt, const char* status) {
        exec(u"INSERT INTO %1 (id, file_path, file_name, extension, added_at, match_status) "
             u"VALUES (%2, '%3', 'x.mkv', 'mkv', %4, '%5')"_s.arg(QString::fromLatin1(table))
                 .arg(id)
                 .arg(QString::fromLatin1(path))
                 .arg(addedAt)
                 .arg(QString::fromLatin1(status))
                 .toUtf8());
    };
    add("library_episodes", 1, "/tv/a.mkv", 100, "Unknown");
    add("library_episodes", 2, "/tv/a.mkv", 300, "Unknown");  // the newest copy stays
    add("library_episodes", 3, "/tv/a.mkv", 200, "Unknown");
    add("library_episodes", 4, "/tv/b.mkv", 100, "Unknown");
    add("library_movies", 1, "/films/c.mkv", 100, "Matched");  // a matched copy beats a newer one
    add("library_movies", 2, "/films/c.mkv", 500, "Unknown");
    // The same path in the other table is no copy.
    add("library_movies", 3, "/tv/b.mkv", 100, "Unknown");
    const auto ids = [&](const char* table) {
        std::vector<qint64> kept;
        auto read = database->run([&](DbSession& session) {
            // The comma expression stores the id and then returns true from the row callback in a
            // single statement.
            return session.query(QByteArray("SELECT id FROM ") + table + " ORDER BY id", {},
                                 [&](const ResultRow& r) { return kept.push_back(r.integer(0)), true; });
        });
        EXPECT_TRUE(read);
        return kept;
    };

    LogCapture log;
    // The three rows removed are episodes 1 and 3, which are older than episode 2, and film 2,
    // which loses to the matched film 1 although it was added later.
    EXPECT_EQ(backfills->dedupeDuplicatePaths(), 3);
    EXPECT_EQ(ids("library_episodes"), (std::vector<qint64>{2, 4}));
    EXPECT_EQ(ids("library_movies"), (std::vector<qint64>{1, 3}));
    EXPECT_EQ(log.lines().filter(u"dedupeDuplicatePaths: removed 3 stale rows"_s).size(), 1);
    EXPECT_EQ(statsRefreshes, 1);

    // A newer copy of the path that episode 4 holds. It stays beside it while the guard is closed,
    // and replaces it once 24 hours have passed.
    add("library_episodes", 5, "/tv/b.mkv", 900, "Unknown");
    clock.advance(std::chrono::hours(23));
    EXPECT_EQ(backfills->dedupeDuplicatePaths(), 0);
    EXPECT_EQ(ids("library_episodes"), (std::vector<qint64>{2, 4, 5}));
    clock.advance(std::chrono::hours(1));
    EXPECT_EQ(backfills->dedupeDuplicatePaths(), 1);
    EXPECT_EQ(ids("library_episodes"), (std::vector<qint64>{2, 5}));
    // One refresh for each run that removed rows; the skipped call in between added none.
    EXPECT_EQ(statsRefreshes, 2);
}

}  // namespace
}  // namespace vlx::test
