// Moves into the per-root trash over real files and a real encrypted library:
// where a file goes, what its sidecar and Track Record entry say, and that no
// clash, race, link or failure ever loses or replaces a file.
#include "app/trash/trash_service.h"

#include "app/catalog/scan/path_access_guard.h"
#include "app/core/settings_store.h"
#include "app/db/tables/library_roots_ignored_files.h"
#include "app/db/tables/table_helpers.h"
#include "app/db/tables/track_record_audit_log.h"
#include "app/platform/file_ops/path_access_check.h"
#include "tests/catalog/test_database.h"
#include "tests/file_changes/left_file_details.h"
#include "tests/platform/file_ops_fake_calls.h"
#include "tests/platform/file_ops_test_files.h"
#include "tests/support/fixtures.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <nlohmann/json.hpp>

#include "tests/catalog/qt_printing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>

namespace vlx {
namespace {

using namespace Qt::StringLiterals;

// These tests move real files through trashOrDelete and moveToTrash, then read back three things:
// the file on disk, the sidecar beside it and the Track Record rows in the library. The fixture
// registers two nested roots, TV and TV/Anime, and pins the time with a manual clock, so date
// folders, sidecar times and clash prefixes are exact values. Failures come from scripted rename
// and unlink calls, symbolic links, a path check or a database trigger. The plain tests at the end
// check the path and settings rules with no library behind them.
class TrashServiceTest : public ::testing::Test {
protected:
    // The appdata folder has to exist before the database is opened in it. The Anime root lies
    // inside the TV root on purpose: a file under Anime belongs to both, which lets a test see
    // that the longer root wins.
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(QDir().mkpath(dir.filePath(u"appdata"_s)));
        database = test::openTestDatabase(dir.filePath(u"appdata"_s));
        settings = std::make_unique<SettingsStore>(dir.filePath(u"settings.json"_s), &clock);
        tv = dir.filePath(u"TV"_s);
        anime = dir.filePath(u"TV/Anime"_s);
        addRoot(tv);
        addRoot(anime);
        options.clock = &clock;
    }
    // The library is closed here because TearDown runs before the members are destroyed, so the
    // database is shut before the temporary folder that holds it is removed.
    void TearDown() override { (void)closeLibraryDatabase(database); }

    // A root needs both a real folder and a row in the library roots table; creating just the
    // folder would leave the service without a root to find.
    void addRoot(const QString& path) {
        ASSERT_TRUE(QDir().mkpath(path));
        auto added = database->run([&](DbSession& session) {
            LibraryRootsCompanion root;
            root.path = path;
            root.type = StoredRootKind::fromText(u"TV"_s);
            return insertCompanion<LibraryRoots>(session, root);
        });
        ASSERT_TRUE(added.has_value()) << added.error().message.toStdString();
    }
    // The date is written out and has to agree with the day the manual clock shows; if the clock's
    // start changes, this folder name and the literal times in the tests change with it.
    QString dateFolder(const QString& root) const { return root + u"/.vlx-trash/2026-03-14"_s; }
    // This is the number a clashing name gets as its prefix, so it has to come from the same clock
    // that is handed to the service in the options.
    qint64 epochMs() const { return clock.now().toMSecsSinceEpoch(); }
    // Rows come back in id order, so front() is the oldest. A failed query is reported as a test
    // failure and then yields an empty list, so a test that expects no entries still fails.
    std::vector<TrackRecordEntry> trackRecord() {
        auto rows =
            database->run([](DbSession& session) { return selectWhere<TrackRecordEntries>(session, "ORDER BY id"); });
        EXPECT_TRUE(rows.has_value());
        return rows ? *rows : std::vector<TrackRecordEntry>{};
    }
    // The content of every regular file under the test folder except
    // sidecars and the database, sorted: a lost or replaced file changes it.
    QStringList userFileContents() const {
        QStringList contents;
        // The Hidden filter is what lets the walk enter .vlx-trash, whose name starts with a dot;
        // without it a trashed file would look lost. Links are skipped, so a dangling one is never
        // opened.
        QDirIterator it(dir.path(), QDir::Files | QDir::Hidden | QDir::NoSymLinks, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            // A successful move adds a sidecar, so sidecars are left out to keep the list equal
            // before and after. The filter goes by suffix and so also hides a user's own file with
            // such a name; a test using one has to check it separately.
            if (path.endsWith(u".meta.json"_s) || path.startsWith(dir.filePath(u"appdata"_s)) ||
                path.endsWith(u"settings.json"_s)) {
                continue;
            }
            contents << QString::fromUtf8(test::readFile(path));
        }
        // Directory order is not fixed, and just the contents are kept, not the paths. Sorting
        // makes a move from Show into the trash leave the list unchanged, while a lost or
        // overwritten file alters it.
        contents.sort();
        return contents;
    }

