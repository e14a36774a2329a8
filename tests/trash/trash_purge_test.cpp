// Purging expired trash and emptying the trash over real folders: which
// folders go, what they count, links that must never lead a removal
// elsewhere, and removals that fail part-way.
#include "app/core/settings_store.h"
#include "app/db/tables/library_roots_ignored_files.h"
#include "app/db/tables/table_helpers.h"
#include "app/trash/trash_listing.h"
#include "app/trash/trash_settings.h"
#include "tests/catalog/test_database.h"
#include "tests/platform/file_ops_fake_calls.h"
#include "tests/support/fixtures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "tests/catalog/qt_printing.h"

#include <gtest/gtest.h>

namespace vlx {
namespace {

using namespace Qt::StringLiterals;

// Refuses to remove the file named "stuck.mkv", as a busy or protected file would.
std::optional<int> refuseStuckFile(const QByteArray& name, int) {
    // The comparison is with the bare entry name, since this hook is given a name rather than a
    // path. A returned errno makes the call fail with it; no value lets the removal go ahead, so
    // other files in the same run still disappear.
    return name == "stuck.mkv" ? std::optional<int>(EBUSY) : std::nullopt;
}

// Refuses to remove any file named "stuck.mkv" by its path, as the single deletes do.
std::optional<int> refuseStuckPath(const QByteArray& path) {
    // The leading slash ties the match to the whole file name: "/x/stuck.mkv" is refused,
    // "/x/unstuck.mkv" is not.
    return path.endsWith("/stuck.mkv") ? std::optional<int>(EBUSY) : std::nullopt;
}

// Everything lives under one temporary folder. The library root and its trash are only path
// strings here; a test brings them into being by writing files below them, and hands the roots to
// the purge itself instead of storing them in the database.
class TrashPurgeTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        QDir().mkpath(dir.filePath(u"appdata"_s));
        // The database sits beside the library root, not in it, so no removal under test can reach
        // its files.
        database = test::openTestDatabase(dir.filePath(u"appdata"_s));
    }
    // Closing here comes before the members are destroyed, so the database is shut while its
    // folder still exists.
    void TearDown() override { (void)closeLibraryDatabase(database); }

    QString root() const { return dir.path() + u"/TV"_s; }
    QString trash() const { return root() + u"/.vlx-trash"_s; }
    // A trashed file and its sidecar.
    void trashed(const QString& folder, const QString& name) {
        // The counts expected below take such a pair as one file: the sidecar goes with its video
        // but is not counted.
        test::writeFile(folder, name, "video");
        test::writeFile(folder, name + u".meta.json"_s, "{}");
    }
    bool exists(const QString& relative) const { return QFileInfo::exists(root() + u'/' + relative); }

    QTemporaryDir dir;
    std::shared_ptr<LibraryDatabase> database;
};

// The clock is passed in, which fixes the limit: 2024-03-08 00:00:01 less 7 days is 2024-03-01
// 00:00:01. A folder stands for midnight of its date, so 2024-03-01 is one second past the limit
// and goes, while 2024-03-02 stays.
TEST_F(TrashPurgeTest, OnlyDateFoldersAsOldAsTheRetentionGoAndTheirFilesAreCounted) {
    for (const char* folder : {"2024-01-01", "2024-02-30", "2024-03-01", "2024-03-02", "notes", "misc-2024"}) {
        trashed(trash() + u'/' + QString::fromLatin1(folder), u"a.mkv"_s);
    }
    // A second video in one folder tells a count of files from a count of folders: four files go,
    // but three folders.
    trashed(trash() + u"/2024-01-01"_s, u"b.mkv"_s);
    // A file lying directly in the trash belongs to no date folder, so a purge has no age for it
    // and leaves it.
    test::writeFile(trash(), u"a.mkv"_s, "loose");

    const TrashPurgeResult result =
        purgeTrashOlderThan(*database, {root()}, 7, QDateTime(QDate(2024, 3, 8), QTime(0, 0, 1)));

    EXPECT_EQ(result.filesRemoved, 4);  // two in 2024-01-01, one each in 2024-02-30 (March 1st) and 2024-03-01
    EXPECT_TRUE(result.failedFolders.isEmpty());
    EXPECT_TRUE(result.listingError.isEmpty());
    // Rows for removed folders name the folder itself, so an emptied folder left standing would
    // fail. Rows for kept ones name the file inside, so a folder that lost its content would fail
    // too.
    const struct {
        const char* path;
        bool kept;
    } expected[] = {
        {".vlx-trash/2024-01-01", false}, {".vlx-trash/2024-02-30", false},
        {".vlx-trash/2024-03-01", false}, {".vlx-trash/2024-03-02/a.mkv", true},
        {".vlx-trash/notes/a.mkv", true}, {".vlx-trash/misc-2024/a.mkv", true},
        {".vlx-trash/a.mkv", true},
    };
    for (const auto& e : expected) EXPECT_EQ(exists(QString::fromLatin1(e.path)), e.kept) << e.path;
}

