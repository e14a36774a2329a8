// Restoring files from the trash of a real library: the names a restore
// chooses, the places it refuses to write to, and the library rows it puts
// back, over real files and a real encrypted database.
#include "app/catalog/scan/scan_rows.h"
#include "app/core/json.h"
#include "app/db/tables/library_movies.h"
#include "app/db/tables/library_roots_ignored_files.h"
#include "app/db/tables/table_helpers.h"
#include "app/db/tables/track_record_audit_log.h"
#include "app/trash/trash_listing.h"
#include "app/trash/trash_service.h"
#include "app/trash/trashed_library_row.h"
#include "tests/catalog/test_database.h"
#include "tests/platform/file_ops_fake_calls.h"
#include "tests/support/fixtures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <nlohmann/json.hpp>

#include "tests/catalog/qt_printing.h"

#include <gtest/gtest.h>

namespace vlx {
namespace {

using namespace Qt::StringLiterals;

// Unlike a bare folder, the root is also stored as a library root in the database. Tests mostly
// put a file, send it through the real move to the trash, and restore from the entry read back
// from its sidecar.
class TrashRestoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        QDir().mkpath(dir.filePath(u"appdata"_s));
        database = test::openTestDatabase(dir.filePath(u"appdata"_s));
        ASSERT_TRUE(database->run([this](DbSession& session) {
            LibraryRootsCompanion root;
            // The local companion hides the method of the same name, so the call needs "this->".
            root.path = this->root();
            root.type = StoredRootKind::fromText(u"Movies"_s);
            return insertCompanion<LibraryRoots>(session, root);
        }));
    }
    void TearDown() override { (void)closeLibraryDatabase(database); }

    template <typename F>
    auto onDatabase(F work) {
        auto result = database->run(work);
        EXPECT_TRUE(result.has_value());
        return *result;
    }
    QString root() const { return dir.path() + u"/Films"_s; }
    QStringList roots() const { return {root()}; }
    QString put(const QString& relative, const QByteArray& content) {
        return test::writeFile(root(), relative, content);
    }
    // Sends the file to the trash as a delete does, with the snapshot of its
    // library row when one is given; yields its entry as the trash lists it.
    TrashEntry trash(const QString& path, const Json& libraryRow = nullptr) {
        TrashMoveOptions options;
        // A null value leaves the key out altogether, so a plain call yields a sidecar without a
        // snapshot.
        if (!libraryRow.is_null()) options.extraDetails["libraryRow"] = libraryRow;
        auto moved = moveToTrash(*database, path, options);
        // There are two levels to check: the move may fail, or succeed without yielding a trashed
        // file.
        EXPECT_TRUE(moved.has_value() && moved->has_value());
        // An empty entry keeps a failed move from being dereferenced; the test then goes on to
        // fail on its own checks.
        if (!moved || !*moved) return {};
        // Reading the sidecar back means the original path under test has been through the file on
        // disk, as it would be for a listed entry.
        return readTrashSidecar((*moved)->path, roots());
    }
    std::vector<LibraryMovie> movies() {
        // The order by id lets tests index the rows whatever order they were restored in.
        return onDatabase([](DbSession& session) { return selectWhere<LibraryMovies>(session, "ORDER BY id"); });
    }
    std::vector<TrackRecordEntry> restores() {
        return onDatabase([](DbSession& session) {
            // The filter leaves out whatever other kinds of change the log holds.
            return selectWhere<TrackRecordEntries>(session, "WHERE change_type = 'trash_restore' ORDER BY id");
        });
    }
    // The shape a stored snapshot has: the table's short name and a row keyed by column name. The
    // file name follows from the path, but the extension is fixed, so paths passed here should end
    // in ".mkv".
    static Json movieSnapshot(qint64 id, const QString& path) {
        return {{"table", "movie"},
                {"row",
                 {{"id", id},
                  {"file_path", path.toStdString()},
                  {"display_path", path.toStdString()},
                  {"file_name", QFileInfo(path).fileName().toStdString()},
                  {"extension", ".mkv"},
                  {"title", "Heat"},
                  {"has_subtitle", true},
                  {"match_status", "Matched"}}}};
    }

    // Declared first and so destroyed last, after the database handle that uses files inside it.
    QTemporaryDir dir;
    std::shared_ptr<LibraryDatabase> database;
};