    QTemporaryDir dir;
    test::ManualClock clock;
    std::shared_ptr<LibraryDatabase> database;
    std::unique_ptr<SettingsStore> settings;
    QString tv;
    QString anime;
    TrashMoveOptions options;
};

// The file lies in Anime/Show, below both roots, and every optional field is filled in, so the
// sidecar and the entry can be compared whole.
TEST_F(TrashServiceTest, MovesIntoTheDatedTrashOfTheLongestRootWithSidecarAndEntry) {
    const QString file = test::writeFile(anime, u"Show/S01E01.mkv"_s, "episode");
    options.itemId = 42;
    options.batchId = u"batch-1"_s;
    options.source = u"Switching Yard"_s;
    // An ordered map keeps its keys as inserted, which matters because the details are compared as
    // text. schemaVersion 3 takes over from the service's own 1 and stays in first place, although
    // it is the second key here.
    options.extraDetails = nlohmann::ordered_json{
        {"libraryRow", {{"id", 42}, {"file_path", "x"}}}, {"schemaVersion", 3}, {"reviewItemId", 7}};
    const auto moved = trashOrDelete(*database, *settings, file, options);
    ASSERT_TRUE(moved.has_value()) << moved.error().text().toStdString();
    // The result has two layers: the outer one says whether the operation failed, the inner one
    // whether there was a file to act on. Both are checked before the moved file is read.
    ASSERT_TRUE(moved->has_value());
    const QString trashed = dateFolder(anime) + u"/S01E01.mkv"_s;
    EXPECT_EQ((*moved)->path, trashed);
    EXPECT_EQ((*moved)->mode, FileDeleteMode::trash);
    EXPECT_TRUE((*moved)->recorded);
    EXPECT_FALSE(QFileInfo::exists(file));
    EXPECT_EQ(test::readFile(trashed), "episode");
    // The shorter root must stay untouched; a trash folder here would mean that the first match
    // was taken instead of the longest.
    EXPECT_FALSE(QFileInfo::exists(tv + u"/.vlx-trash"_s));

    // The sidecar is compared as exact text: key order, two-space indent, milliseconds in the
    // time, no zone suffix and no newline at the end. Any change to the writer's format shows up
    // here.
    const QString expectedSidecar =
        u"{\n  \"schema\": \"vlx-trash-entry\",\n  \"version\": 1,\n  \"originalPath\": \""_s + file +
        u"\",\n  \"deletedAt\": \"2026-03-14T09:26:53.000\",\n  \"itemId\": 42\n}"_s;
    EXPECT_EQ(QString::fromUtf8(test::readFile(trashed + u".meta.json"_s)), expectedSidecar);

    const auto entries = trackRecord();
    ASSERT_EQ(entries.size(), 1u);
    const TrackRecordEntry& entry = entries.front();
    EXPECT_EQ(entry.sourcePath, file);
    EXPECT_EQ(entry.targetPath, trashed);
    EXPECT_EQ(entry.originalFileName, u"S01E01.mkv"_s);
    EXPECT_EQ(entry.newFileName, u"S01E01.mkv"_s);
    EXPECT_EQ(entry.sourceDirectory, anime + u"/Show"_s);
    EXPECT_EQ(entry.changedAt, clock.now());
    EXPECT_EQ(entry.source, u"Switching Yard"_s);
    EXPECT_EQ(entry.changeType, u"trash"_s);
    EXPECT_FALSE(entry.revertedAt.has_value());
    EXPECT_EQ(entry.batchId, std::optional<QString>(u"batch-1"_s));
    // A key of the caller's map replaces an earlier one in its place.
    EXPECT_EQ(test::detailsWithoutStamp(entry.details),
              std::optional<QString>(
                  uR"({"schemaVersion":3,"itemId":42,"libraryRow":{"id":42,"file_path":"x"},"reviewItemId":7})"_s));
}

// The options may name an original path that differs from where the file lies now. Both sidecar
// and entry then carry that path, while the file itself is taken from the TV root. This also pins
// the defaults: source "Trash", schemaVersion 1 and no batch.
TEST_F(TrashServiceTest, WithoutAnItemIdNeitherSidecarNorEntryHasOne) {
    const QString file = test::writeFile(tv, u"Film (2001).mkv"_s, "film");
    const QString original = tv + u"/Old place/Film (2001).mkv"_s;
    options.originalPath = original;
    const auto moved = moveToTrash(*database, file, options);
    ASSERT_TRUE(moved.has_value() && moved->has_value());
    const QString sidecar = QString::fromUtf8(test::readFile((*moved)->path + u".meta.json"_s));
    EXPECT_FALSE(sidecar.contains(u"itemId"_s)) << sidecar.toStdString();
    EXPECT_TRUE(sidecar.contains(u"\"originalPath\": \""_s + original + u'"')) << sidecar.toStdString();
    const auto entries = trackRecord();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(test::detailsWithoutStamp(entries.front().details), std::optional<QString>(uR"({"schemaVersion":1})"_s));
    EXPECT_EQ(entries.front().sourcePath, original);
    EXPECT_EQ(entries.front().source, u"Trash"_s);
    EXPECT_FALSE(entries.front().batchId.has_value());
}

TEST_F(TrashServiceTest, ATakenNameGetsTheNextFreeOneAndNothingIsReplaced) {
    struct Case {
        QString name;
        std::function<void(const QString& folder)> prepare;  // in the date folder, before the move
        int refusedRenames;                                  // renames answered EEXIST (a name made in between)
        QString expected;                                    // the trashed name; %1 stands for the epoch ms
    };
    // The cases share one date folder and leave their files in it, so each needs a name of its
    // own. A name counts as taken when a file, a folder, a dangling link or a file at its sidecar
    // name is there. The link matters because an ordinary exists() follows it and reports nothing
    // at that name.
    const std::vector<Case> cases = {
        {u"same-day.mkv"_s, [](const QString& folder) { test::writeFile(folder, u"same-day.mkv"_s, "earlier"); }, 0,
         u"%1-same-day.mkv"_s},
        {u"sidecar.mkv"_s,
         [](const QString& folder) { test::writeFile(folder, u"sidecar.mkv.meta.json"_s, "a user's file"); }, 0,
         u"%1-sidecar.mkv"_s},
        // The sidecar goes through a temporary of its own: a file at a
        // temporary-looking name neither takes the name nor is touched.
        {u"temporary.mkv"_s,
         [](const QString& folder) { test::writeFile(folder, u"temporary.mkv.meta.json.tmp"_s, "another file"); }, 0,
         u"temporary.mkv"_s},
        {u"race.mkv"_s, [](const QString&) {}, 1, u"%1-race.mkv"_s},
        {u"twice.mkv"_s,
         [](const QString& folder) {
             // With both the plain name and the prefixed one occupied, the search has to go a step
             // further and put a counter after the milliseconds, giving "%1-2-twice.mkv".
             test::writeFile(folder, u"twice.mkv"_s, "first");
             test::writeFile(folder,
                             u"%1-twice.mkv"_s.arg(QDateTime(QDate(2026, 3, 14), QTime(9, 26, 53)).toMSecsSinceEpoch()),
                             "second");
         },
         0, u"%1-2-twice.mkv"_s},
        {u"dangling.mkv"_s,
         [](const QString& folder) { ASSERT_TRUE(QFile::link(folder + u"/gone"_s, folder + u"/dangling.mkv"_s)); }, 0,
         u"%1-dangling.mkv"_s},
        {u"folder.mkv"_s, [](const QString& folder) { ASSERT_TRUE(QDir(folder).mkdir(u"folder.mkv"_s)); }, 0,
         u"%1-folder.mkv"_s},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.name.toStdString());
        // The date folder is made by the test, ahead of the service, so that the obstacle can be
        // in place when the move looks for a name.
        ASSERT_TRUE(QDir().mkpath(dateFolder(tv)));
        item.prepare(dateFolder(tv));
        const QString file = test::writeFile(tv, u"Show/"_s + item.name, item.name.toUtf8());
        // The snapshot is taken after the obstacle and the source file are written; taken earlier,
        // it would differ from the later one even when nothing was lost.
        const QStringList before = userFileContents();

        test::ScriptedFileCalls calls;
        int refusals = item.refusedRenames;
        // An empty answer lets the real rename go ahead, while EEXIST acts as if another program
        // had taken the name after it was found free. For race.mkv the first try is refused, the
        // count drops from 1 to 0, and the second try succeeds under the prefixed name.
        calls.onRenameNoReplace = [&](const QByteArray&, const QByteArray&) -> std::optional<int> {
            if (refusals == 0) return std::nullopt;
            --refusals;
            return EEXIST;
        };
        const ScopedFileSystemCalls installed(calls);
        const auto moved = moveToTrash(*database, file, options);
        ASSERT_TRUE(moved.has_value()) << moved.error().text().toStdString();
        ASSERT_TRUE(moved->has_value());
        // The placeholder is filled just where there is one, because QString::arg warns when its
        // text has none. "temporary.mkv" is therefore compared as it stands.
        const QString expected = item.expected.contains(u"%1"_s) ? item.expected.arg(epochMs()) : item.expected;
        EXPECT_EQ((*moved)->path, dateFolder(tv) + u'/' + expected);
        EXPECT_EQ(test::readFile((*moved)->path), item.name.toUtf8());
        EXPECT_TRUE(QFileInfo::exists((*moved)->path + u".meta.json"_s));
        EXPECT_EQ(userFileContents(), before);
    }
    // The snapshot leaves out names ending in .meta.json, so the user's file in the way of the
    // sidecar gets this check of its own.
    EXPECT_EQ(test::readFile(dateFolder(tv) + u"/sidecar.mkv.meta.json"_s), "a user's file");
}

