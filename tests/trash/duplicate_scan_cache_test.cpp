// The last duplicate scan: its snapshot row, the scan that replaces it and
// the groups it reports as new.
#include "app/trash/duplicates/duplicate_scan_cache.h"
#include "app/core/settings_store.h"
#include "app/db/tables/duplicate_scan_home_move_snapshots.h"
#include "app/db/tables/library_movies.h"
#include "app/trash/duplicates/duplicate_scan.h"
#include "app/trash/duplicates/duplicates_state.h"
#include "tests/catalog/qt_printing.h"
#include "tests/catalog/test_database.h"
#include "tests/support/recorded_notifications.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace vlx {
namespace {

using namespace Qt::StringLiterals;

// The size is 1000 + id, so copies with different ids also differ in size: ids 1 and 2 give 1001
// and 1002. A round trip that mixed up two members would show in more than the path.
DuplicateGroupMember numberedCopyAt(const QString& path, qint64 id) {
    DuplicateGroupMember m;
    m.path = path;
    m.fileName = path.section(u'/', -1);
    m.kind = u"movie"_s;
    m.id = id;
    m.size = 1000 + id;
    return m;
}

// Ids follow the order of the paths and start at 1, because the size is read before the new member
// is added. They start again for each group, so only the path tells copies of two groups apart.
DuplicateGroup groupOf(const QString& key, const QStringList& paths) {
    DuplicateGroup group{DuplicateGroupType::namingDuplicate, key, {}};
    for (const QString& path : paths) group.members.push_back(numberedCopyAt(path, group.members.size() + 1));
    return group;
}

// The group must have at least one member, since front() of an empty vector is undefined. With the
// paths A, B and C the first is kept and B and C form the list of the others.
DuplicateRecommendation keepFirst(const DuplicateGroup& group) {
    return DuplicateRecommendation{
        group.members.front(), {group.members.begin() + 1, group.members.end()}, u"Highest quality score"_s};
}

// Every test gets its own temporary folder and database. The films exist only as library rows with
// made-up paths; no media file is written for them.
class DuplicateScanCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test goes on with a
        // null database after this check.
        ASSERT_TRUE(dir.isValid());
        QDir().mkpath(dir.filePath(u"appdata"_s));
        database = test::openTestDatabase(dir.filePath(u"appdata"_s));
    }
    // The database is closed while its folder still exists; the folder is removed later, when the
    // fixture's members are destroyed.
    void TearDown() override { (void)closeLibraryDatabase(database); }

    // A failed read gives an empty list but also records a failure, so it cannot pass for an empty
    // table.
    std::vector<DuplicateScanSnapshot> snapshotRows() {
        auto rows = database->run(
            [](DbSession& s) { return s.select<DuplicateScanSnapshots>("SELECT * FROM duplicate_scan_snapshots"); });
        EXPECT_TRUE(rows.has_value());
        return rows.value_or(std::vector<DuplicateScanSnapshot>{});
    }
    // Writes the payload past the cache's own encoding, which lets a test store text the cache
    // would not write itself. The group count is 0 whatever the payload holds. The ASSERT leaves
    // only this helper, not the test that called it.
    void storeRow(const QString& payload) {
        ASSERT_TRUE(database->run([&](DbSession& s) { return replaceDuplicateScanSnapshot(s, payload, 0, scanTime); }));
    }
    // All films share the year 1995, so the title alone decides which of them form a group: two
    // rows titled Alien end up under name:alien|1995.
    void addFilm(const QString& path, const QString& title) {
        LibraryMovie row;
        row.filePath = path;
        row.fileName = path.section(u'/', -1);
        row.extension = u".mkv"_s;
        row.title = title;
        row.year = u"1995"_s;
        ASSERT_TRUE(saveLibraryMovie(*database, row).has_value());
    }
    // Removes the library row by its exact path, which is how a copy vanishes between two scans.
    void removeFilm(const QString& path) {
        ASSERT_TRUE(database->run(
            [&](DbSession& s) { return s.execute("DELETE FROM library_movies WHERE file_path = ?", {path}); }));
    }

    QTemporaryDir dir;
    std::shared_ptr<LibraryDatabase> database;
    // A fixed moment, so that stored and restored times can be compared for equality.
    const QDateTime scanTime = QDateTime(QDate(2026, 3, 1), QTime(12, 30, 5));
};