TEST_F(TrashRestoreTest, RestorePutsTheFileBackRecordsItAndRemovesTheSidecar) {
    const QString original = put(u"Heat (1995)/Heat.mkv"_s, "heat");
    const TrashEntry entry = trash(original);
    // Fatal, because the rest of the test would say nothing about a restore whose target was read
    // wrongly.
    ASSERT_EQ(entry.originalPath, original);
    // The film's folder went meanwhile: the restore makes it again.
    ASSERT_TRUE(QDir(root() + u"/Heat (1995)"_s).removeRecursively());

    const TrashRestoreResult result = restoreFromTrash(entry, database.get(), roots());

    EXPECT_EQ(result.restoredPath, original);
    EXPECT_TRUE(result.error.isEmpty());
    EXPECT_FALSE(result.nameWasTaken);
    EXPECT_TRUE(result.recorded);
    EXPECT_EQ(test::readFile(original), "heat");
    EXPECT_FALSE(QFileInfo::exists(entry.path));
    EXPECT_FALSE(QFileInfo::exists(entry.path + u".meta.json"_s));
    const auto recorded = restores();
    // Fatal, since the lines below index the first record.
    ASSERT_EQ(recorded.size(), 1u);
    // The record runs from the trashed path to the restored one, the reverse of the delete.
    EXPECT_EQ(recorded[0].sourcePath, entry.path);
    EXPECT_EQ(recorded[0].targetPath, original);
    EXPECT_EQ(recorded[0].source, u"Trash"_s);
    EXPECT_TRUE(listTrash(roots()).empty());
}

// A preserved original deleted from the Cleanup page lay in an "_originals"
// folder; it goes back there.
TEST_F(TrashRestoreTest, AFileFromAnOriginalsFolderGoesBackThere) {
    // The folder's name starts with an underscore and is no trash folder, so the recorded place
    // must be accepted like any other in the library.
    const QString original = put(u"Heat (1995)/_originals/Heat.mkv"_s, "kept copy");
    const TrashEntry entry = trash(original);
    ASSERT_EQ(entry.originalPath, original);

    const TrashRestoreResult result = restoreFromTrash(entry, database.get(), roots());

    EXPECT_EQ(result.restoredPath, original);
    EXPECT_EQ(test::readFile(original), "kept copy");
    EXPECT_TRUE(listTrash(roots()).empty());
}

// Whatever holds the original name stays as it is; the file comes back
// beside it under the first free "(restored)" name.
TEST_F(TrashRestoreTest, ATakenNameGivesTheFirstFreeRestoredNameAndTouchesNothingElse) {
    // In the third case the original name and "(restored)" are files and "(restored 2)" is a
    // folder, so the search ends at 3: folders hold a name as firmly as files. "notes" has no
    // extension, so the suffix goes at its end. In the last case a dangling link holds the name,
    // which a check that follows links would report as free.
    const struct {
        const char* original;
        std::vector<const char*> takenFiles;
        std::vector<const char*> takenFolders;
        bool danglingLinkAtOriginal;
        const char* restored;
    } cases[] = {
        {"a.mkv", {"a.mkv"}, {}, false, "a (restored).mkv"},
        {"b.mkv", {"b.mkv", "b (restored).mkv"}, {}, false, "b (restored 2).mkv"},
        {"c.mkv", {"c.mkv", "c (restored).mkv"}, {"c (restored 2).mkv"}, false, "c (restored 3).mkv"},
        {"notes", {"notes"}, {}, false, "notes (restored)"},
        {"d.mkv", {}, {"d.mkv"}, false, "d (restored).mkv"},
        {"e.mkv", {}, {}, true, "e (restored).mkv"},
    };
    for (const auto& c : cases) {
        const QString original = put(QString::fromLatin1(c.original), "trashed " + QByteArray(c.original));
        const TrashEntry entry = trash(original);
        // The names are taken only after the original has gone to the trash, since the first of
        // them is often the original's own path. The differing contents show afterwards which file
        // is which.
        for (const char* taken : c.takenFiles) put(QString::fromLatin1(taken), "kept " + QByteArray(taken));
        for (const char* folder : c.takenFolders) QDir().mkpath(root() + u'/' + QString::fromLatin1(folder));
        if (c.danglingLinkAtOriginal) {
            // The target is never created, so the link dangles from the start.
            ASSERT_TRUE(QFile::link(root() + u"/gone.mkv"_s, original));
        }

        const TrashRestoreResult result = restoreFromTrash(entry, database.get(), roots());

        const QString expected = root() + u'/' + QString::fromLatin1(c.restored);
        EXPECT_EQ(result.restoredPath, expected) << c.original;
        EXPECT_TRUE(result.nameWasTaken) << c.original;
        EXPECT_EQ(test::readFile(expected), "trashed " + QByteArray(c.original));
        for (const char* taken : c.takenFiles) {
            EXPECT_EQ(test::readFile(root() + u'/' + QString::fromLatin1(taken)), "kept " + QByteArray(taken));
        }
        for (const char* folder : c.takenFolders) {
            EXPECT_TRUE(QFileInfo(root() + u'/' + QString::fromLatin1(folder)).isDir());
        }
        if (c.danglingLinkAtOriginal) {
            // The link itself must survive; a restore that wrote through it or replaced it would
            // leave a regular file or a new target.
            EXPECT_TRUE(QFileInfo(original).isSymLink());
        }
    }
}