// The name alone fits the usual limit of 255 bytes, but its sidecar adds the 10 bytes of
// ".meta.json": 250 + 10 = 260. The stem must therefore shrink until the trashed name has at most
// 245 bytes.
TEST_F(TrashServiceTest, ALongNameIsShortenedWithItsExtensionKept) {
    const QString name = QString(246, u'n') + u".mkv"_s;  // 250 bytes
    // The second file has the same name, so it also needs the clash prefix of 13 digits and a
    // dash. Those 14 bytes have to fit within the limit too, and the first file must keep its
    // content.
    for (const QByteArray& content : {QByteArray("first"), QByteArray("second")}) {
        const QString file = test::writeFile(tv, name, content);
        const auto moved = moveToTrash(*database, file, options);
        ASSERT_TRUE(moved.has_value()) << moved.error().text().toStdString();
        ASSERT_TRUE(moved->has_value());
        const QString trashedName = QFileInfo((*moved)->path).fileName();
        EXPECT_TRUE(trashedName.endsWith(u".mkv"_s)) << trashedName.toStdString();
        // The limit is on bytes, not characters, hence the conversion to UTF-8 before measuring.
        EXPECT_LE((trashedName + u".meta.json"_s).toUtf8().size(), 255);
        EXPECT_EQ(test::readFile((*moved)->path), content);
        EXPECT_TRUE(QFileInfo::exists((*moved)->path + u".meta.json"_s));
    }
}

