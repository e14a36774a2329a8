// The automatic clean-up of `_originals` folders, the removal of emptied
// folders and the subtitle trash texts, over real files in a temporary
// library and a real encrypted database.
#include "app/trash/originals/library_cleanup_service.h"
#include "app/catalog/scan/scan_file_system.h"
#include "app/core/settings_store.h"
#include "app/db/library_database.h"
#include "app/db/tables/library_roots_ignored_files.h"
#include "app/db/tables/preserved_originals.h"
#include "app/trash/trash_settings.h"
#include "tests/catalog/test_database.h"
#include "tests/support/fixtures.h"

#include "tests/catalog/qt_printing.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <set>

#include <sys/stat.h>

namespace vlx {
namespace {

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

// Exercises LibraryCleanupService through one fixture that owns the database, the settings file, a
// clock moved by hand and a disk whose failures a test can choose. A typical test puts files under
// the root, optionally registers preserved copies, moves the clock forward so the files count as
// old, and calls the service. It then compares what is left on disk, in the trash, in the rows, in
// the settings and in the notices. Clock, disk and settings are shared with the service, so a
// change made between two calls counts for the second. The order matters: files come first, then
// the clock, then dates taken from it.
constexpr std::chrono::hours kDay{24};

// The machine's folders, except those a test says cannot be listed.
class FoldersThatFail final : public ScanFileSystem {
public:
    Result<std::vector<FsEntry>> listFolder(const QString& folder) const override {
        // The match is on the exact path text, so a folder inside a failing one still lists when
        // asked for by its own path. The path leads the message, and a later test looks for the
        // words after it.
        if (failing.count(folder)) return tl::make_unexpected(folder + u": Permission denied"_s);
        return localFileSystem().listFolder(folder);
    }
    std::optional<FileFacts> fileFacts(const QString& path) const override { return localFileSystem().fileFacts(path); }
    bool isFolder(const QString& path) const override { return localFileSystem().isFolder(path); }
    bool exists(const QString& path) const override { return localFileSystem().exists(path); }

    // Can be changed after the service is built: the service was given the address of this object,
    // so the next listing sees the new set.
    std::set<QString> failing;
};

class LibraryCleanupTest : public ::testing::Test {
protected:
    // The database, the settings and the first root must be in place before the service is built,
    // since its constructor takes the first two by dereferencing their pointers.
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(QDir().mkpath(dir.filePath(u"appdata"_s)));
        database = test::openTestDatabase(dir.filePath(u"appdata"_s));
        settings = std::make_unique<SettingsStore>(dir.filePath(u"settings.json"_s));
        root = dir.filePath(u"library"_s);
        ASSERT_TRUE(QDir().mkpath(root));
        addRoot(root);
        service = std::make_unique<LibraryCleanupService>(
            *database, *settings,
            [this](const nlohmann::ordered_json& details) {
                // An error text wins over a summary, and either is joined to the title as "title |
                // text", so a test can compare a whole notice as one string.
                const std::string text = details.contains("error") ? details["error"] : details["summary"];
                notices << QString::fromStdString(details["title"].get<std::string>() + " | " + text);
            },
            clock, &disk);
    }
    void TearDown() override {
        // The service goes before the database is closed, because it was built on that database.
        service.reset();
        (void)closeLibraryDatabase(database);
    }