// What the file system answers at the rename itself decides: a name taken
// after the check gives way to the next one, and an old folder that is now
// another file system gets the file by a safe copy.
TEST_F(TrashRestoreTest, TheRenameItselfDecidesTheNameAndTheWay) {
    // EEXIST means the name was taken, so the next one is tried. EXDEV means a rename cannot cross
    // file systems, so the name stays the same and only the way of moving changes.
    const struct {
        const char* why;
        const char* original;
        int answerAtOriginal;  // errno the first rename to the original name gets
        bool intruderAppears;
        const char* restored;
    } cases[] = {
        {"another file took the name after the check", "a.mkv", EEXIST, true, "a (restored).mkv"},
        {"the old folder is on another file system now", "b.mkv", EXDEV, false, "b.mkv"},
    };
    for (const auto& c : cases) {
        const QString original = put(QString::fromLatin1(c.original), "trashed");
        const TrashEntry entry = trash(original);
        test::ScriptedFileCalls calls;
        bool answered = false;
        calls.onRenameNoReplace = [&](const QByteArray&, const QByteArray& to) -> std::optional<int> {
            // Just the first rename to the original name gets the scripted answer. Renames to
            // other names, and any later one to this name, go through, so the restore can still
            // finish.
            if (answered || to != QFile::encodeName(original)) return std::nullopt;
            answered = true;
            // The intruder is written inside the hook, when the restore has already chosen the
            // name. That is the gap between check and rename which cannot be hit reliably from
            // outside.
            if (c.intruderAppears) put(QString::fromLatin1(c.original), "intruder");
            return c.answerAtOriginal;
        };
        TrashRestoreResult result;
        {
            // The inner scope takes the hooks out before the checks below and before the next
            // round puts and trashes its own file.
            const ScopedFileSystemCalls installed(calls);
            result = restoreFromTrash(entry, database.get(), roots());
        }

        EXPECT_EQ(result.restoredPath, root() + u'/' + QString::fromLatin1(c.restored)) << c.why;
        EXPECT_EQ(test::readFile(result.restoredPath), "trashed") << c.why;
        EXPECT_FALSE(QFileInfo::exists(entry.path)) << c.why;
        if (c.intruderAppears) {
            EXPECT_EQ(test::readFile(original), "intruder") << c.why;
        }
    }
}

TEST_F(TrashRestoreTest, ALongNameTakenKeepsItsExtensionWithinOneFileSystemName) {
    // The stem and ".mkv" make 254 bytes, just within the 255 a file name may have. Adding "
    // (restored)" needs 11 more, 265 in all, so the stem has to be cut to 240 or fewer for the
    // suffix and extension to fit.
    const QString longStem(250, u'x');
    const QString original = put(longStem + u".mkv"_s, "long");
    const TrashEntry entry = trash(original);
    put(longStem + u".mkv"_s, "other");

    const TrashRestoreResult result = restoreFromTrash(entry, database.get(), roots());

    const QString name = QFileInfo(result.restoredPath).fileName();
    // The limit is on encoded bytes, not characters, hence the conversion to UTF-8.
    EXPECT_LE(name.toUtf8().size(), 255);
    EXPECT_TRUE(name.endsWith(u" (restored).mkv"_s)) << name.toStdString();
    EXPECT_EQ(test::readFile(result.restoredPath), "long");
}