// A move that fails must not turn into a deletion or a copy: the file stays, the error names it,
// the log mentions it and no entry is written.
TEST_F(TrashServiceTest, AMoveThatCannotBeMadeLeavesTheFileWhereItIs) {
    const QString films = dir.filePath(u"Films"_s);
    addRoot(films);
    const QString elsewhere = dir.filePath(u"elsewhere"_s);
    // The link targets really exist, including the dated folder, so a move that followed a link
    // would succeed. The refusal thus has to come from the service's check and not from a missing
    // folder.
    ASSERT_TRUE(QDir().mkpath(elsewhere + u"/2026-03-14"_s));
    struct Case {
        const char* what;
        QString root;
        std::function<void()> prepare;
        std::optional<int> renameError;
        QString reason;  // part of the error's text
    };
    // Links made by a case stay in place for the later ones, so each link case has its own root.
    // The two cases with a scripted rename error share TV, whose trash folder is never replaced by
    // a link.
    const std::vector<Case> cases = {
        {"another drive", tv, [] {}, EXDEV, u"the trash folder is on another drive"_s},
        {"trash folder is a link", anime, [&] { ASSERT_TRUE(QFile::link(elsewhere, anime + u"/.vlx-trash"_s)); },
         std::nullopt, u"is not a real folder"_s},
        {"date folder is a link", films,
         [&] {
             ASSERT_TRUE(QDir().mkpath(films + u"/.vlx-trash"_s));
             ASSERT_TRUE(QFile::link(elsewhere + u"/2026-03-14"_s, dateFolder(films)));
         },
         std::nullopt, u"is not a real folder"_s},
        {"rename refused", tv, [] {}, EIO, u"Could not rename"_s},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.what);
        item.prepare();
        const QString file = test::writeFile(item.root, u"Show/keep.mkv"_s, "keep");
        test::ScriptedFileCalls calls;
        // The link cases give no error here, which leaves the rename free to work; they have to be
        // stopped before it is reached.
        calls.onRenameNoReplace = [&](const QByteArray&, const QByteArray&) { return item.renameError; };
        const ScopedFileSystemCalls installed(calls);
        test::LogCapture log;
        const auto moved = trashOrDelete(*database, *settings, file, options);
        ASSERT_FALSE(moved.has_value());
        EXPECT_EQ(moved.error().path, file);
        EXPECT_TRUE(moved.error().reason.contains(item.reason)) << moved.error().reason.toStdString();
        EXPECT_TRUE(
            moved.error().text().startsWith(u"it could not be moved to the trash, so it was left where it is ("_s))
            << moved.error().text().toStdString();
        EXPECT_TRUE(log.contains(u"TrashService: trash move failed for "_s + file));
        EXPECT_EQ(test::readFile(file), "keep");
        EXPECT_TRUE(QFileInfo(file).isFile());
        // The source is removed so that the next case using the same root starts with a newly
        // written file.
        ASSERT_TRUE(QFile(file).remove());
    }
    // Nothing may have arrived through either link, neither a file nor a sidecar.
    EXPECT_EQ(test::folderEntries(elsewhere + u"/2026-03-14"_s), QStringList{});
    EXPECT_TRUE(trackRecord().empty());
}