TEST_F(DuplicateScanCacheTest, ASavedScanComesBackWholeInAnotherProcess) {
    const std::vector<DuplicateGroup> groups{
        groupOf(u"name:heat|1995"_s, {u"/lib/a/Heat.mkv"_s, u"/lib/b/Heat.mkv"_s}),
        groupOf(u"name:alien|1979"_s, {u"/lib/a/Alien.mkv"_s, u"/lib/b/Alien.mkv"_s})};
    DuplicateScanCache saved;
    // This copy belongs to neither group, so its time can come back only if the seen list itself
    // is saved. The 250 milliseconds would be lost if times were stored in whole seconds.
    saved.update([](LastDuplicateScan& scan) {
        scan.seen.insert(u"/lib/old.mkv"_s, QDateTime(QDate(2026, 2, 27), QTime(8, 0, 0, 250)));
    });
    // Recommendations are keyed by the position of their group. Only position 1, Alien, gets one,
    // so a restore that shifted the keys or filled in the gap at 0 would be noticed.
    saved.storeScanResult(groups, {{1, keepFirst(groups[1])}}, scanTime);
    // Persisting twice must replace the row and not add another; the single row expected below
    // depends on it.
    saved.persist(*database);
    saved.persist(*database);

    const std::vector<DuplicateScanSnapshot> rows = snapshotRows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows.front().groupCount, 2);
    EXPECT_EQ(rows.front().scannedAt, scanTime);

    // A second cache object shares no memory with the first, so whatever it knows must come from
    // the database.
    DuplicateScanCache restored;
    ASSERT_TRUE(restored.restore(*database));
    EXPECT_EQ(restored.current(), saved.current());
    EXPECT_EQ(restored.current().seen.value(u"/lib/old.mkv"_s), QDateTime(QDate(2026, 2, 27), QTime(8, 0, 0, 250)));

    // The flag is set beforehand to show that applying a cached scan fills in groups,
    // recommendations and time but leaves a running scan marked as running.
    DuplicatesState scanning;
    scanning.scanning = true;
    const DuplicatesState state = applyCachedScan(scanning, restored);
    EXPECT_EQ(state.groups, groups);
    EXPECT_EQ(state.recommendations.size(), 1u);
    EXPECT_EQ(state.recommendations.at(1).keep.path, u"/lib/a/Alien.mkv"_s);
    EXPECT_EQ(state.lastScanTime, scanTime);
    EXPECT_TRUE(state.scanning);
}