    // Saves the row and leaves the disk alone, so a test can register a root whose folder does not
    // exist. An ASSERT failing in here ends this helper, not the test that called it.
    void addRoot(const QString& path) {
        LibraryRoot row;
        row.path = path;
        row.type = StoredRootKind::fromText(u"Media"_s);
        ASSERT_TRUE(saveLibraryRoot(*database, row).has_value());
    }
    QString put(const QString& relative) { return test::writeFile(root, relative, "video"); }
    // Files made now are 40 days old by the test's clock.
    void fortyDaysOn() { clock.advance(40 * kDay); }
    // Sets the switch and the number of days together. The number is stored as given, so a test
    // can also switch the clean-up on with 0 days.
    void switchOn(int days) {
        settings->setBool(u"cleanup_originals_retention_enabled"_s, true);
        settings->setInt(u"cleanup_originals_retention_days"_s, days);
    }
    // Describes a copy that already lies at `path`; no file is made or moved. The id is read after
    // the save, and tests use it to tell whether the row has survived.
    qint64 registerCopy(const QString& path, const QDateTime& createdAt, std::optional<QDateTime> retentionUntil,
                        bool keep) {
        PreservedOriginal row;
        row.sourceFeature = u"transcoder"_s;
        // The original is placed directly under the library root, whatever folder the copy is in;
        // the tests here do not look at it.
        row.originalPath = root + u"/"_s + QFileInfo(path).fileName();
        row.preservedPath = path;
        row.createdAt = createdAt;
        row.retentionUntil = retentionUntil;
        row.userMarkedKeep = keep;
        EXPECT_TRUE(registerPreservedOriginal(*database, row).has_value());
        return row.id;
    }
    // Returns a set, so comparisons do not depend on the order in which the rows are read.
    std::set<qint64> rowIds() {
        auto rows = database->run([](DbSession& session) { return allPreservedOriginals(session); });
        EXPECT_TRUE(rows.has_value());
        std::set<qint64> ids;
        if (rows)
            for (const PreservedOriginal& row : *rows) ids.insert(row.id);
        return ids;
    }
    // The names of the files in the library's trash, sidecars left out.
    QStringList trashed() const {
        QStringList names;
        // A trash folder that does not exist yields no entries, so the list is empty before the
        // first move. Hidden files are included so that none is missed.
        QDirIterator it(root + u"/.vlx-trash"_s, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString name = QFileInfo(it.next()).fileName();
            if (!name.endsWith(u".meta.json"_s)) names << name;
        }
        // Sorted because a folder walk has no promised order; expected lists must therefore be
        // written in sorted order too.
        names.sort();
        return names;
    }
    // exists() follows a link and is false when the target has gone. The second test makes a
    // dangling link count as present, so a link cannot vanish unnoticed behind a missing target.
    static bool present(const QString& path) { return QFileInfo(path).exists() || QFileInfo(path).isSymLink(); }
    // For runs expected to go through without trouble: an error or a single listed failure fails
    // the test. An error gives -1, which no expected count can equal.
    int cleanUp(int days) {
        CleanupFailures failures;
        const auto removed = service->cleanupExpiredOriginals(days, failures);
        EXPECT_TRUE(removed.has_value()) << (removed ? "" : removed.error().toStdString());
        EXPECT_TRUE(failures.isEmpty()) << failures.join(u"; "_s).toStdString();
        return removed.value_or(-1);
    }

