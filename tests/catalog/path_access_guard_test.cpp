/*
 * Tests which paths the application may touch, against real folders, links and a database. A guard
 * refuses everything until it is given its allowed folders, so the tests set or collect these
 * first and then ask about paths. GuardTree builds the folders and links for the direct checks;
 * GuardedFileOperations installs the same guard beneath rename and removal and takes it out again
 * afterwards. CollectedRoots fills a guard from the settings and the library tables, including
 * reads that fail and changes made later. The text checks in between need no files.
 */
#include "app/catalog/scan/path_access_guard.h"
#include "app/catalog/scan/allowed_roots_refresh.h"
#include "app/core/settings_store.h"
#include "app/db/tables/library_roots_ignored_files.h"
#include "app/platform/file_ops/file_removal.h"
#include "app/platform/file_ops/path_access_check.h"
#include "app/platform/file_ops/rename_no_replace.h"
#include "tests/catalog/library_database_fixture.h"
#include "tests/support/fixtures.h"
#include "tests/support/refusal_text.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTest>

#include <gtest/gtest.h>

namespace vlx {
namespace {

using test::readFile;
using test::writeFile;

// The order in which folders are collected is no part of the contract, so lists are compared as
// sets. Duplicates vanish in the process and would go unnoticed.
QSet<QString> asSet(const QStringList& list) {
    return QSet<QString>(list.begin(), list.end());
}

// A path and whether the check under test lets it through.
struct PathCase {
    QString path;
    bool allowed;
};

// A real tree in a temporary folder: the allowed folder "m/Show" with a
// season inside, a link inside it that leads to /etc, one that stays inside,
// and folders beside it that are not allowed.
class GuardTree : public ::testing::Test {
protected:
    // The links are made last, once the folders they lead to exist. A step that fails ends the
    // setup at once, as the later paths build on it.
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        // The temporary folder may itself be reached through a link. The guard reports resolved
        // folders, so the expected paths have to start from the resolved base, or equal folders
        // would compare as different.
        base = QFileInfo(dir.path()).canonicalFilePath();
        show = base + QStringLiteral("/m/Show");
        ASSERT_TRUE(QDir().mkpath(show + QStringLiteral("/Season 1")));
        ASSERT_TRUE(QDir().mkpath(base + QStringLiteral("/m/Other")));
        ASSERT_TRUE(QFile::link(QStringLiteral("/etc"), show + QStringLiteral("/escape")));
        ASSERT_TRUE(QFile::link(show + QStringLiteral("/Season 1"), show + QStringLiteral("/inner")));
        // Leads to an ordinary folder, not a system one. A refusal behind this link must come from
        // the list of allowed folders, while one behind "escape" could also come from the
        // protection of /etc.
        ASSERT_TRUE(QFile::link(base + QStringLiteral("/m/Other"), show + QStringLiteral("/sideways")));
    }