// A sidecar lies in a folder other programs and people can write to: the
// place it names is used only inside the library root of its trash.
TEST_F(TrashRestoreTest, APlaceOutsideTheLibraryIsNeverWrittenTo) {
    // This folder is deliberately not created: its mere existence at the end would show that a
    // refused restore had made folders on the way.
    const QString autostart = dir.path() + u"/home/.config/autostart"_s;
    const QString outside = dir.path() + u"/outside"_s;
    QDir().mkpath(outside);
    // The root must exist before a link can be made inside it.
    QDir().mkpath(root());
    ASSERT_TRUE(QFile::link(outside, root() + u"/Linked"_s));
    // The first three places can be judged from the path alone. In the second, the first ".."
    // undoes "Show" and the next leaves the root, which ends in the "home" folder beside it. The
    // fourth reads as a place in the library, and following the link is what reveals that it is
    // not.
    const struct {
        QString recorded;
        const char* why;
        bool listedAsUnknown;  // the list says so already; a link on the way is found by the restore
    } cases[] = {
        {autostart + u"/run.desktop"_s, "outside every root", true},
        {root() + u"/Show/../../home/.config/autostart/run.desktop"_s, "climbs out with ..", true},
        {root() + u"/.vlx-trash/2024-03-01/a.mkv"_s, "inside the trash itself", true},
        {root() + u"/Linked/a.mkv"_s, "through a folder that leads outside", false},
    };
    for (const auto& c : cases) {
        const QString trashed = put(u".vlx-trash/2024-03-05/run.desktop"_s, "[Desktop Entry]");
        // The sidecar is written by hand, because a real move to the trash would record the file's
        // true place.
        test::writeFile(
            root(), u".vlx-trash/2024-03-05/run.desktop.meta.json"_s,
            Json({{"schema", "vlx-trash-entry"}, {"version", 1}, {"originalPath", c.recorded.toStdString()}})
                .dump()
                .c_str());
        TrashEntry entry = readTrashSidecar(trashed, roots());
        EXPECT_EQ(entry.originalPath.isEmpty(), c.listedAsUnknown) << c.why;
        // A caller that fills the place in itself is refused all the same.
        entry.originalPath = c.recorded;

        const TrashRestoreResult result = restoreFromTrash(entry, database.get(), roots());

        EXPECT_TRUE(result.restoredPath.isEmpty()) << c.why;
        EXPECT_FALSE(result.error.isEmpty()) << c.why;
        // A refusal must leave the trashed file where it was, so it is not lost. The next round
        // writes over it.
        EXPECT_TRUE(QFileInfo::exists(trashed)) << c.why;
        EXPECT_TRUE(QDir(outside).isEmpty()) << c.why;
        EXPECT_FALSE(QFileInfo::exists(autostart)) << c.why;
    }
}

// Two files whose names differ only in letter case are two files: each brings
// its own row back, its path in its own case.
TEST_F(TrashRestoreTest, EachOfTwoNamesDifferingInCaseBringsBackItsOwnRow) {
    // This needs a file system that tells letter case apart; elsewhere the second file would
    // replace the first.
    const QString upper = put(u"A.mkv"_s, "upper");
    const QString lower = put(u"a.mkv"_s, "lower");
    const TrashEntry upperEntry = trash(upper, movieSnapshot(40, upper));
    const TrashEntry lowerEntry = trash(lower, movieSnapshot(41, lower));

    // The lower-case file comes back first. If paths were compared without regard to case, the
    // second restore would take row 41 for its own and add nothing, leaving one row instead of
    // two.
    EXPECT_EQ(restoreFromTrash(lowerEntry, database.get(), roots()).restoredPath, lower);
    const TrashRestoreResult result = restoreFromTrash(upperEntry, database.get(), roots());

    EXPECT_TRUE(result.libraryRowRestored);
    const auto rows = movies();
    ASSERT_EQ(rows.size(), 2u);
    // Row 40 was restored second but comes first, because the rows are sorted by id.
    EXPECT_EQ(rows[0].id, 40);
    EXPECT_EQ(rows[0].filePath, upper);
    EXPECT_EQ(rows[0].fileName, u"A.mkv"_s);
    EXPECT_EQ(rows[1].id, 41);
    EXPECT_EQ(rows[1].filePath, lower);
    EXPECT_EQ(test::readFile(upper), "upper");
    EXPECT_EQ(test::readFile(lower), "lower");
}