    QTemporaryDir dir;
    // Starts at the real time because the files get their times from the machine. Moving this
    // clock forward is what makes a file just written look old.
    test::ManualClock clock{QDateTime::currentDateTime()};
    std::shared_ptr<LibraryDatabase> database;
    std::unique_ptr<SettingsStore> settings;
    FoldersThatFail disk;
    // Declared after the database, settings, clock and disk it was built on, so it is destroyed
    // before them even if TearDown did not reset it.
    std::unique_ptr<LibraryCleanupService> service;
    QString root;
    QStringList notices;
};

// Walks one service through its daily rhythm. The steps build on each other, because each run that
// goes ahead leaves a stamp that the next call is measured against.
TEST_F(LibraryCleanupTest, TheAutomaticCleanUpRunsOnlyWhenSwitchedOnAndAtMostOnceADay) {
    const QString first = put(u"Show/_originals/first.mkv"_s);
    fortyDaysOn();

    EXPECT_EQ(service->autoCleanupExpiredOriginals(), 0);  // the switch is absent
    switchOn(0);
    // A retention of 0 days counts as doing nothing, not as "everything is expired": the
    // 40-day-old file stays.
    EXPECT_EQ(service->autoCleanupExpiredOriginals(), 0);
    EXPECT_TRUE(present(first));
    // Calls that did no run must leave no stamp, otherwise the first real run below would be held
    // back for a day.
    EXPECT_FALSE(settings->getString(u"cleanup_last_auto_run"_s).has_value());

    switchOn(30);
    // The file is 40 days old and the limit is 30, so it goes at the first call after the settings
    // change, with no restart of the service.
    EXPECT_EQ(service->autoCleanupExpiredOriginals(), 1);
    EXPECT_FALSE(present(first));
    EXPECT_EQ(trashed(), QStringList{u"first.mkv"_s});
    EXPECT_EQ(notices, QStringList{u"Preserved originals cleaned up | 1 expired original moved to the trash."_s});
    // The stamp must be the time of the test's clock, not of the machine, and must keep its
    // milliseconds for the two to be equal.
    EXPECT_EQ(
        QDateTime::fromString(settings->getString(u"cleanup_last_auto_run"_s).value_or(QString()), Qt::ISODateWithMs),
        clock.now());

    const QString second = put(u"Show/_originals/second.mkv"_s);
    // 23 hours after the stamp is too early, although second.mkv is itself past the 30 days. The 2
    // hours added below make 25, and the run goes ahead.
    clock.advance(23h);
    EXPECT_EQ(service->autoCleanupExpiredOriginals(), 0);
    EXPECT_TRUE(present(second));
    clock.advance(2h);
    EXPECT_EQ(service->autoCleanupExpiredOriginals(), 1);
    EXPECT_FALSE(present(second));

    // A stamp in the future holds the run back as well.
    const QString third = put(u"Show/_originals/third.mkv"_s);
    // Thirty days without a run would make one due, so the 0 below can come only from the stamp,
    // which lies 3 days ahead.
    clock.advance(30 * kDay);
    settings->setString(u"cleanup_last_auto_run"_s, clock.now().addDays(3).toString(u"yyyy-MM-ddTHH:mm:ss"_s));
    EXPECT_EQ(service->autoCleanupExpiredOriginals(), 0);
    EXPECT_TRUE(present(third));
}

TEST_F(LibraryCleanupTest, OnlyOldVideosDirectlyInOriginalsFoldersGoAndAFolderLeftEmptyGoesWithThem) {
    const QString video = put(u"Film/_originals/film.mkv"_s);
    const QString subtitle = put(u"Film/_originals/film.srt"_s);
    const QString deeper = put(u"Film/_originals/older/film.mkv"_s);
    // Capital letters in the extension must not hide a video: this one is expected in the trash
    // under its own spelling.
    const QString alone = put(u"Clip/_originals/clip.MP4"_s);
    const QString notOriginal = put(u"Clip/clip.mkv"_s);
    addRoot(dir.filePath(u"unplugged"_s));  // a root that is not there is passed over
    // Moved in just now, it keeps the modified time of a file made long ago.
    QFile moved(video);
    // setFileTime needs an open file, and ReadWrite opens it without emptying it.
    ASSERT_TRUE(moved.open(QIODevice::ReadWrite) &&
                moved.setFileTime(QDateTime::currentDateTime().addDays(-400), QFileDevice::FileModificationTime));
    moved.close();
    fortyDaysOn();

    // By its modified time film.mkv would be over 400 days old and would go here. With a limit of
    // 41 it stays, so the age used is the 40 days since it arrived in the folder.
    EXPECT_EQ(cleanUp(41), 0);
    EXPECT_TRUE(present(video));

    EXPECT_EQ(cleanUp(30), 2);
    EXPECT_EQ(trashed(), (QStringList{u"clip.MP4"_s, u"film.mkv"_s}));
    EXPECT_FALSE(present(video));
    EXPECT_FALSE(present(alone));
    // Clip/_originals held nothing but the clip and is removed with it. Film/_originals still
    // holds a subtitle and a subfolder, so it has to stay.
    EXPECT_FALSE(present(root + u"/Clip/_originals"_s));
    for (const QString& stays : QStringList{subtitle, deeper, notOriginal})
        EXPECT_TRUE(present(stays)) << stays.toStdString();
}

// Each case changes one reason to stay: the keep mark, a missing retention date, a date still
// ahead, or a copy preserved too recently. Only expired.mkv passes them all.
TEST_F(LibraryCleanupTest, ARegisteredCopyGoesOnlyOnceItsRetentionHasPassedAndItWasPreservedLongEnoughAgo) {
    fortyDaysOn();
    // Taken after the clock has moved, so the dates in the rows are counted from the same moment
    // as the service's own "now".
    const QDateTime now = clock.now();
    struct CopyCase {
        const char* name;
        int createdDaysAgo;
        // Empty means that no date is stored, which differs from a date that has passed. Negative
        // hours lie in the past: -24 becomes 86,400 seconds before now.
        std::optional<qint64> retentionHoursFromNow;
        bool keep;
        bool goes;
    };
    const std::vector<CopyCase> cases = {
        {"A.mkv", 60, std::nullopt, true, false},  // kept forever, beside an unregistered a.mkv
        {"forever-expired.mkv", 60, -24, true, false},
        {"no-retention.mkv", 60, std::nullopt, false, false},
        {"retention-ahead.mkv", 60, 240, false, false},
        {"preserved-yesterday.mkv", 1, -1, false, false},  // its file last modified 400 days ago
        {"expired.mkv", 60, -24, false, true},
    };
    std::map<QString, qint64> ids;
    for (const CopyCase& c : cases) {
        const QString path = put(u"Show/_originals/"_s + QString::fromLatin1(c.name));
        std::optional<QDateTime> retention;
        if (c.retentionHoursFromNow) retention = now.addSecs(*c.retentionHoursFromNow * 3600);
        ids[path] = registerCopy(path, now.addDays(-c.createdDaysAgo), retention, c.keep);
    }
    QFile aged(root + u"/Show/_originals/preserved-yesterday.mkv"_s);
    ASSERT_TRUE(aged.open(QIODevice::ReadWrite) &&
                aged.setFileTime(now.addDays(-400), QFileDevice::FileModificationTime));
    aged.close();
    // Differs from the registered A.mkv only in case. Paths must be compared with case, or the
    // keep mark on A.mkv would shield this unregistered file, which is 40 days old and due.
    const QString lowerCase = put(u"Show/_originals/a.mkv"_s);

    // The two are expired.mkv, through its row, and a.mkv, through its age alone.
    EXPECT_EQ(cleanUp(30), 2);

    EXPECT_FALSE(present(lowerCase));
    const std::set<qint64> rows = rowIds();
    for (const CopyCase& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = root + u"/Show/_originals/"_s + QString::fromLatin1(c.name);
        EXPECT_EQ(present(path), !c.goes);
        // File and row must share one fate: a row without its file would list a copy that is gone,
        // and a file without its row would lose its keep mark.
        EXPECT_EQ(rows.count(ids[path]) == 1, !c.goes);
    }
    EXPECT_EQ(trashed(), (QStringList{u"a.mkv"_s, u"expired.mkv"_s}));
}

// The row names the copy under "disk", while the registered root reaches the same file through the
// link "Videos". Compared as plain text the two paths differ, and the copy would pass for an
// unregistered file 40 days old.
TEST_F(LibraryCleanupTest, ACopyRegisteredUnderAnotherSpellingOfItsPathIsStillRecognised) {
    const QString kept = test::writeFile(dir.filePath(u"disk"_s), u"Show/_originals/kept.mkv"_s, "kept for good");
    ASSERT_TRUE(QFile::link(dir.filePath(u"disk"_s), dir.filePath(u"Videos"_s)));
    addRoot(dir.filePath(u"Videos"_s));
    fortyDaysOn();
    registerCopy(kept, clock.now().addDays(-60), std::nullopt, true);

    EXPECT_EQ(cleanUp(30), 0);
    EXPECT_EQ(test::readFile(kept), QByteArray("kept for good"));
}

// Covers four kinds of link: one back to the root, one to an outside folder, one in place of an
// `_originals` folder, and one to a single video. Everything behind them is old enough to go, so
// age cannot explain the 0.
TEST_F(LibraryCleanupTest, LinksNeverLeadTheCleanUpOutOfTheRootOrRoundALoop) {
    QTemporaryDir outside;
    const QString far = test::writeFile(outside.path(), u"_originals/far.mkv"_s, "someone else's");
    const QString farther = test::writeFile(outside.path(), u"Show/_originals/farther.mkv"_s, "someone else's");
    ASSERT_TRUE(QDir().mkpath(root + u"/Show"_s));
    ASSERT_TRUE(QDir().mkpath(root + u"/Film/_originals"_s));
    ASSERT_TRUE(QFile::link(root, root + u"/Show/loop"_s));
    ASSERT_TRUE(QFile::link(outside.path(), root + u"/Show/elsewhere"_s));
    ASSERT_TRUE(QFile::link(outside.path() + u"/_originals"_s, root + u"/Show/_originals"_s));
    ASSERT_TRUE(QFile::link(far, root + u"/Film/_originals/linked.mkv"_s));
    fortyDaysOn();

    EXPECT_EQ(cleanUp(30), 0);

    // The link linked.mkv must itself stay, as well as the file it points to.
    for (const QString& stays : QStringList{far, farther, root + u"/Film/_originals/linked.mkv"_s})
        EXPECT_TRUE(present(stays)) << stays.toStdString();
    EXPECT_TRUE(trashed().isEmpty());
}

TEST_F(LibraryCleanupTest, ARootThatCannotBeListedStopsTheRunBeforeAnythingGoesAndALockedFolderDoesNot) {
    const QString video = put(u"Show/_originals/film.mkv"_s);
    const QString second = dir.filePath(u"second"_s);
    ASSERT_TRUE(QDir().mkpath(second));
    addRoot(second);
    // The first root lists well and holds an expired film. That film must survive too, so the
    // roots have to be checked before the first move.
    disk.failing = {second};
    switchOn(30);
    fortyDaysOn();

    const auto failed = service->autoCleanupExpiredOriginals();
    ASSERT_FALSE(failed.has_value());
    EXPECT_TRUE(failed.error().contains(u"Permission denied"_s));
    EXPECT_TRUE(present(video));
    // A failed run leaves no stamp, so the call further down can run at the same clock time
    // instead of waiting a day.
    EXPECT_FALSE(settings->getString(u"cleanup_last_auto_run"_s).has_value());

    ASSERT_TRUE(QDir().mkpath(root + u"/lost+found"_s));
    // Replaces the whole set, which makes the second root readable again and leaves only a folder
    // inside the first root failing.
    disk.failing = {root + u"/lost+found"_s};
    // Must exist before the call, since it is there to catch what the run logs.
    test::LogCapture log;
    EXPECT_EQ(service->autoCleanupExpiredOriginals(), 1);
    EXPECT_FALSE(present(video));
    EXPECT_TRUE(log.contains(u"LibraryCleanupService: error scanning "_s + root + u"/lost+found"_s));
}

TEST_F(LibraryCleanupTest, AnOriginalThatCannotBeTrashedStaysWithItsRowAndTheUserHearsOfIt) {
    QTemporaryDir elsewhere;
    // A trash folder that is a link is refused, so nothing can be moved.
    ASSERT_TRUE(QFile::link(elsewhere.path(), root + u"/.vlx-trash"_s));
    const QString video = put(u"Show/_originals/film.mkv"_s);
    fortyDaysOn();
    // Due on both counts, 60 days since it was preserved and a retention that ended yesterday, so
    // the trash is the one thing that stops it.
    const qint64 id = registerCopy(video, clock.now().addDays(-60), clock.now().addDays(-1), false);
    switchOn(30);
    test::LogCapture log;

    EXPECT_EQ(service->autoCleanupExpiredOriginals(), 0);

    EXPECT_TRUE(present(video));
    EXPECT_EQ(rowIds(), std::set<qint64>{id});
    // Nothing may be written through the link into the folder it points to.
    EXPECT_TRUE(QDir(elsewhere.path()).isEmpty());
    EXPECT_TRUE(log.contains(u"LibraryCleanupService: failed to delete "_s + video));
    ASSERT_EQ(notices.size(), 1);
    EXPECT_EQ(notices[0],
              u"Expired originals kept | 1 expired original could not be moved to the trash, so it was "
              "kept. They are listed under Cleanup → Preserved originals, and VLX tries again each day."_s);
    // The saved number is what the next report is compared with, so the same single failure
    // tomorrow brings no second notice.
    EXPECT_EQ(settings->getInt(u"cleanup_originals_last_kept_count"_s), 1);
}

// The cases form a chain: each starts from the number saved by the one before it, the first from
// the 2 set here. Reordering them changes which notices are due.
TEST_F(LibraryCleanupTest, KeptOriginalsAreReportedOnlyWhenTheirNumberChanges) {
    settings->setInt(u"cleanup_originals_last_kept_count"_s, 2);
    struct ReportCase {
        int failures;
        QString notice;  // empty: none
    };
    const std::vector<ReportCase> cases = {
        {2, {}},
        {1, u"1 expired original could not be moved to the trash, so it was kept."_s},
        {3, u"3 expired originals could not be moved to the trash, so they were kept."_s},
        {0, {}},
    };
    for (const ReportCase& c : cases) {
        SCOPED_TRACE(c.failures);
        notices.clear();
        CleanupFailures failures;
        for (int i = 0; i < c.failures; ++i) failures << u"film%1.mkv: Input/output error"_s.arg(i);
        service->reportKeptOriginals(failures);
        EXPECT_EQ(settings->getInt(u"cleanup_originals_last_kept_count"_s), c.failures);
        if (c.notice.isEmpty()) {
            EXPECT_TRUE(notices.isEmpty());
        } else {
            ASSERT_EQ(notices.size(), 1);
            // Only the start is compared; the full wording is checked in the test before this one.
            EXPECT_TRUE(notices[0].startsWith(u"Expired originals kept | "_s + c.notice));
        }
    }
}

// Only "Show/Season 1" and then "Show" may go. Every other folder in the list has its own reason
// to stay, or, like "gone", is not there to be removed.
TEST_F(LibraryCleanupTest, EmptiedFoldersGoDeepestFirstButNeverARootAFolderHoldingOneOrAMountPoint) {
    const QString emptyRoot = dir.filePath(u"empty-root"_s);
    ASSERT_TRUE(QDir().mkpath(emptyRoot));
    addRoot(emptyRoot);
    // The drive of this root is not plugged in: the folder that held it is empty.
    addRoot(dir.filePath(u"usb/Films"_s));
    ASSERT_TRUE(QDir().mkpath(dir.filePath(u"usb"_s)));
    ASSERT_TRUE(QDir().mkpath(root + u"/Show/Season 1"_s));
    put(u"Film/kept.mkv"_s);
    ASSERT_TRUE(QDir().mkpath(dir.filePath(u"target"_s)));
    ASSERT_TRUE(QFile::link(dir.filePath(u"target"_s), root + u"/linked"_s));
    // "Show" is listed before its subfolder on purpose. It becomes empty only once "Season 1" has
    // gone, so working in the given order would leave it behind.
    QStringList folders{root + u"/Show"_s,      root + u"/Show/Season 1"_s, root + u"/Film"_s, emptyRoot,
                        dir.filePath(u"usb"_s), root + u"/linked"_s,        root + u"/gone"_s};
    struct stat shm {};
    struct stat dev {};
    // A folder on another device than its parent is a mount point. lstat does not follow links, so
    // a /dev/shm that is itself a link is left out, and the case is skipped on such machines.
    const bool mountPointHere = ::lstat("/dev/shm", &shm) == 0 && ::lstat("/dev", &dev) == 0 && S_ISDIR(shm.st_mode) &&
                                shm.st_dev != dev.st_dev;
    if (mountPointHere) folders << u"/dev/shm"_s;

    EXPECT_EQ(deleteEmptyFolders(*database, folders), 2);

    EXPECT_FALSE(present(root + u"/Show"_s));
    for (const QString& stays : QStringList{root + u"/Film"_s, emptyRoot, dir.filePath(u"usb"_s), root + u"/linked"_s,
                                            dir.filePath(u"target"_s), root})
        EXPECT_TRUE(present(stays)) << stays.toStdString();
    if (mountPointHere) {
        EXPECT_TRUE(QFileInfo(u"/dev/shm"_s).isDir());
    }

    // Without the roots, no folder can be told from a root: none goes.
    (void)closeLibraryDatabase(database);
    // Two of these folders are truly empty on disk, so what keeps them is that the list of roots
    // can no longer be read.
    EXPECT_EQ(deleteEmptyFolders(*database, {root + u"/Film"_s, emptyRoot, dir.filePath(u"usb"_s)}), 0);
    EXPECT_TRUE(present(emptyRoot));
    EXPECT_TRUE(present(dir.filePath(u"usb"_s)));
}

TEST_F(LibraryCleanupTest, ASubtitleCleanUpMovesToTheTrashEvenWhenTheTrashIsOff) {
    ASSERT_TRUE(setTrashEnabled(*settings, false));
    const QString subtitle = test::writeFile(root, u"Film/film.fr.srt"_s, "1\n00:00:01,000 --> 00:00:02,000\nSalut\n");

    // Returns the place of the file in the trash, which lets the test read it back and compare its
    // bytes.
    const std::optional<QString> moved = service->trashForCleanup(subtitle);

    ASSERT_TRUE(moved.has_value());
    EXPECT_FALSE(present(subtitle));
    EXPECT_TRUE(moved->startsWith(root + u"/.vlx-trash/"_s));
    EXPECT_EQ(test::readFile(*moved), QByteArray("1\n00:00:01,000 --> 00:00:02,000\nSalut\n"));
    // The file has already left this path, so a second call has nothing to move and says so with
    // an empty result instead of a path.
    EXPECT_EQ(service->trashForCleanup(subtitle), std::nullopt);
}

TEST(SubtitleTrashTexts, SummaryAndFileLinesReadAsSentences) {
    EXPECT_EQ(subtitleTrashSummary(3, 3),
              u"Moved 3 subtitle files to the trash. Undo in Track Record puts any of them back."_s);
    // The arguments are the number moved and the number in all: 1 of 2 leaves 1 that failed, with
    // singular wording. When both are equal, as above, the middle sentence is dropped.
    EXPECT_EQ(subtitleTrashSummary(1, 2),
              u"Moved 1 subtitle file to the trash. 1 could not be moved and was left where "
              "it is. Undo in Track Record puts any of them back."_s);
    EXPECT_EQ(subtitleTrashSummary(0, 4),
              u"Moved 0 subtitle files to the trash. 4 could not be moved and were left "
              "where they are. Undo in Track Record puts any of them back."_s);
    EXPECT_EQ(subtitleTrashRetentionText(30),
              u"They go to the VLX trash in your library, kept for 30 days. Undo in "
              "Track Record puts any of them back."_s);

    QStringList paths{u"/media/Films/Heat (1995)/Heat.en.srt"_s, u"/top.srt"_s, u"loose.srt"_s};
    // Adds 14 paths to the 3 above, 17 in all, to go past the limit of 15 file lines.
    for (int i = 0; i < 14; ++i) paths << u"/media/TV/e%1.srt"_s.arg(i);
    const QStringList lines = subtitleTrashFileLines(paths);
    ASSERT_EQ(lines.size(), 16);
    EXPECT_EQ(lines[0], u"Heat.en.srt   /media/Films/Heat (1995)"_s);
    // A file at the top level or without a folder keeps the three spaces after its name, with
    // nothing behind them.
    EXPECT_EQ(lines[1], u"top.srt   "_s);
    EXPECT_EQ(lines[2], u"loose.srt   "_s);
    EXPECT_EQ(lines[14], u"e11.srt   /media/TV"_s);
    EXPECT_EQ(lines[15], u"…and 2 more."_s);
    // Exactly 15 paths fit, so no closing line is added.
    EXPECT_EQ(subtitleTrashFileLines(paths.mid(0, 15)).size(), 15);
}

}  // namespace
}  // namespace vlx