// Digits in the right pattern are enough, and values past the end of a month or year roll over:
// February 2024 has 29 days, so the 30th reads as March 1st, and month 13 of 2023 is January 2024.
// A missing zero or trailing text gives no date.
TEST_F(TrashPurgeTest, DateFolderNamesReadAsCalendarDates) {
    const struct {
        const char* name;
        std::optional<QDate> date;
    } cases[] = {
        {"2024-03-05", QDate(2024, 3, 5)}, {"2024-02-30", QDate(2024, 3, 1)}, {"2023-13-01", QDate(2024, 1, 1)},
        {"2024-3-05", std::nullopt},       {"2024-03-05x", std::nullopt},     {"misc-2024", std::nullopt},
    };
    for (const auto& c : cases) {
        const auto date = trashFolderDate(QString::fromLatin1(c.name));
        EXPECT_EQ(date.has_value(), c.date.has_value()) << c.name;
        if (date && c.date) {
            EXPECT_EQ(*date, QDateTime(*c.date, QTime(0, 0))) << c.name;
        }
    }
}

// A ".vlx-trash" or a date folder that is a link leads somewhere that is not
// the trash: nothing there is ever removed.
TEST_F(TrashPurgeTest, LinksNeverLeadAPurgeOrAnEmptyingElsewhere) {
    const QString elsewhere = dir.path() + u"/elsewhere"_s;
    // The date in this path is long expired, so a purge that followed the linked trash folder
    // would find a folder to remove and lose the canary.
    test::writeFile(elsewhere, u"2020-01-01/canary.mkv"_s, "canary");
    test::writeFile(elsewhere, u"canary.txt"_s, "canary");
    const QString linkedRoot = dir.path() + u"/Linked"_s;
    QDir().mkpath(linkedRoot);
    ASSERT_TRUE(QFile::link(elsewhere, linkedRoot + u"/.vlx-trash"_s));
    QDir().mkpath(trash());
    // The second trap is one level deeper: the trash is real, but an entry with an expired date
    // name is a link.
    ASSERT_TRUE(QFile::link(elsewhere + u"/2020-01-01"_s, trash() + u"/2020-01-02"_s));

    const TrashPurgeResult purged =
        purgeTrashOlderThan(*database, {linkedRoot, root()}, 7, QDateTime::currentDateTime());
    const TrashEmptyResult emptied = emptyTrash(*database, {linkedRoot, root()});

    EXPECT_EQ(purged.filesRemoved, 0);
    EXPECT_EQ(emptied.filesRemoved, 0);
    // The link inside the real trash is itself taken away, without counting as a file, while what
    // it points to stays. A linked trash folder, checked last, is left in place.
    EXPECT_FALSE(QFileInfo(trash() + u"/2020-01-02"_s).isSymLink());
    EXPECT_EQ(test::readFile(elsewhere + u"/2020-01-01/canary.mkv"_s), "canary");
    EXPECT_EQ(test::readFile(elsewhere + u"/canary.txt"_s), "canary");
    EXPECT_TRUE(QFileInfo(linkedRoot + u"/.vlx-trash"_s).isSymLink());
}