TEST_F(TrashRestoreTest, ARowRestoredBesideATakenNameFollowsTheNewName) {
    const QString original = put(u"Heat.mkv"_s, "heat");
    const TrashEntry entry = trash(original, movieSnapshot(7, original));
    // The name is taken again before the restore, so the path in the snapshot now belongs to
    // another file. A row put back unchanged would point at that one.
    put(u"Heat.mkv"_s, "another heat");

    const TrashRestoreResult result = restoreFromTrash(entry, database.get(), roots());

    const auto rows = movies();
    ASSERT_EQ(rows.size(), 1u);
    // The three columns that hold the path or name follow the restored file; the others below come
    // back as the snapshot had them.
    EXPECT_EQ(rows[0].filePath, root() + u"/Heat (restored).mkv"_s);
    EXPECT_EQ(rows[0].displayPath, root() + u"/Heat (restored).mkv"_s);
    EXPECT_EQ(rows[0].fileName, u"Heat (restored).mkv"_s);
    EXPECT_EQ(rows[0].title, u"Heat"_s);
    EXPECT_TRUE(rows[0].hasSubtitle);
    EXPECT_EQ(rows[0].matchStatus, u"Matched"_s);
}

// The row restore is called directly with the details text, so no file is moved or needed. An
// occupied id gives the row a new one, because the other film keeps its own. A row already holding
// the path counts as success and keeps its id 3, with no second row added. Details that cannot
// make a complete row yield false and leave the table without one.
TEST_F(TrashRestoreTest, TheSnapshotDecidesWhetherAndHowTheRowComesBack) {
    const QString restored = root() + u"/Heat.mkv"_s;
    const struct {
        const char* name;
        Json details;
        bool otherRowHasId7;
        bool rowForPathAlready;
        bool result;
        std::optional<qint64> restoredId;  // nothing: no row for the path afterwards; 0: any new id
    } cases[] = {
        {"id free", {{"libraryRow", movieSnapshot(7, restored)}}, false, false, true, 7},
        {"id taken", {{"libraryRow", movieSnapshot(7, restored)}}, true, false, true, 0},
        {"row already there", {{"libraryRow", movieSnapshot(7, restored)}}, false, true, true, 3},
        {"required column missing",
         {{"libraryRow", {{"table", "movie"}, {"row", {{"id", 7}, {"file_path", restored.toStdString()}}}}}},
         false,
         false,
         false,
         std::nullopt},
        {"unknown table",
         {{"libraryRow", {{"table", "film"}, {"row", movieSnapshot(7, restored)["row"]}}}},
         false,
         false,
         false,
         std::nullopt},
        {"no snapshot", {{"schemaVersion", 1}}, false, false, false, std::nullopt},
        {"nested value",
         {{"libraryRow", {{"table", "movie"}, {"row", {{"id", 7}, {"extension", {{"x", 1}}}}}}}},
         false,
         false,
         false,
         std::nullopt},
    };
    for (const auto& c : cases) {
        // Every case starts from an empty table, or rows from the case before would decide the
        // outcome.
        ASSERT_TRUE(database->run([](DbSession& session) { return session.execute("DELETE FROM library_movies"); }));
        if (c.otherRowHasId7 || c.rowForPathAlready) {
            LibraryMovie other;
            // At most one of the two flags is set in a case: either id 7 belongs to another path,
            // or the path already has a row under id 3.
            other.id = c.otherRowHasId7 ? 7 : 3;
            other.filePath = c.otherRowHasId7 ? root() + u"/Other.mkv"_s : restored;
            other.fileName = QFileInfo(other.filePath).fileName();
            other.extension = u".mkv"_s;
            onDatabase([&](DbSession& session) {
                return insertCompanion<LibraryMovies>(session, LibraryMovies::asCompanion(other));
            });
        }

        EXPECT_EQ(TrashedLibraryRow::restore(*database, QString::fromStdString(c.details.dump()), restored), c.result)
            << c.name;

        std::optional<qint64> idForPath;
        for (const LibraryMovie& row : movies()) {
            if (row.filePath == restored) idForPath = row.id;
        }
        // Zero stands for an id that cannot be known beforehand: a row for the path must exist,
        // but not under 7, which the other film holds.
        if (c.restoredId == qint64{0}) {
            EXPECT_TRUE(idForPath.has_value() && *idForPath != 7) << c.name;
        } else {
            // Comparing the optionals also covers the refused cases, where no row for the path may
            // exist.
            EXPECT_EQ(idForPath, c.restoredId) << c.name;
        }
    }
}