// The payloads are written out as JSON so that the stored form is pinned apart from the code that
// encodes it. Renaming a key in both encoder and decoder would still pass a round trip, but not
// this test.
TEST_F(DuplicateScanCacheTest, OnlyReadableSnapshotsOfKnownVersionsAreRestored) {
    const QString group =
        uR"({"t":"namingDuplicate","k":"name:x","e":[{"p":"/a","n":"a","m":"movie","id":1},
                              {"p":"/b","n":"b","m":"movie","id":2}]})"_s;
    // The copy to keep stands under "r" and the others under "o". The last case stores this same
    // object under two keys.
    const QString recommendation =
        uR"({"r":{"p":"/a","n":"a","m":"movie","id":1},"o":[{"p":"/b","n":"b","m":"movie","id":2}]})"_s;
    struct Case {
        const char* what;
        QString payload;
        bool restored;
        std::size_t recommendations;
    };
    // Versions 2 and 3 and a missing version are accepted, while 4 is refused because it is newer
    // than the known ones. One copy without a path rejects the whole snapshot, but a
    // recommendation under "x" is merely dropped: of "x" and "0" only the latter remains, hence a
    // count of 1.
    const Case cases[] = {
        {"version 3", uR"({"schema":"vlx-duplicate-scan","version":3,"groups":[%1]})"_s.arg(group), true, 0},
        {"version 2", uR"({"schema":"vlx-duplicate-scan","version":2,"groups":[%1]})"_s.arg(group), true, 0},
        {"no version", uR"({"schema":"vlx-duplicate-scan","groups":[%1]})"_s.arg(group), true, 0},
        {"a newer version", uR"({"schema":"vlx-duplicate-scan","version":4,"groups":[%1]})"_s.arg(group), false, 0},
        {"another schema", uR"({"schema":"other","version":3,"groups":[%1]})"_s.arg(group), false, 0},
        {"not JSON", u"{groups"_s, false, 0},
        {"a copy without path",
         uR"({"schema":"vlx-duplicate-scan","version":3,"groups":[{"t":"both","k":"k","e":[{"n":"a"}]}]})"_s, false, 0},
        {"recommendation keys that are no position",
         uR"({"schema":"vlx-duplicate-scan","version":3,"groups":[%1],"recommendations":{"x":%2,"0":%2}})"_s.arg(
             group, recommendation),
         true, 1},
    };
    // Each round replaces the stored row and starts with a new cache, so nothing restored by an
    // earlier case can leak into a later one.
    for (const Case& c : cases) {
        storeRow(c.payload);
        DuplicateScanCache cache;
        EXPECT_EQ(cache.restore(*database), c.restored) << c.what;
        EXPECT_EQ(cache.current().groups.has_value(), c.restored) << c.what;
        EXPECT_EQ(cache.current().recommendations.size(), c.recommendations) << c.what;
        // The scan time comes from the row, since no payload contains one. The payloads list no
        // seen times either, so the copies of the restored groups count as seen at the time of
        // that scan.
        if (c.restored) {
            EXPECT_EQ(cache.current().scanTime, scanTime) << c.what;
            EXPECT_EQ(cache.current().seen.value(u"/b"_s), scanTime) << c.what;
        }
    }

    // With no row there is nothing to restore, and a cache that never held a scan must not write a
    // row when persisted.
    ASSERT_TRUE(database->run([](DbSession& s) { return s.execute("DELETE FROM duplicate_scan_snapshots"); }));
    DuplicateScanCache empty;
    EXPECT_FALSE(empty.restore(*database));
    empty.persist(*database);
    EXPECT_TRUE(snapshotRows().empty());
}

// Forgetting /lib/Show takes one copy from g0 and one from g1. g0 still has two copies and stays,
// but loses its recommendation because its members changed; g1 is down to one copy and disappears;
// g2 is untouched and keeps its recommendation.
TEST_F(DuplicateScanCacheTest, RemovingARootDropsItsCopiesAndTheRecommendationsOfChangedGroups) {
    // The near misses matter here: /lib/show differs only in letter case and /lib/Shows merely
    // begins with the same text. Neither lies in the forgotten folder.
    const std::vector<DuplicateGroup> groups{
        groupOf(u"g0"_s, {u"/lib/Show/a.mkv"_s, u"/lib/show/a.mkv"_s, u"/other/a.mkv"_s}),
        groupOf(u"g1"_s, {u"/lib/Show/b.mkv"_s, u"/other/b.mkv"_s}),
        groupOf(u"g2"_s, {u"/lib/Shows/c.mkv"_s, u"/other/c.mkv"_s}),
    };
    DuplicateScanCache cache;
    cache.storeScanResult(groups, {{0, keepFirst(groups[0])}, {1, keepFirst(groups[1])}, {2, keepFirst(groups[2])}},
                          scanTime);
    cache.forgetFolder(u"/lib/Show"_s);
    const LastDuplicateScan after = cache.current();
    ASSERT_TRUE(after.groups.has_value());
    ASSERT_EQ(after.groups->size(), 2u);
    // Group key and path are joined into one list, so a single comparison checks the order of the
    // groups, their members and which copies are gone.
    QStringList kept;
    for (const DuplicateGroup& group : *after.groups)
        for (const DuplicateGroupMember& m : group.members) kept.append(group.key + u' ' + m.path);
    EXPECT_EQ(kept, (QStringList{u"g0 /lib/show/a.mkv"_s, u"g0 /other/a.mkv"_s, u"g2 /lib/Shows/c.mkv"_s,
                                 u"g2 /other/c.mkv"_s}));
    ASSERT_EQ(after.recommendations.size(), 1u);
    // g2 moved from position 2 to 1 when g1 vanished, so its recommendation must move with it.
    // Left at the old key it would point past the end of the two groups.
    EXPECT_EQ(after.recommendations.at(1).keep.path, u"/lib/Shows/c.mkv"_s);
}