// Four roots name two trashes: one is repeated with a trailing slash, the other word for word. The
// count is a.mkv, b.mkv, loose.mkv and c.mkv. Unlike a purge, emptying ignores dates, so the
// "notes" folder goes as well.
TEST_F(TrashPurgeTest, EmptyingClearsEachTrashOnceAndKeepsTheTrashFolders) {
    const QString anime = root() + u"/Anime"_s;
    trashed(trash() + u"/2024-03-05"_s, u"a.mkv"_s);
    trashed(trash() + u"/2024-03-06"_s, u"b.mkv"_s);
    test::writeFile(trash(), u"notes/loose.mkv"_s, "loose");
    trashed(anime + u"/.vlx-trash/2024-03-05"_s, u"c.mkv"_s);
    test::writeFile(root(), u"Show/kept.mkv"_s, "kept");

    const TrashEmptyResult result = emptyTrash(*database, {root(), anime, root() + u"/"_s, anime});

    EXPECT_EQ(result.filesRemoved, 4);
    EXPECT_TRUE(result.failedFolders.isEmpty());
    // Hidden entries must be asked for, or a leftover whose name starts with a dot would go
    // unnoticed.
    EXPECT_TRUE(QDir(trash()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
    EXPECT_TRUE(QDir(anime + u"/.vlx-trash"_s).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
    EXPECT_EQ(test::readFile(root() + u"/Show/kept.mkv"_s), "kept");
}

// A removal that fails part-way names the folder and keeps counting what did go.
TEST_F(TrashPurgeTest, AFolderThatCannotBeRemovedIsReportedAndTheRestGoes) {
    trashed(trash() + u"/2024-01-01"_s, u"stuck.mkv"_s);
    trashed(trash() + u"/2024-01-02"_s, u"a.mkv"_s);
    // Declared before the guard that installs it, so it is destroyed after the guard has gone.
    test::ScriptedFileCalls calls;
    // Both hooks are set so that the file stays stuck whether it is removed by name within an open
    // folder or by its full path.
    calls.onUnlinkAt = refuseStuckFile;
    calls.onUnlink = refuseStuckPath;
    const ScopedFileSystemCalls installed(calls);

    test::LogCapture log;
    const TrashPurgeResult purged =
        purgeTrashOlderThan(*database, {root()}, 7, QDateTime(QDate(2024, 3, 1), QTime(0, 0)));

    // Only a.mkv counts; the stuck file's folder is expired too, but that file never went.
    EXPECT_EQ(purged.filesRemoved, 1);
    EXPECT_EQ(purged.failedFolders, QStringList{trash() + u"/2024-01-01"_s});
    EXPECT_TRUE(log.contains(u"TrashService: purge failed for "_s + trash() + u"/2024-01-01: "_s));
    EXPECT_TRUE(exists(u".vlx-trash/2024-01-01/stuck.mkv"_s));
    EXPECT_FALSE(exists(u".vlx-trash/2024-01-02"_s));

    const TrashEmptyResult emptied = emptyTrash(*database, {root()});
    // Emptying reports the trash folder as a whole, where the purge named the single date folder.
    EXPECT_EQ(emptied.failedFolders, QStringList{trash()});
    EXPECT_TRUE(log.contains(u"TrashService: empty failed for "_s + trash() + u": "_s));
    EXPECT_TRUE(exists(u".vlx-trash/2024-01-01/stuck.mkv"_s));
}

// The job is given no list of roots, so the library root has to be stored in the database for its
// trash to be found.
class TrashCleanupJobTest : public TrashPurgeTest {
protected:
    void SetUp() override {
        TrashPurgeTest::SetUp();
        settings = std::make_unique<SettingsStore>(dir.filePath(u"settings.json"_s));
        ASSERT_TRUE(database->run([this](DbSession& session) {
            LibraryRootsCompanion row;
            row.path = root();
            row.type = StoredRootKind::fromText(u"TV"_s);
            return insertCompanion<LibraryRoots>(session, row);
        }));
    }
    std::unique_ptr<SettingsStore> settings;
};

TEST_F(TrashCleanupJobTest, TheDailyJobPurgesByTheSettingsOnlyWhileTheTrashIsOn) {
    // The job takes no clock, so the folder names are worked out from the real date.
    const QString today = QDate::currentDate().toString(u"yyyy-MM-dd"_s);
    const QString tenDaysAgo = QDate::currentDate().addDays(-10).toString(u"yyyy-MM-dd"_s);
    trashed(trash() + u'/' + today, u"new.mkv"_s);
    trashed(trash() + u'/' + tenDaysAgo, u"old.mkv"_s);
    // One body serves all three runs below, which shows that the settings are read at each run and
    // not when the job is made.
    const MaintenanceJob::Body body =
        trashCleanupJobBody([this]() -> LibraryDatabase& { return *database; }, *settings);

    ASSERT_TRUE(setTrashEnabled(*settings, false));
    EXPECT_EQ(body({}), std::nullopt) << "the run reports no count";
    EXPECT_TRUE(exists(u".vlx-trash/"_s + tenDaysAgo + u"/old.mkv"_s));

    ASSERT_TRUE(setTrashEnabled(*settings, true));
    ASSERT_TRUE(setTrashRetentionDays(*settings, 14));
    body({});
    EXPECT_TRUE(exists(u".vlx-trash/"_s + tenDaysAgo + u"/old.mkv"_s));

    // A stored retention below what the settings allow purges as the shortest one.
    ASSERT_TRUE(settings->setInt(u"trash_retention_days"_s, 0));
    // Capturing starts just before the last run, so the message cannot come from an earlier one.
    test::LogCapture log;
    body({});
    EXPECT_TRUE(log.contains(u"Trash cleanup: purged 1 expired file(s)"_s));
    EXPECT_FALSE(exists(u".vlx-trash/"_s + tenDaysAgo));
    // This tells the shortest retention from a retention of 0, under which today's folder, dated
    // midnight, would already be expired.
    EXPECT_TRUE(exists(u".vlx-trash/"_s + today + u"/new.mkv"_s));
}

TEST_F(TrashCleanupJobTest, AFolderLeftBehindFailsTheRunWithItsName) {
    trashed(trash() + u"/2020-01-01"_s, u"stuck.mkv"_s);
    test::ScriptedFileCalls calls;
    calls.onUnlinkAt = refuseStuckFile;
    calls.onUnlink = refuseStuckPath;
    const ScopedFileSystemCalls installed(calls);
    const MaintenanceJob::Body body =
        trashCleanupJobBody([this]() -> LibraryDatabase& { return *database; }, *settings);

    try {
        body({});
        // This failure does not end the test, so the check after the block still runs.
        ADD_FAILURE() << "the run did not fail";
    } catch (const std::runtime_error& error) {
        EXPECT_NE(QString::fromUtf8(error.what()).indexOf(trash() + u"/2020-01-01"_s), -1) << error.what();
    }
    EXPECT_TRUE(exists(u".vlx-trash/2020-01-01/stuck.mkv"_s));
}

}  // namespace
}  // namespace vlx