TEST_F(TrashRestoreTest, DeletingFromTheTrashRemovesOnlyTrashedFiles) {
    const QString original = put(u"Heat.mkv"_s, "heat");
    const TrashEntry entry = trash(original);
    const QString kept = put(u"Kept.mkv"_s, "kept");
    // An entry is a plain value that a caller can fill in freely, so the delete has to judge the
    // path itself.
    TrashEntry outside;
    outside.path = kept;
    TrashEntry climbing;
    // The path contains the trash folder's name yet resolves to Kept.mkv in the library, so
    // looking for that name in the text would not be enough.
    climbing.path = root() + u"/.vlx-trash/../Kept.mkv"_s;

    EXPECT_FALSE(deleteFromTrash(*database, outside));
    EXPECT_FALSE(deleteFromTrash(*database, climbing));
    // The genuine entry goes last and shows that the two refusals were about their paths, not
    // about deleting in general.
    EXPECT_TRUE(deleteFromTrash(*database, entry));

    EXPECT_EQ(test::readFile(kept), "kept");
    EXPECT_FALSE(QFileInfo::exists(entry.path));
    EXPECT_FALSE(QFileInfo::exists(entry.path + u".meta.json"_s));
}

// A trash folder or date folder that is a link leads to somebody else's
// files: neither a delete nor a restore touches what lies there.
TEST_F(TrashRestoreTest, NothingReachedThroughALinkInTheTrashIsDeletedOrMoved) {
    const QString elsewhere = dir.path() + u"/elsewhere"_s;
    // The sidecar is complete and names a valid place in the library, so a refusal cannot be put
    // down to its content.
    const Json sidecar = {
        {"schema", "vlx-trash-entry"}, {"version", 1}, {"originalPath", QString(root() + u"/doc.txt"_s).toStdString()}};
    test::writeFile(elsewhere, u"doc.txt"_s, "mine");
    test::writeFile(elsewhere, u"doc.txt.meta.json"_s, sidecar.dump().c_str());
    QDir().mkpath(root() + u"/.vlx-trash"_s);
    // Two depths are covered: here a date folder inside a real trash is the link, and further down
    // the whole trash folder of a second root is.
    ASSERT_TRUE(QFile::link(elsewhere, root() + u"/.vlx-trash/2024-03-05"_s));
    const QString other = dir.path() + u"/Other"_s;
    QDir().mkpath(other);
    ASSERT_TRUE(QFile::link(elsewhere, other + u"/.vlx-trash"_s));

    for (const QString& path :
         QStringList{root() + u"/.vlx-trash/2024-03-05/doc.txt"_s, other + u"/.vlx-trash/doc.txt"_s}) {
        TrashEntry entry = readTrashSidecar(path, {root(), other});
        // The place is filled in whatever the reading made of the sidecar, so the restore cannot
        // be refused merely for an unknown target.
        entry.originalPath = root() + u"/doc.txt"_s;
        EXPECT_FALSE(deleteFromTrash(*database, entry)) << path.toStdString();
        EXPECT_TRUE(restoreFromTrash(entry, database.get(), {root(), other}).restoredPath.isEmpty())
            << path.toStdString();
    }
    EXPECT_EQ(test::readFile(elsewhere + u"/doc.txt"_s), "mine");
    // The sidecar counts as somebody else's file too, and must not be tidied away after a refusal.
    EXPECT_TRUE(QFileInfo::exists(elsewhere + u"/doc.txt.meta.json"_s));
    EXPECT_FALSE(QFileInfo::exists(root() + u"/doc.txt"_s));
}

}  // namespace
}  // namespace vlx
