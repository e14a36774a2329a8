// Deleting the files of unreadable library rows with their rows, over real
// files and a real encrypted library: to the trash with the row kept so a
// restore brings it back, for good when the trash is off, and a file that
// cannot move keeps its row and is named in the failures.
#include "app/trash/cleanup/library_file_deletes.h"
#include "app/core/clock.h"
#include "app/db/audit_log.h"
#include "app/trash/library_delete/library_entry_deletes.h"
#include "app/catalog/scan/scan_storage.h"
#include "app/core/processing_center.h"
#include "app/core/settings_store.h"
#include "app/db/tables/library_movies.h"
#include "app/db/tables/library_roots_ignored_files.h"
#include "app/db/tables/table_helpers.h"
#include "app/trash/trash_listing.h"
#include "app/trash/trash_restore.h"
#include "app/trash/trash_settings.h"
#include "tests/catalog/qt_printing.h"
#include "tests/catalog/test_database.h"
#include "tests/support/fixtures.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>

namespace vlx {
namespace {

using namespace Qt::StringLiterals;

// Runs deleteLibraryEntryFiles against a small library and checks the result counts together with
// the disk, the rows, the trash, the audit log and the job shown to the user. film() makes a file
// and its row, remove() passes on the row ids alone, and movies() and audited() read back what is
// left. Whatever a test stages, such as trash settings, a blocked trash folder or a storage
// problem, must be in place before remove(), because the services are gathered at that call.
class LibraryFileDeletesTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        QDir().mkpath(dir.filePath(u"appdata"_s));
        database = test::openTestDatabase(dir.filePath(u"appdata"_s));
        settings = std::make_unique<SettingsStore>(dir.filePath(u"settings.json"_s));
        audit = std::make_unique<AuditLog>(*database, clock);
        ASSERT_TRUE(database->run([this](DbSession& session) {
            LibraryRootsCompanion root;
            // The local variable hides the method of the same name, hence `this->`. The folder
            // itself is not made here, only its row.
            root.path = this->root();
            root.type = StoredRootKind::fromText(u"Movies"_s);
            return insertCompanion<LibraryRoots>(session, root);
        }));
    }
    void TearDown() override { (void)closeLibraryDatabase(database); }

    QString root() const { return dir.path() + u"/Films"_s; }
    // A film file with its library row under `id`.
    LibraryFileToDelete film(qint64 id, const QString& name) {
        // `name` may include a subfolder: "USB/Away.mkv" is written below the root, while the row
        // and the returned entry carry the last part, "Away.mkv".
        const QString path = test::writeFile(root(), name, "not a real film");
        const auto added = database->run([&](DbSession& session) {
            // Written as plain SQL so that the test chooses the id and can later tell a restored
            // row from a newly numbered one.
            return session.execute(
                "INSERT INTO library_movies (id, file_path, file_name, extension, integrity_status) VALUES (?, ?, ?, "
                "'mkv', 'StructuralError')",
                {id, path, name.section(u'/', -1)});
        });
        EXPECT_TRUE(added.has_value());
        return {id, false, path, name.section(u'/', -1)};
    }
    // Ordered by id so that tests can rely on positions. A failed read fails the test and gives an
    // empty list.
    std::vector<LibraryMovie> movies() {
        auto rows =
            database->run([](DbSession& session) { return selectWhere<LibraryMovies>(session, "ORDER BY id"); });
        EXPECT_TRUE(rows.has_value());
        return rows.value_or(std::vector<LibraryMovie>{});
    }
    // Hands over ids without paths, so the code under test has to find each file through its
    // current row and not through what the caller once saw.
    LibraryDeleteResult remove(const std::vector<LibraryFileToDelete>& files) {
        std::vector<LibraryItemChoice> entries;
        for (const LibraryFileToDelete& file : files) entries.push_back({file.id, LibraryItemKind::movie});
        const LibraryDeleteServices services{*database, *settings, audit.get(), storageUnreachableBy(storage)};
        return deleteLibraryEntryFiles(services, processing, entries, u"Deleting unreadable files"_s, u"selection"_s,
                                       {});
    }
    std::vector<AuditLogEntry> audited() {
        auto rows =
            database->run([](DbSession& session) { return selectWhere<AuditLogEntries>(session, "ORDER BY id"); });
        EXPECT_TRUE(rows.has_value());
        return rows.value_or(std::vector<AuditLogEntry>{});
    }

    QTemporaryDir dir;
    std::shared_ptr<LibraryDatabase> database;
    std::unique_ptr<SettingsStore> settings;
    ProcessingCenter processing{{}};
    // Reports the problems a test sets, so a drive can be declared away while its folder is still
    // on the disk.
    KnownProblemStorageHealth storage;
    SystemClock clock;
    std::unique_ptr<AuditLog> audit;
};