TEST_F(TrashServiceTest, AFileTheGuardRefusesStaysAndNoTrashFolderIsMadeForIt) {
    PathAccessGuard guard;
    guard.setAllowedFolders({tv});
    // The path check is installed for the whole process, so the destructor puts an empty one back
    // for the tests that follow, even when an assertion returns early. It refers to the guard and
    // is declared after it, so it goes away first.
    const struct Installed {
        explicit Installed(PathAccessCheck check) { installPathAccessCheck(std::move(check)); }
        ~Installed() { installPathAccessCheck({}); }
    } installed([&guard](const QString& path) { return checkFileOperation(guard, path); });
    const QString loose = test::writeFile(dir.path(), u"Loose/film.mkv"_s, "film");
    // Inside a root only by a link that leads out of the allowed folders.
    ASSERT_TRUE(QFile::link(dir.filePath(u"Loose"_s), anime + u"/Linked"_s));

    // Both paths lead to the same file. The first is plainly outside the allowed folder; the
    // second looks as if it were inside Anime and is refused only if the link is resolved.
    for (const QString& file : QStringList{loose, anime + u"/Linked/film.mkv"_s}) {
        SCOPED_TRACE(file.toStdString());
        const auto moved = trashOrDelete(*database, *settings, file, options);
        ASSERT_FALSE(moved.has_value());
        EXPECT_TRUE(moved.error().reason.startsWith(u"Access denied — "_s)) << moved.error().reason.toStdString();
    }
    EXPECT_EQ(test::readFile(loose), "film");
    // A file that no root holds would get a trash folder beside it, so the refusal has to come
    // before any folder is made; the listing shows that none appeared.
    EXPECT_EQ(test::folderEntries(dir.filePath(u"Loose"_s)), QStringList{u"film.mkv"_s});
    EXPECT_FALSE(QFileInfo::exists(anime + u"/.vlx-trash"_s));
    EXPECT_TRUE(trackRecord().empty());
}