TEST_F(DuplicateScanCacheTest, ScansReportGroupsWhoseCopiesWereNotSeenLately) {
    SettingsStore settings(dir.filePath(u"settings.json"_s));
    DuplicateScanCache cache;
    // The clock passed to the scan reads this variable by reference, so changing it moves the time
    // of the following scans.
    QDateTime now = scanTime;
    int recommended = 0;
    const DuplicateScanParts parts{*database, settings, cache,
                                   [&](const DuplicateGroup& group) -> std::optional<DuplicateRecommendation> {
                                       ++recommended;
                                       // Returning nothing stands for a group without a
                                       // recommendation. The scan must then leave that position
                                       // out instead of storing an empty entry.
                                       if (group.key.contains(u"alien"_s)) return std::nullopt;
                                       return keepFirst(group);
                                   },
                                   [&] { return now; }};
    // Runs one scan and gives the keys of the groups it reports as new, not of all groups found.
    // Each call also updates the cache and the seen times, so the order of the calls below is part
    // of the test.
    const auto newKeys = [&] {
        QStringList keys;
        auto fresh = runDuplicateScan(parts);
        EXPECT_TRUE(fresh.has_value());
        for (const DuplicateGroup& group : fresh.value_or(std::vector<DuplicateGroup>{})) keys.append(group.key);
        return keys;
    };

    addFilm(u"/lib/a/Heat.mkv"_s, u"Heat"_s);
    addFilm(u"/lib/b/Heat.mkv"_s, u"Heat"_s);
    addFilm(u"/lib/a/Alien.mkv"_s, u"Alien"_s);
    addFilm(u"/lib/b/Alien.mkv"_s, u"Alien"_s);
    EXPECT_EQ(newKeys(), (QStringList{u"name:alien|1995"_s, u"name:heat|1995"_s}));
    // The recommender ran once for each group, but only Heat got a result. Groups come sorted by
    // key, so Alien is at 0 and Heat at 1.
    EXPECT_EQ(recommended, 2);
    EXPECT_EQ(cache.current().recommendations.size(), 1u);
    EXPECT_EQ(cache.current().recommendations.at(1).keep.path, u"/lib/a/Heat.mkv"_s);
    EXPECT_EQ(snapshotRows().size(), 1u);

    now = now.addSecs(3600);
    EXPECT_EQ(newKeys(), QStringList{});
    addFilm(u"/lib/c/Heat.mkv"_s, u"Heat"_s);  // a copy joining a known group is no news
    EXPECT_EQ(newKeys(), QStringList{});

    // One remaining copy is no duplicate, so the Alien group vanishes here. The time at which its
    // removed copy was last seen must outlive it, or the group would count as new when the copy
    // returns.
    removeFilm(u"/lib/b/Alien.mkv"_s);
    EXPECT_EQ(newKeys(), QStringList{});
    addFilm(u"/lib/b/Alien.mkv"_s, u"Alien"_s);
    now = now.addDays(3);
    EXPECT_EQ(newKeys(), QStringList{});  // back within the week: seen lately

    removeFilm(u"/lib/b/Alien.mkv"_s);
    EXPECT_EQ(newKeys(), QStringList{});
    addFilm(u"/lib/b/Alien.mkv"_s, u"Alien"_s);
    // The returned copy was last seen eight days before, beyond the week, so Alien is news again.
    // Heat is not reported although the same time has passed, because it was still a group in the
    // previous scan.
    now = now.addDays(8);
    EXPECT_EQ(newKeys(), QStringList{u"name:alien|1995"_s});

    // A restart: the next scan starts from the saved one.
    DuplicateScanCache restarted;
    // The cache starts empty, so both groups would be reported as new if the scan did not load the
    // saved one first. No recommender is given, and the list of recommendations ends up empty even
    // though the saved scan had one for Heat.
    const DuplicateScanParts afterRestart{*database, settings, restarted, {}, [&] { return now.addSecs(60); }};
    auto fresh = runDuplicateScan(afterRestart);
    ASSERT_TRUE(fresh.has_value());
    EXPECT_TRUE(fresh->empty());
    EXPECT_TRUE(restarted.current().recommendations.empty());
}