TEST_F(LibraryFileDeletesTest, AFileGoesToTheTrashWithItsRowAndARestoreBringsBoth) {
    const LibraryFileToDelete cut = film(5, u"Cut.mkv"_s);
    const LibraryDeleteResult result = remove({cut});

    EXPECT_EQ(result.removed, 1);
    EXPECT_TRUE(result.failures.isEmpty());
    EXPECT_FALSE(QFile::exists(cut.path));
    EXPECT_TRUE(movies().empty());
    const std::vector<TrashEntry> trashed = listTrash({root()});
    ASSERT_EQ(trashed.size(), 1u);
    ASSERT_EQ(processing.jobs().size(), 1u);
    // The title given to the delete call is the one the user sees on the job.
    EXPECT_EQ(processing.jobs().front().title, u"Deleting unreadable files"_s);

    // The audit line describes the row the file belonged to.
    const std::vector<AuditLogEntry> lines = audited();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines.front().operation, u"delete"_s);
    EXPECT_TRUE(lines.front().details.value_or(QString()).contains(uR"("type":"movie")"_s))
        << lines.front().details.value_or(QString()).toStdString();
    // The batch name passed by remove() must reach the audit line as well.
    EXPECT_TRUE(lines.front().details.value_or(QString()).contains(uR"("batch":"selection")"_s));

    const TrashRestoreResult restored = restoreFromTrash(trashed.front(), database.get(), {root()});
    EXPECT_EQ(restored.restoredPath, cut.path);
    EXPECT_TRUE(restored.libraryRowRestored);
    const auto back = movies();
    ASSERT_EQ(back.size(), 1u);
    // The same id and the same integrity status show that the old row came back, not a fresh one
    // made from the file.
    EXPECT_EQ(back.front().id, 5);
    EXPECT_EQ(back.front().integrityStatus, u"StructuralError"_s);
}

TEST_F(LibraryFileDeletesTest, WithTheTrashOffTheFileIsGoneForGood) {
    ASSERT_TRUE(setTrashEnabled(*settings, false));
    const LibraryFileToDelete cut = film(5, u"Cut.mkv"_s);
    EXPECT_EQ(remove({cut}).removed, 1);
    EXPECT_FALSE(QFile::exists(cut.path));
    // The file is gone in the trash tests too; the empty trash is what tells a final delete from a
    // move.
    EXPECT_TRUE(listTrash({root()}).empty());
    EXPECT_TRUE(movies().empty());
}

TEST_F(LibraryFileDeletesTest, AFileThatCannotMoveKeepsItsRowAndTheOthersStillGo) {
    const LibraryFileToDelete kept = film(5, u"Kept.mkv"_s);
    const LibraryFileToDelete gone = film(6, u"Gone.mkv"_s);
    // A trash folder that is a link is refused: the file stays where it is.
    QDir().mkpath(dir.filePath(u"elsewhere"_s));
    ASSERT_TRUE(QFile::link(dir.filePath(u"elsewhere"_s), root() + u"/.vlx-trash"_s));
    const LibraryDeleteResult result = remove({kept, gone});

    // Both films share one root and so one trash folder. With that folder refused neither can
    // move, which gives 0 removed and 2 failures.
    EXPECT_EQ(result.removed, 0);
    ASSERT_EQ(result.failures.size(), 2);
    // Searches the whole list, so the test does not depend on which file was tried first.
    EXPECT_TRUE(std::any_of(result.failures.begin(), result.failures.end(), [](const QString& failure) {
        return failure.startsWith(u"Kept.mkv: it could not be moved to the trash"_s);
    })) << result.failures.join(u" | "_s).toStdString();
    EXPECT_TRUE(QFile::exists(kept.path));
    // Both rows must outlast the failed move, or the files would remain on disk without the
    // library knowing them.
    EXPECT_EQ(movies().size(), 2u);
    EXPECT_EQ(processing.jobs().front().state, ProcessingState::Failed);
}

TEST_F(LibraryFileDeletesTest, ARowGoneSinceTheListingDeletesNoFile) {
    const LibraryFileToDelete cut = film(5, u"Cut.mkv"_s);
    // Plays the part of a change between the moment the user saw the list and the delete. The file
    // stays on disk while its row goes.
    ASSERT_TRUE(database->run([](DbSession& session) { return session.execute("DELETE FROM library_movies"); }));
    const LibraryDeleteResult result = remove({cut});
    EXPECT_EQ(result.removed, 0);
    // Counted apart from removals and failures: nothing was deleted, but nothing went wrong
    // either.
    EXPECT_EQ(result.gone, 1);
    EXPECT_TRUE(QFile::exists(cut.path)) << "a file no row names any more is left alone";
    EXPECT_TRUE(listTrash({root()}).empty());
    // With nothing deleted there must be no audit line claiming a delete.
    EXPECT_TRUE(audited().empty());
}

TEST_F(LibraryFileDeletesTest, AMissingFileKeepsItsRowWhileTheStorageHealthReportsItsFolderUnreachable) {
    // The folder is there (an empty mount point), the file is not, and the
    // storage check says the drive is away: the row is all that is left.
    const LibraryFileToDelete away = film(5, u"USB/Away.mkv"_s);
    const LibraryFileToDelete gone = film(6, u"Gone.mkv"_s);
    // Both files are missing now, so the disk alone cannot tell the two cases apart. Only the
    // problem reported for the USB folder does.
    ASSERT_TRUE(QFile::remove(away.path));
    ASSERT_TRUE(QFile::remove(gone.path));
    storage.setProblems({{root() + u"/USB"_s, u"Drive not connected"_s, u"Connect the drive."_s}});

    const LibraryDeleteResult result = remove({away, gone});
    // The one removed is Gone.mkv. Its file was already missing and its folder has no reported
    // problem, so its row can go without a file to move.
    EXPECT_EQ(result.removed, 1);
    ASSERT_EQ(result.failures.size(), 1);
    EXPECT_EQ(result.failures.front(), u"Away.mkv: the drive is not connected, so it was left in the library"_s);
    const std::vector<LibraryMovie> left = movies();
    ASSERT_EQ(left.size(), 1u);
    // Row 5 is Away.mkv, which can be found again once the drive is back.
    EXPECT_EQ(left.front().id, 5);
}

}  // namespace
}  // namespace vlx