TEST_F(TrashServiceTest, WithTheTrashOffTheFileIsDeletedWithoutSidecarOrEntry) {
    ASSERT_TRUE(setTrashEnabled(*settings, false));
    EXPECT_EQ(fileDeleteMode(*settings), FileDeleteMode::permanent);
    const QString file = test::writeFile(tv, u"Show/S01E02.mkv"_s, "episode");
    const auto deleted = trashOrDelete(*database, *settings, file, options);
    ASSERT_TRUE(deleted.has_value() && deleted->has_value());
    // After a permanent delete the result carries the original path, since there is no trashed
    // copy to point to.
    EXPECT_EQ((*deleted)->path, file);
    EXPECT_EQ((*deleted)->mode, FileDeleteMode::permanent);
    EXPECT_FALSE(QFileInfo::exists(file));
    EXPECT_FALSE(QFileInfo::exists(tv + u"/.vlx-trash"_s));
    EXPECT_TRUE(trackRecord().empty());

    const QString stuck = test::writeFile(tv, u"Show/S01E03.mkv"_s, "stuck");
    test::ScriptedFileCalls calls;
    // Refusing the unlink makes the deletion fail with the file still present. The error then has
    // to speak of deleting and not of the trash, because callers show its text to the user.
    calls.onUnlink = [](const QByteArray&) -> std::optional<int> { return EIO; };
    const ScopedFileSystemCalls installed(calls);
    test::LogCapture log;
    const auto failed = trashOrDelete(*database, *settings, stuck, options);
    ASSERT_FALSE(failed.has_value());
    EXPECT_TRUE(failed.error().permanentDelete);
    EXPECT_TRUE(failed.error().text().startsWith(u"it could not be deleted, so it was left where it is ("_s));
    EXPECT_TRUE(log.contains(u"TrashService: hard delete failed for "_s + stuck));
    EXPECT_EQ(test::readFile(stuck), "stuck");
}

// A missing file and a folder are both a success with nothing in it, not an error, so callers must
// test the inner value before using it. The folder has a video's name to show that its kind
// decides, not its extension.
TEST_F(TrashServiceTest, NothingThereIsNoResultInEitherMode) {
    ASSERT_TRUE(QDir().mkpath(tv + u"/A folder.mkv"_s));
    for (const bool enabled : {true, false}) {
        ASSERT_TRUE(setTrashEnabled(*settings, enabled));
        for (const QString& path : QStringList{tv + u"/missing.mkv"_s, tv + u"/A folder.mkv"_s}) {
            const auto result = trashOrDelete(*database, *settings, path, options);
            ASSERT_TRUE(result.has_value());
            EXPECT_FALSE(result->has_value()) << path.toStdString();
        }
    }
    EXPECT_TRUE(QFileInfo(tv + u"/A folder.mkv"_s).isDir());
    EXPECT_FALSE(QFileInfo::exists(tv + u"/.vlx-trash"_s));
    EXPECT_TRUE(trackRecord().empty());
}