TEST_F(DuplicateScanCacheTest, TheScheduledScanNotifiesOnlyOfNewGroups) {
    SettingsStore settings(dir.filePath(u"settings.json"_s));
    DuplicateScanCache cache;
    int refreshed = 0;
    test::RecordedNotifications notifications;
    // The first callable builds the parts for the job and the second is the refresh. The parts
    // have no recommender and no clock of their own.
    const MaintenanceJob::Body job = duplicateScanJobBody(
        [&] {
            return DuplicateScanParts{*database, settings, cache, {}};
        },
        [&] { ++refreshed; });

    // The run reports no count: the groups are the duplicates page's.
    EXPECT_EQ(job(std::stop_token()), std::nullopt);
    EXPECT_TRUE(notifications.events().empty());
    addFilm(u"/lib/a/Heat.mkv"_s, u"Heat"_s);
    addFilm(u"/lib/b/Heat.mkv"_s, u"Heat"_s);
    addFilm(u"/lib/a/Alien.mkv"_s, u"Alien"_s);
    addFilm(u"/lib/b/Alien.mkv"_s, u"Alien"_s);
    // This run finds both groups new and notifies once; the one after it finds the same two and
    // stays silent. Together with the run on the empty library that makes three refreshes but one
    // event.
    EXPECT_EQ(job(std::stop_token()), std::nullopt);
    EXPECT_EQ(job(std::stop_token()), std::nullopt);
    ASSERT_TRUE(cache.current().groups.has_value());
    EXPECT_EQ(cache.current().groups->size(), 2u);
    EXPECT_EQ(refreshed, 3);
    const auto events = notifications.events();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events.front().first, u"duplicateDetected"_s);
    // The payload is compared as text, so the names, the order of the keys and both numbers are
    // fixed. Both are 2 because no group was known before.
    EXPECT_EQ(events.front().second.dump(), R"({"duplicateGroups":2,"newSinceLastScan":2})");
}

TEST_F(DuplicateScanCacheTest, AFailedScanLeavesTheLastOneAndFailsTheJob) {
    SettingsStore settings(dir.filePath(u"settings.json"_s));
    DuplicateScanCache cache;
    const std::vector<DuplicateGroup> groups{groupOf(u"k"_s, {u"/a.mkv"_s, u"/b.mkv"_s})};
    cache.storeScanResult(groups, {}, scanTime);
    const LastDuplicateScan before = cache.current();
    // Without the table the scan cannot read the films, which is a simple way to make it fail
    // after the cache has been filled.
    ASSERT_TRUE(database->run([](DbSession& s) { return s.execute("DROP TABLE library_movies"); }));

    int refreshed = 0;
    test::RecordedNotifications notifications;
    const MaintenanceJob::Body job = duplicateScanJobBody(
        [&] {
            return DuplicateScanParts{*database, settings, cache, {}};
        },
        [&] { ++refreshed; });
    // The failure must leave the job as an exception. The refresh is not called, nothing is
    // notified, and the cache still equals the copy taken before, so the last good scan stays
    // available.
    EXPECT_THROW(job(std::stop_token()), std::runtime_error);
    EXPECT_EQ(refreshed, 0);
    EXPECT_TRUE(notifications.events().empty());
    EXPECT_EQ(cache.current(), before);
}

}  // namespace
}  // namespace vlx