    // Deletes the whole tree when the fixture is destroyed, so it has to live as long as the paths
    // below are in use.
    QTemporaryDir dir;
    QString base;
    QString show;
};

// Links are followed before ".." is applied, as the system does it. In escape/../tmp/x the link
// leads to /etc, ".." then gives "/" and the path ends at /tmp/x. Folding the text first would
// give Show/tmp/x and wrongly let it through. A part that does not exist must not stop the
// reckoning either: missing/../../Other leaves Show and ends in m/Other.
TEST_F(GuardTree, HostilePathsAreJudgedByWhereTheSystemWouldLeadThem) {
    PathAccessGuard guard;
    guard.setAllowedFolders({show});
    const PathCase cases[] = {
        {show, true},
        {show + QStringLiteral("/S01E01.mkv"), true},
        {show + QStringLiteral("/Season 1/../S01E02.mkv"), true},
        {show + QStringLiteral("/inner/S01E03.mkv"), true},
        // Letter case and the end of a segment count.
        {base + QStringLiteral("/m/show/S01E01.mkv"), false},
        {base + QStringLiteral("/m/Show2/x.mkv"), false},
        {base + QStringLiteral("/m/Show/../Other/x.mkv"), false},
        {base + QStringLiteral("/m/Show/missing/../../Other/x.mkv"), false},
        // Links inside the folder that lead out of it.
        {show + QStringLiteral("/escape"), false},
        {show + QStringLiteral("/escape/passwd"), false},
        {show + QStringLiteral("/escape/../tmp/x"), false},
        {show + QStringLiteral("/sideways/x.mkv"), false},
        // "\" is a character of a name, never a separator.
        {show + QStringLiteral("/a\\..\\..\\x.mkv"), true},
        {base + QStringLiteral("/m/Show\\..\\Other"), false},
        {QStringLiteral("relative/x.mkv"), false},
        {QStringLiteral("/etc/passwd"), false},
    };
    // Uses EXPECT and prints the path, so one run reports all rows that fail.
    for (const auto& c : cases) {
        EXPECT_EQ(guard.isPathAccessAllowed(c.path), c.allowed) << c.path.toStdString();
    }
    EXPECT_EQ(refusalText(guard.checkPathAccess(QString())), QStringLiteral("Empty path"));
    EXPECT_EQ(refusalText(guard.checkPathAccess(base + QStringLiteral("/m/Other/x.mkv"))),
              QStringLiteral("Access denied — \"%1/m/Other/x.mkv\" is outside all configured library, storage, and "
                             "backup directories. Add it as a library root or storage mount in Settings to grant "
                             "access.")
                  .arg(base));
}

// Removing or renaming a link acts on the link itself, so the last part of the path is not
// followed and "escape" is allowed where it lies. A "/", "/." or "/.." after the name makes the
// system follow it, and the path is then judged by where that leads.
TEST_F(GuardTree, AFileOperationJudgesALinkWhereItLiesAndRefusesWhatLiesBehindIt) {
    PathAccessGuard guard;
    guard.setAllowedFolders({show});
    const PathCase cases[] = {
        {show + QStringLiteral("/escape"), true},       {show + QStringLiteral("/sideways"), true},
        {show + QStringLiteral("/escape/"), false},     {show + QStringLiteral("/escape/passwd"), false},
        {show + QStringLiteral("/escape/."), false},    {show + QStringLiteral("/sideways/x.mkv"), false},
        {show + QStringLiteral("/sideways/.."), false}, {show + QStringLiteral("/inner/x.mkv"), true},
        {base + QStringLiteral("/m/show"), false},      {QStringLiteral("relative"), false},
    };
    for (const auto& c : cases) {
        // The check returns no value but a reason on refusal, so has_value is true exactly when
        // the path may be used.
        EXPECT_EQ(checkFileOperation(guard, c.path).has_value(), c.allowed) << c.path.toStdString();
    }
    // Reading through the link is another matter: the whole path counts.
    EXPECT_FALSE(guard.isPathAccessAllowed(show + QStringLiteral("/escape")));
}

TEST_F(GuardTree, UnusableRootsAreSkippedAndLinkedRootsResolved) {
    PathAccessGuard guard;
    // Five of these are dropped: the empty one, the relative one, "/", /etc, and the link that
    // resolves to /etc. The link "inner" is resolved to Season 1 and kept although Show already
    // covers it, so nested folders are not merged.
    guard.setAllowedFolders({QString(), QStringLiteral("relative"), QStringLiteral("/"), QStringLiteral("/etc"),
                             show + QStringLiteral("/escape"), show + QStringLiteral("/inner/"), show});
    EXPECT_EQ(asSet(guard.allowedFolders()), (QSet<QString>{show + QStringLiteral("/Season 1"), show}));
    // None of the skipped roots opened anything: not the working folder, not "/".
    EXPECT_FALSE(guard.isPathAccessAllowed(QDir::currentPath() + QStringLiteral("/relative/x.mkv")));
    EXPECT_FALSE(guard.isPathAccessAllowed(base + QStringLiteral("/m/Other/x.mkv")));
    EXPECT_FALSE(guard.isPathAccessAllowed(QStringLiteral("/etc/hosts")));
}

// Two states refuse alike but are told apart. Before the first setAllowedFolders the guard is
// inactive and says that the folders are still being loaded; after a call with an empty list it is
// active and allows nothing. An empty list must never come to mean that everything is allowed.
TEST_F(GuardTree, NothingIsAllowedBeforeTheFoldersAreKnown) {
    PathAccessGuard guard;
    EXPECT_FALSE(guard.isActive());
    const auto access = guard.checkPathAccess(show + QStringLiteral("/S01E01.mkv"));
    ASSERT_FALSE(access.has_value());
    EXPECT_TRUE(access.error().contains(QStringLiteral("still being loaded")));
    guard.setAllowedFolders({});
    EXPECT_TRUE(guard.isActive());
    EXPECT_FALSE(guard.isPathAccessAllowed(show + QStringLiteral("/S01E01.mkv")));
}

TEST_F(GuardTree, ProtectedFoldersAreFoundThroughLinks) {
    const QString expected = QStringLiteral("Protected system path — files in \"/etc\" cannot be imported or renamed");
    EXPECT_EQ(protectedFolderReason(QStringLiteral("/etc/passwd")), expected);
    EXPECT_EQ(protectedFolderReason(show + QStringLiteral("/escape/passwd")), expected);
    // The part below the link does not exist, yet the link before it still has to be resolved, or
    // a new file could be placed in /etc.
    EXPECT_EQ(protectedFolderReason(show + QStringLiteral("/escape/not-there/x.mkv")), expected);
    EXPECT_EQ(protectedFolderReason(show + QStringLiteral("/S01E01.mkv")), std::nullopt);
    // Only whole parts of a path match: /etcetera begins with the letters of /etc but is another
    // folder.
    EXPECT_EQ(protectedFolderReason(QStringLiteral("/etcetera/x.mkv")), std::nullopt);
    PathAccessGuard guard;
    guard.setAllowedFolders({show});
    // This path is also outside the allowed folders. The protected-folder reason is the one that
    // must be given, not the general "Access denied" text.
    EXPECT_EQ(refusalText(checkFileOperation(guard, show + QStringLiteral("/escape/passwd"))), expected);
    EXPECT_EQ(refusalText(checkFileOperation(guard, show + QStringLiteral("/S01E01.mkv"))), std::nullopt);
}

// Neither check needs the files to exist. They answer different questions: rejectPathReason gives
// a reason against the path, isSafeVideoPath tells whether the name is that of a finished video.
// So notes.txt has no reason against it and still is no video, and movie.mkv.tmp.mkv fails the
// second check alone because of the .tmp inside its name.
TEST(PathTextChecks, TypedAndDroppedPathsAreJudgedByTheirText) {
    const struct {
        QString path;
        // Empty means that the text check has no objection, not that the path is a video.
        std::optional<QString> reason;
        bool media;
    } cases[] = {
        {QString(), QStringLiteral("Path is empty."), false},
        // The text check is the one that stops a NUL; the media check reads the name only.
        {QStringLiteral("/m/a") + QChar(0) + QStringLiteral("b.mkv"),
         QStringLiteral("Path contains invalid characters."), true},
        {QStringLiteral("../m/film.mkv"), QStringLiteral("Path contains a directory traversal sequence (../)."), false},
        {QStringLiteral("/m\\..\\film.mkv"), QStringLiteral("Path contains a directory traversal sequence (../)."),
         false},
        {QStringLiteral("/m/a..b.mkv"), std::nullopt, true},
        {QStringLiteral("/m/setup.EXE"), QStringLiteral("File type \".exe\" is not permitted for import."), false},
        {QStringLiteral("/m/movie.TS"), QStringLiteral("File type \".ts\" is not permitted for import."), false},
        {QStringLiteral("/m/movie.M2TS"), std::nullopt, true},
        {QStringLiteral("/m/movie.mkv.tmp.mkv"), std::nullopt, false},
        {QStringLiteral("/m/movie.MP4.TMP.MKV"), std::nullopt, false},
        {QStringLiteral("/m/notes.txt"), std::nullopt, false},
        {QStringLiteral("/m/.mkv"), std::nullopt, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(rejectPathReason(c.path), c.reason) << c.path.toStdString();
        EXPECT_EQ(isSafeVideoPath(c.path), c.media) << c.path.toStdString();
    }
}

// A ".." counts only as a whole part; "\\" parts a path only when asked.
TEST(PathParentParts, OnlyAWholeDotDotPartCounts) {
    const struct {
        const char* path;
        // The answer when both "/" and "\" part the path. For /m\..\a.mkv the parts are m, .. and
        // a.mkv, so this is true; with "/" alone, m\..\a.mkv is one single name and the answer is
        // false.
        bool withBackslash;
        bool slashOnly;
    } cases[] = {
        {"", false, false},          {"..", true, true},          {"../a.mkv", true, true},
        {"/m/..", true, true},       {"/m/../a.mkv", true, true}, {"/m/.../a.mkv", false, false},
        {"/m/a..b.mkv", false, false}, {"/m/..a/b..", false, false}, {"/m\\..\\a.mkv", true, false},
        {"/m/a.mkv\\..", true, false}, {"/m/x/..", true, true},   {"/m/.../../a", true, true},
    };
    for (const auto& c : cases) {
        const QString path = QString::fromUtf8(c.path);
        EXPECT_EQ(hasParentPart(path, QLatin1StringView("/\\")), c.withBackslash) << c.path;
        EXPECT_EQ(hasParentPart(path, QLatin1StringView("/")), c.slashOnly) << c.path;
    }
}

// The file-operations layer with the guard installed, as start-up installs it.
class GuardedFileOperations : public GuardTree {
protected:
    // The base setup has to run first: it fills in the path of the allowed folder, which is still
    // empty before.
    void SetUp() override {
        GuardTree::SetUp();
        guard.setAllowedFolders({show});
        // The check refers to this fixture's guard and is held outside the fixture, which is why
        // TearDown must replace it before the guard is destroyed.
        installPathAccessCheck([this](const QString& path) { return checkFileOperation(guard, path); });
    }
    // An empty function takes the check out, so that later tests run without it and nothing calls
    // into a guard that is gone.
    void TearDown() override { installPathAccessCheck({}); }

    PathAccessGuard guard;
};

// The three targets are a new file outside, the same place reached through a link, and a file that
// already exists outside. All must be refused by the guard, which the "Access denied" text shows;
// a plain failed rename would also end as Failed. Reading both files afterwards proves that
// nothing was moved or overwritten.
TEST_F(GuardedFileOperations, ARenameOutOfTheAllowedFoldersLeavesBothFilesUntouched) {
    const QString source = writeFile(show, QStringLiteral("S01E01.mkv"), "episode");
    const QString outside = writeFile(base, QStringLiteral("m/Other/kept.mkv"), "other");
    const QStringList targets{base + QStringLiteral("/m/Other/S01E01.mkv"),
                              show + QStringLiteral("/sideways/S01E01.mkv"), outside};
    for (const QString& target : targets) {
        const RenameResult result = renameNoReplace(source, target);
        EXPECT_EQ(result.outcome, RenameOutcome::Failed) << target.toStdString();
        EXPECT_TRUE(result.message.startsWith(QStringLiteral("Access denied — "))) << result.message.toStdString();
    }
    const RemovalResult removal = removeFile(outside);
    EXPECT_EQ(removal.outcome, RemovalOutcome::Failed);
    EXPECT_EQ(readFile(source), QByteArray("episode"));
    EXPECT_EQ(readFile(outside), QByteArray("other"));
    EXPECT_FALSE(QFileInfo::exists(base + QStringLiteral("/m/Other/S01E01.mkv")));

    // A link inside the allowed folder goes as a link; what it leads to stays.
    EXPECT_EQ(removeFile(show + QStringLiteral("/sideways")).outcome, RemovalOutcome::Removed);
    // Had the removal followed the link, the folder behind it would be gone.
    EXPECT_TRUE(QFileInfo(base + QStringLiteral("/m/Other")).isDir());
    // Inside the allowed folder the same layer works as before.
    EXPECT_EQ(renameNoReplace(source, show + QStringLiteral("/Season 1/S01E01.mkv")).outcome, RenameOutcome::Done);
    EXPECT_EQ(readFile(show + QStringLiteral("/Season 1/S01E01.mkv")), QByteArray("episode"));
}

// Adds settings, the application's own folder and an empty guard to the library database. Tests
// write rows first and then call collected(), which reads them all anew.
class CollectedRoots : public test::LibraryDatabaseFixture {
protected:
    void SetUp() override {
        LibraryDatabaseFixture::SetUp();
        settings = std::make_unique<SettingsStore>(dir.filePath(QStringLiteral("settings.json")));
        own.appData = folder(QStringLiteral("appdata"));
    }

    // Creating a folder that exists succeeds, so a test can call this again with the same name
    // just to get its path. EXPECT is used because ASSERT cannot leave a function that returns a
    // value.
    QString folder(const QString& name) {
        const QString path = QFileInfo(dir.path()).canonicalFilePath() + QLatin1Char('/') + name;
        EXPECT_TRUE(QDir().mkpath(path));
        return path;
    }
    void addRoot(const QString& path) {
        LibraryRoot root;
        root.path = path;
        root.type = StoredRootKind::fromText(QStringLiteral("tv"));
        ASSERT_TRUE(saveLibraryRoot(*database, root).has_value());
    }
    QSet<QString> collected() {
        EXPECT_TRUE(collectAllowedRoots(guard, *database, *settings, own).has_value());
        return asSet(guard.allowedFolders());
    }

    std::unique_ptr<SettingsStore> settings;
    OwnFolders own;
    PathAccessGuard guard;
};

TEST_F(CollectedRoots, EverySourceOfFoldersIsAllowed) {
    const QString tv = folder(QStringLiteral("TV"));
    addRoot(tv);
    // A root without a path must be passed over and not spoil the rest of the list.
    addRoot(QString());
    exec(QStringLiteral("INSERT INTO storage_tiers (name, mount_path, tier_type) VALUES ('Cold', '%1', 'cold')")
             .arg(folder(QStringLiteral("cold")))
             .toUtf8());
    // The second mount is a relative path, which would depend on the working folder, so it must
    // not show up among the results.
    exec(QStringLiteral("INSERT INTO storage_source_configs (name, source_type, mount_path) VALUES ('NAS', 'smb', "
                        "'%1'), ('Odd', 'smb', 'relative/mount')")
             .arg(folder(QStringLiteral("nas")))
             .toUtf8());
    // The second row has no destination. Its source still counts and the empty destination is
    // skipped.
    exec(QStringLiteral("INSERT INTO watchfolder_configs (source_path, destination_root_path) VALUES ('%1', '%2'), "
                        "('%3', '')")
             .arg(folder(QStringLiteral("drop")), folder(QStringLiteral("sorted")), folder(QStringLiteral("drop2")))
             .toUtf8());
    settings->setString(QStringLiteral("cvn_backup_folder"), folder(QStringLiteral("backups")));
    // Only a move_to_library step opens its destinationDir, and only with an absolute path. The
    // relative one and the folder named in the rename step stay out.
    exec(QStringLiteral(
             "INSERT INTO pipeline_templates (id, name, steps_json) VALUES (1, 'Move', '[{\"kind\":\"move_to_library\","
             "\"settings\":{\"destinationDir\":\"%1\"}},{\"kind\":\"move_to_library\",\"settings\":{\"destinationDir\":"
             "\"library/relative\"}},{\"kind\":\"rename\",\"settings\":{\"destinationDir\":\"%2\"}}]')")
             .arg(folder(QStringLiteral("pipeline-dest")), folder(QStringLiteral("not-a-move")))
             .toUtf8());
    // A folder counts for folder_watch triggers alone. The drive_attached trigger names an
    // existing folder that must stay closed, as the last check of this test confirms.
    exec(QStringLiteral(
             "INSERT INTO pipeline_triggers (template_id, kind, config_json, created_at) VALUES "
             "(1, 'folder_watch', '{\"folder\":\"%1\"}', 0), (1, 'drive_attached', '{\"folder\":\"%2\"}', 0), "
             "(1, 'folder_watch', '{\"folder\":\"relative/in\"}', 0)")
             .arg(folder(QStringLiteral("pipeline-in")), folder(QStringLiteral("drive")))
             .toUtf8());

    QSet<QString> expected{own.appData};
    for (const char* name : {"TV", "cold", "nas", "drop", "sorted", "drop2", "backups", "pipeline-dest", "pipeline-in"})
        expected << folder(QString::fromLatin1(name));
    EXPECT_EQ(collected(), expected);
    EXPECT_TRUE(guard.isPathAccessAllowed(tv + QStringLiteral("/Show/S01E01.mkv")));
    EXPECT_FALSE(guard.isPathAccessAllowed(folder(QStringLiteral("drive")) + QStringLiteral("/x.mkv")));
}

// The new set is applied whole or not at all. The second root is stored and could be read, but the
// missing table makes the collection fail, so it is not added and the first root stays allowed.
TEST_F(CollectedRoots, AFailedReadKeepsTheFoldersThatWereAllowed) {
    const QString first = folder(QStringLiteral("first"));
    addRoot(first);
    ASSERT_TRUE(collected().contains(first));
    const QString second = folder(QStringLiteral("second"));
    addRoot(second);
    exec(QByteArrayLiteral("DROP TABLE watchfolder_configs"));

    EXPECT_FALSE(collectAllowedRoots(guard, *database, *settings, own).has_value());
    EXPECT_TRUE(guard.isPathAccessAllowed(first + QStringLiteral("/x.mkv")));
    EXPECT_FALSE(guard.isPathAccessAllowed(second + QStringLiteral("/x.mkv")));

    // A guard that never had a list must not be switched on by a failed read; it stays inactive
    // and refuses even the stored root.
    PathAccessGuard fresh;
    EXPECT_FALSE(collectAllowedRoots(fresh, *database, *settings, own).has_value());
    EXPECT_FALSE(fresh.isActive());
    EXPECT_FALSE(fresh.isPathAccessAllowed(first + QStringLiteral("/x.mkv")));
}

// Pipelines are treated more gently than the tables before: a failed read is logged, the
// collection still succeeds, and the two folders left are the application's own and TV.
TEST_F(CollectedRoots, UnreadablePipelinesOnlyLeaveTheirFoldersOut) {
    const QString tv = folder(QStringLiteral("TV"));
    addRoot(tv);
    exec(QByteArrayLiteral("DROP TABLE pipeline_triggers"));
    test::LogCapture log;
    EXPECT_EQ(collected(), (QSet<QString>{own.appData, tv}));
    EXPECT_TRUE(log.contains(QStringLiteral("PathAccessGuard: pipeline folders not read: ")));
    EXPECT_TRUE(log.contains(QStringLiteral("PathAccessGuard: 2 allowed roots loaded")));
}

TEST_F(CollectedRoots, ANewLibraryRootIsAllowedAsSoonAsItIsStored) {
    ASSERT_TRUE(collected().contains(own.appData));
    // Declared before the refresh that is given its runner, so it is destroyed after it.
    test::BackgroundThreads threads;
    AllowedRootsRefresh refresh(database, *settings, own, guard, threads.runner());
    const QString tv = folder(QStringLiteral("TV"));
    addRoot(tv);
    // The refresh follows the stored change in the background, so the test polls for up to 5
    // seconds. qWaitFor keeps the event loop running meanwhile, which a plain sleep would not.
    ASSERT_TRUE(QTest::qWaitFor([&] { return guard.isPathAccessAllowed(tv + QStringLiteral("/x.mkv")); }, 5000));
    EXPECT_TRUE(guard.allowedFolders().contains(own.appData));

    // The deletion goes the other way: a root taken from the table has to lose its access without
    // a new call to collect the folders.
    const auto removed = database->run([](DbSession& session) {
        return session.write(QByteArrayLiteral("DELETE FROM library_roots"), {}, {{QStringLiteral("library_roots")}});
    });
    ASSERT_TRUE(removed.has_value());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !guard.isPathAccessAllowed(tv + QStringLiteral("/x.mkv")); }, 5000));
    EXPECT_TRUE(threads.waitForDone());
}

// One table that holds folders is enough, whatever else changed with it. Table names are matched
// whole: library_episodes shares a prefix with library_roots and does not count.
TEST(AllowedRootsRefresh, OnlyTheTablesOfTheFoldersCount) {
    EXPECT_TRUE(changesAllowedRoots({QStringLiteral("media_items"), QStringLiteral("library_roots")}));
    EXPECT_TRUE(changesAllowedRoots({QStringLiteral("pipeline_templates")}));
    EXPECT_FALSE(changesAllowedRoots({QStringLiteral("media_items"), QStringLiteral("library_episodes")}));
}

}  // namespace
}  // namespace vlx