// The file is moved before the entry is written, and a failed write does not undo the move. The
// result is still a success, so `recorded` is the caller's sign that the Track Record lacks this
// file.
TEST_F(TrashServiceTest, AFailedTrackRecordWriteLeavesTheFileInTheTrashUnrecorded) {
    // The trigger makes each insert into the entries table fail while other statements keep
    // working. Being TEMP, it belongs to the open connection and is not stored in the library.
    auto refused = database->run([](DbSession& session) {
        return session.execute(
            "CREATE TEMP TRIGGER refuse_records BEFORE INSERT ON track_record_entries "
            "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    });
    ASSERT_TRUE(refused.has_value()) << refused.error().message.toStdString();
    const QString file = test::writeFile(tv, u"Show/S01E04.mkv"_s, "episode");
    test::LogCapture log;
    const auto moved = moveToTrash(*database, file, options);
    ASSERT_TRUE(moved.has_value() && moved->has_value());
    EXPECT_FALSE((*moved)->recorded);
    EXPECT_EQ(test::readFile((*moved)->path), "episode");
    EXPECT_FALSE(QFileInfo::exists(file));
    EXPECT_TRUE(log.contains(u"TrashService: track record write failed for "_s + (*moved)->path));
}

TEST(TrashPaths, TheLongestRootHoldingTheFileGetsItsTrash) {
    const QStringList roots = {u"/media/TV"_s, u"/media/TV/Anime"_s, u"/media/tv2"_s};
    // The longer root comes first and ends in a slash here, so neither the order of the list nor a
    // trailing separator may affect the choice.
    const QStringList reversed = {u"/media/TV/Anime/"_s, u"/media/TV"_s};
    struct Case {
        QString file;
        QStringList roots;
        QString trash;
    };
    // A root matches by whole folder names: /media/TV is no match for /media/TV2/a.mkv, although
    // the text starts the same. Dot segments are resolved first, so Show/../Other stays within TV.
    // Where no root matches, the trash goes into the file's own folder.
    const std::vector<Case> cases = {
        {u"/media/TV/Show/S01E01.mkv"_s, roots, u"/media/TV/.vlx-trash"_s},
        {u"/media/TV/Anime/Show/S01E01.mkv"_s, roots, u"/media/TV/Anime/.vlx-trash"_s},
        {u"/media/TV/Anime/Show/S01E01.mkv"_s, reversed, u"/media/TV/Anime/.vlx-trash"_s},
        {u"/media/TV/a.mkv"_s, roots, u"/media/TV/.vlx-trash"_s},
        {u"/media/tv/Show/a.mkv"_s, roots, u"/media/tv/Show/.vlx-trash"_s},  // case tells folders apart
        {u"/media/TV2/a.mkv"_s, roots, u"/media/TV2/.vlx-trash"_s},
        {u"/media/TV/Show/../Other/./a.mkv"_s, roots, u"/media/TV/.vlx-trash"_s},
        {u"/srv/else/a.mkv"_s, roots, u"/srv/else/.vlx-trash"_s},
    };
    for (const Case& item : cases)
        EXPECT_EQ(trashFolderFor(item.file, item.roots), item.trash) << item.file.toStdString();
}

TEST(TrashPaths, OnlyAFolderNamedExactlyVlxTrashAboveTheNameCounts) {
    // The trash name has to be a complete folder name, in this exact case and spelling, with
    // something below it. The path of the trash folder itself is therefore not inside the trash.
    // Both kinds of slash separate folders.
    const std::vector<std::pair<QString, bool>> cases = {
        {u"/media/.vlx-trash/2024-01-01/a.mkv"_s, true},
        {u"/media/.vlx-trash/a.mkv"_s, true},
        {u"C:/Media/.vlx-trash/a.mkv"_s, true},
        {u"C:\\Media\\.vlx-trash\\2024-01-01\\a.mkv"_s, true},
        {u"/media/.vlx-trash"_s, false},
        {u"/media/.VLX-TRASH/a.mkv"_s, false},
        {u"/media/.vlx_trash/a.mkv"_s, false},
        {u"/media/x.vlx-trash/a.mkv"_s, false},
        {u"a.mkv"_s, false},
    };
    for (const auto& [path, inside] : cases) EXPECT_EQ(isInTrashFolder(path), inside) << path.toStdString();
}

TEST(TrashSettings, RetentionIsClampedWhenSetAndReadAsStored) {
    QTemporaryDir dir;
    SettingsStore settings(dir.filePath(u"settings.json"_s));
    EXPECT_EQ(trashRetentionDays(settings), 30);
    EXPECT_EQ(fileDeleteMode(settings), FileDeleteMode::trash);
    // The setter keeps values within 7 to 90 days: 3 is raised to 7, 365 is lowered to 90 and 45
    // is stored unchanged.
    for (const auto& [given, stored] : std::vector<std::pair<int, int>>{{3, 7}, {365, 90}, {45, 45}}) {
        ASSERT_TRUE(setTrashRetentionDays(settings, given));
        EXPECT_EQ(trashRetentionDays(settings), stored) << given;
    }
    // Writing the key directly goes round the setter's limits. The reader hands back 120 as it is,
    // so code using the value cannot count on it being at most 90.
    ASSERT_TRUE(settings.setInt(u"trash_retention_days"_s, 120));
    EXPECT_EQ(trashRetentionDays(settings), 120);
}

}  // namespace
}  // namespace vlx
