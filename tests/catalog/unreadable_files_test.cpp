// The list behind the unreadable files view on a real encrypted library:
// which rows are listed and in what order, the caps per table, the count of
// files the sweep has not seen, and the words the view shows.
#include "app/catalog/integrity/unreadable_files.h"
#include "app/catalog/integrity/unreadable_texts.h"
#include "tests/catalog/library_database_fixture.h"
#include "tests/catalog/qt_printing.h"
#include "tests/support/fixtures.h"

#include <gtest/gtest.h>

namespace vlx {
namespace {

using namespace Qt::StringLiterals;

// Each test works on the database of the fixture, filling tables through SQL and reading them back
// through the code the view uses.
class UnreadableFilesTest : public test::LibraryDatabaseFixture {
protected:
    // `count` rows numbered from 1 in `table`, all with one status and check time.
    void fill(const char* table, int count, const char* status, const char* checkedAt) {
        // The recursive query makes all rows in one statement, counting from 1 up to the wanted
        // number. The table name is part of each path, so rows in different tables never share
        // one. The status is put in quotes but the check time is not, so a caller can pass "5" for
        // a number or "NULL" for a file that was never checked.
        exec(QByteArray("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ") +
             QByteArray::number(count) + ") INSERT INTO " + table +
             " (file_path, file_name, extension, integrity_status, integrity_checked_at, is_missing) SELECT '/lib/" +
             table + "/' || i || '.mkv', i || '.mkv', 'mkv', '" + status + "', " + checkedAt + ", 0 FROM n");
    }

    // Reads the database anew on each call, with the default filter that names no folders, so a
    // test can change rows and load again.
    UnreadableListing load() { return loadUnreadableListing(*database); }

    // Keeps the order of the rows, so comparing keys checks the sorting as well as the selection.
    static QStringList keysOf(const std::vector<UnreadableRow>& rows) {
        QStringList keys;
        for (const UnreadableRow& row : rows) keys << unreadableRowKey(row);
        return keys;
    }
};

// The four episodes cover a damaged file, a sound one, an unchecked one and one that is gone. Only
// the first and last are listed: "OK" needs no attention, and "Unknown" adds to the pending count
// instead.
TEST_F(UnreadableFilesTest, ListsFlaggedEpisodesBeforeFilmsAndLeavesSoundAndUncheckedFilesOut) {
    exec(
        "INSERT INTO library_episodes (id, file_path, file_name, extension, integrity_status, integrity_detail, "
        "integrity_checked_at) VALUES "
        "(1, '/tv/a.mkv', 'a.mkv', 'mkv', 'StructuralError', 'moov atom not found', 5),"
        "(2, '/tv/b.mkv', 'b.mkv', 'mkv', 'OK', NULL, 5),"
        "(3, '/tv/c.mkv', 'c.mkv', 'mkv', 'Unknown', NULL, NULL),"
        "(4, '/tv/d.mkv', 'd.mkv', 'mkv', 'FileNotFound', NULL, 5)");
    exec(
        "INSERT INTO library_movies (id, file_path, file_name, extension, integrity_status, integrity_checked_at) "
        "VALUES (1, '/m/a.mkv', 'a.mkv', 'mkv', 'HashMismatch', 5), (2, '/m/b.mkv', 'b.mkv', 'mkv', 'OK', 5)");

    const UnreadableListing listing = load();

    // An episode and a film share id 1 and stay apart by their keys.
    EXPECT_EQ(keysOf(listing.rows), (QStringList{u"e1"_s, u"e4"_s, u"m1"_s}));
    ASSERT_EQ(listing.rows.size(), 3u);
    EXPECT_EQ(listing.rows[0].path, QStringLiteral("/tv/a.mkv"));
    EXPECT_EQ(listing.rows[0].detail, std::optional<QString>(QStringLiteral("moov atom not found")));
    EXPECT_TRUE(listing.rows[0].isEpisode);
    EXPECT_FALSE(listing.rows[2].isEpisode);
    EXPECT_EQ(listing.rows[2].status, QStringLiteral("HashMismatch"));
    // Only the "Unknown" episode was never checked.
    EXPECT_EQ(listing.pending, 1);
}

TEST_F(UnreadableFilesTest, ListsAtMost500DamagedFilesPerTableAndTheRestOnceSomeAreFixed) {
    // Of 600 damaged episodes 500 are listed, and the 3 films come on top, which makes 503. With
    // one cap for both tables the episodes would use it up and hide the films.
    fill("library_episodes", 600, "StructuralError", "5");
    fill("library_movies", 3, "StructuralError", "5");
    EXPECT_EQ(load().rows.size(), 503u);

    // This leaves 600 - 150 = 450 damaged episodes, below the cap, so all of them are listed with
    // the 3 films: 453. The first row is then id 151, which shows that the cap applies to files
    // still damaged and not to the first 500 rows of the table.
    exec("UPDATE library_episodes SET integrity_status = 'OK' WHERE id <= 150");
    const UnreadableListing after = load();
    EXPECT_EQ(after.rows.size(), 453u);
    EXPECT_EQ(after.rows.front().id, 151);
}

// Each table holds 2500 unchecked files but adds at most 1000, so the result is 2000. A count at
// that size means "at least this many".
TEST_F(UnreadableFilesTest, CountsAtMost1000UncheckedFilesPerTable) {
    fill("library_episodes", 2500, "Unknown", "NULL");
    fill("library_movies", 2500, "Unknown", "NULL");
    EXPECT_EQ(load().pending, 2000);
}

// The rows differ in one point each: a plain file, one in an excluded folder, one in such a folder
// but already checked, one that is missing, and one outside the library root.
TEST_F(UnreadableFilesTest, FilesTheSweepLeavesAloneAreCountedApartNeverAsWaitingOrChecked) {
    // A library under a folder named "tmp": only what lies below its root counts.
    exec("INSERT INTO library_roots (path, type) VALUES ('/tmp/lib', 'Media')");
    exec(
        "INSERT INTO library_movies (file_path, file_name, extension, integrity_status, is_missing) VALUES "
        "('/tmp/lib/Films/a.mkv', 'a.mkv', 'mkv', 'Unknown', 0), "
        "('/tmp/lib/Downloading/b.mkv', 'b.mkv', 'mkv', 'Unknown', 0), "
        "('/tmp/lib/Films/Incomplete/c.mkv', 'c.mkv', 'mkv', 'OK', 0), "
        "('/tmp/lib/downloading/gone.mkv', 'gone.mkv', 'mkv', 'Unknown', 1), "
        "('/elsewhere/tmp/d.mkv', 'd.mkv', 'mkv', 'Unknown', 0)");
    // Without folder names nothing is excluded, and the four "Unknown" rows are pending, the
    // missing one among them. This is the baseline for the filtered load below.
    EXPECT_EQ(load().pending, 4);
    EXPECT_EQ(load().excluded, 0);
    // The names are in lower case and still match "Downloading" and "Incomplete", so case does not
    // count. "tmp" does not exclude a.mkv, because that folder is part of the root's own path, nor
    // d.mkv, which lies under no root. The file c.mkv counts as excluded although its status is
    // "OK".
    const BacklogFilter filter{{u"downloading"_s, u"incomplete"_s, u"tmp"_s}, {}};
    const UnreadableListing listing = loadUnreadableListing(*database, filter);
    EXPECT_EQ(listing.pending, 2);   // a.mkv, and d.mkv outside every root
    EXPECT_EQ(listing.excluded, 2);  // b.mkv and c.mkv, the missing one aside
}

TEST_F(UnreadableFilesTest, AFailedReadIsLoggedAndShowsAnEmptyList) {
    // Dropping one table makes the read fail with a real database error. The caller gets an empty
    // listing and no exception, so the log line is the only sign that tells a failed read from a
    // library without damage.
    exec("DROP TABLE library_movies");
    // The capture has to exist before the load, or the message would be gone by the time it is
    // looked for.
    test::LogCapture log;
    const UnreadableListing listing = load();
    EXPECT_TRUE(listing.rows.empty());
    EXPECT_EQ(listing.pending, 0);
    EXPECT_TRUE(log.contains(QStringLiteral("UnreadableFilesView: load failed: ")));
}

// Builds a film row in which only the status, the stored detail and the hash vary, since those are
// what the status texts are chosen from.
UnreadableRow rowWith(const QString& status, std::optional<QString> detail, std::optional<QString> hash = {}) {
    return {7, false, QStringLiteral("Film.mkv"), QStringLiteral("/m/Film.mkv"), status, detail, hash};
}

TEST(UnreadableRowText, ExplainsEachStatusAndPrefersTheStoredDetail) {
    // A stored detail is trimmed and replaces the general sentence for its status. A detail of
    // blanks only counts as none, so the sentence comes back. A status without a sentence of its
    // own, such as "Corrupt", gets the general last one, so the text is not empty for it.
    const struct {
        UnreadableRow row;
        QString expected;
    } cases[] = {
        {rowWith(QStringLiteral("HashMismatch"), {}),
         QStringLiteral("The file changed since it was last checked. That is expected if you re-encoded it, and a "
                        "warning if you did not.")},
        {rowWith(QStringLiteral("HashMismatch"), QStringLiteral("  Invalid data found  ")),
         QStringLiteral("Invalid data found")},
        {rowWith(QStringLiteral("StructuralError"), QStringLiteral(" ")),
         QStringLiteral("The file could not be opened by the media probe.")},
        {rowWith(QStringLiteral("FileNotFound"), {}), QStringLiteral("The file is no longer at this path.")},
        {rowWith(QStringLiteral("Corrupt"), {}), QStringLiteral("The last readability check did not pass.")},
    };
    for (const auto& c : cases) EXPECT_EQ(integrityStatusText(c.row), c.expected) << c.row.status.toStdString();
}

// A check can fail because the file could not be read, which proves no damage. Two marks show this
// on a "StructuralError" row: the detail "timeout", or a hash beginning with "hash_error" when no
// detail is stored. A detail that names real damage wins over such a hash, and with another
// status, such as "HashMismatch", the word "timeout" has no such effect.
TEST(UnreadableRowText, AStampThatCouldNotReadTheFileIsToldApartFromDamage) {
    const UnreadableRow timedOut = rowWith(QStringLiteral("StructuralError"), QStringLiteral("timeout"));
    const UnreadableRow unreadable = rowWith(QStringLiteral("StructuralError"), {}, QStringLiteral("hash_error_17"));
    const UnreadableRow damaged = rowWith(QStringLiteral("StructuralError"), QStringLiteral("moov atom not found"),
                                          QStringLiteral("hash_error_17"));
    EXPECT_TRUE(isUnjudgedStamp(timedOut));
    EXPECT_TRUE(isUnjudgedStamp(unreadable));
    EXPECT_FALSE(isUnjudgedStamp(damaged));
    EXPECT_FALSE(isUnjudgedStamp(rowWith(QStringLiteral("HashMismatch"), QStringLiteral("timeout"))));
    EXPECT_TRUE(integrityStatusText(timedOut).contains(QStringLiteral("says nothing about damage")));
    EXPECT_EQ(integrityStatusText(damaged), QStringLiteral("moov atom not found"));
}

TEST(UnreadableTexts, HeaderAndPendingLineCountTheirFiles) {
    EXPECT_EQ(unreadableHeaderTitle(0), QStringLiteral("No unreadable files found."));
    EXPECT_EQ(unreadableHeaderTitle(1), QStringLiteral("1 file in your library will not open."));
    EXPECT_EQ(unreadableHeaderTitle(12), QStringLiteral("12 files in your library will not open."));
    // The rows combine both counts so that each form of the line appears: nothing left, only
    // excluded files, only waiting files, and both. One file and several files need different
    // wording, "has" or "have" and "a folder" or "folders". Excluded files must be mentioned even
    // when nothing waits, or the line would claim that they had been checked.
    const struct {
        int pending;
        int excluded;
        QString expected;
    } lines[] = {
        {0, 0,
         u"Every file in your library has been checked. Files are re-checked automatically when they change on "
         "disk."_s},
        {0, 1,
         u"Every file in your library has been checked except 1 file in a folder that checks leave alone (a "
         "download folder such as \"incomplete\" or \"tmp\"). Files are re-checked automatically when they change "
         "on disk."_s},
        {1, 0,
         u"Files are checked in the background, a batch at a time. 1 file has not been looked at yet, so this "
         "list may grow."_s},
        {2000, 3,
         u"Files are checked in the background, a batch at a time. 2000 files have not been looked at yet, so this "
         "list may grow. 3 files in folders that checks leave alone (download folders such as \"incomplete\" or "
         "\"tmp\") are not checked."_s},
    };
    for (const auto& line : lines) {
        EXPECT_EQ(unreadablePendingLine(line.pending, line.excluded), line.expected) << line.pending;
    }
}

TEST(UnreadableTexts, DeleteQuestionNamesFiveFilesAndCountsTheRest) {
    std::vector<UnreadableRow> rows;
    // Seven rows are two more than the question names, so the body lists E1 to E5 and then says
    // "and 2 more". The whole text up to the blank line is compared, which also fixes the order of
    // the names.
    for (int i = 1; i <= 7; ++i) {
        rows.push_back({i,
                        true,
                        QStringLiteral("E%1.mkv").arg(i),
                        QStringLiteral("/tv/E%1.mkv").arg(i),
                        QStringLiteral("StructuralError"),
                        {},
                        {}});
    }
    // The flag says whether a trash is used. It changes the title, the button and the warning
    // together, so that a permanent delete is never worded as one that can be undone.
    const UnreadableDeleteQuestion trash = deleteSelectedQuestion(rows, true);
    EXPECT_EQ(trash.title, QStringLiteral("Move 7 files to the trash?"));
    EXPECT_TRUE(trash.body.startsWith(QStringLiteral("E1.mkv\nE2.mkv\nE3.mkv\nE4.mkv\nE5.mkv\nand 2 more\n\n")));
    EXPECT_TRUE(trash.body.endsWith(QStringLiteral(" Nothing else is deleted.")));
    EXPECT_EQ(trash.confirmLabel, QStringLiteral("Move 7 files to trash"));
    // The same rows without a trash: the body has to say that the files cannot be put back.
    const UnreadableDeleteQuestion gone = deleteSelectedQuestion(rows, false);
    EXPECT_EQ(gone.title, QStringLiteral("Delete 7 files permanently?"));
    EXPECT_TRUE(gone.body.contains(QStringLiteral("deleted for good and cannot be put back.")));
}

TEST(UnreadableTexts, NoticesSayWhatHappenedAndWarnWhenSomethingIsLeft) {
    // The first number is how many files were checked in this batch, and the last is how many are
    // still listed as unreadable. A batch without trouble is reported as a success.
    const LibraryNoticeText clean = checkNowNotice(1, 0, std::nullopt, 0);
    EXPECT_EQ(clean.title, QStringLiteral("Checked 1 file"));
    EXPECT_EQ(clean.level, LibraryNoticeLevel::success);
    // Nothing waited: no "Checked 0 files" beside the files listed earlier.
    const LibraryNoticeText none = checkNowNotice(0, 0, std::nullopt, 1);
    EXPECT_EQ(none.title, QStringLiteral("No file was waiting to be checked"));
    EXPECT_EQ(none.body, std::optional<QString>(
                             u"Every file had been checked already. The files listed here did not open at their "
                             "last check; \"Re-check\" tries them again."_s));
    EXPECT_EQ(none.level, LibraryNoticeLevel::success);
    // With no files listed, the sentence about "Re-check" is left out, since there would be
    // nothing to check again.
    EXPECT_EQ(checkNowNotice(0, 0, std::nullopt, 0).body, std::optional(u"Every file had been checked already."_s));
    // Files that could not be reached turn a batch without damage into a warning. Their text is
    // added after the good news, so the 4 files that did open are still reported.
    const LibraryNoticeText unreachable =
        checkNowNotice(4, 0, QStringLiteral("2 files in /mnt/nas were not checked."), 0);
    EXPECT_EQ(unreachable.level, LibraryNoticeLevel::warning);
    EXPECT_EQ(unreachable.body, std::optional<QString>(QStringLiteral(
                                    "Everything checked in this batch opened fine. 2 files in /mnt/nas were not "
                                    "checked.")));

    // Of the 3 files selected, 2 opened and 1 did not. The two numbers are told apart in the body,
    // and one remaining file is enough to make the notice a warning.
    const LibraryNoticeText mixed = recheckSelectedNotice({{}, 2, 1}, 3);
    EXPECT_EQ(mixed.title, QStringLiteral("Re-checked 3 files"));
    EXPECT_EQ(mixed.body, std::optional<QString>(
                              QStringLiteral("2 opened this time and have been cleared. 1 still will not open.")));
    EXPECT_EQ(mixed.level, LibraryNoticeLevel::warning);
    // Both files failed for the same reason. The file name before the colon is left out when
    // reasons are compared, so the two errors become one line with a count of 2. Since no file
    // could be checked, the level is error and not warning.
    const LibraryNoticeText failed = recheckSelectedNotice(
        {{QStringLiteral("a.mkv: the media probe ran out of time"), QStringLiteral("b.mkv: the media probe ran out "
                                                                                   "of time")},
         0,
         0},
        2);
    EXPECT_EQ(failed.title, QStringLiteral("Could not re-check 2 of 2 files"));
    EXPECT_EQ(failed.level, LibraryNoticeLevel::error);
    EXPECT_TRUE(failed.errorText &&
                failed.errorText->startsWith(QStringLiteral("2 \u00d7 the media probe ran out of time")));
    EXPECT_EQ(failed.body, std::optional(u"Check the drive they live on is connected, then try again."_s));

    // No result at all means that the delete did not take place, which is different from a result
    // that lists errors. The count asked for is then not mentioned in the title.
    EXPECT_EQ(deleteSelectedNotice(std::nullopt, 3, true).title, QStringLiteral("Nothing was deleted"));
    EXPECT_EQ(deleteSelectedNotice(LibraryDeleteResult{1, {}}, 1, true).title,
              QStringLiteral("Moved 1 file to the trash"));
    EXPECT_EQ(deleteSelectedNotice(LibraryDeleteResult{2, {}}, 2, false).title,
              QStringLiteral("Deleted 2 files for good"));
    // One file was deleted and one failed, so the title gives both numbers. The body shows the
    // reason without the file name and says that the remaining files are still in the list.
    const LibraryNoticeText partial =
        deleteSelectedNotice(LibraryDeleteResult{1, {QStringLiteral("b.mkv: permission denied")}}, 2, true);
    EXPECT_EQ(partial.title, QStringLiteral("Deleted 1 of 2 files"));
    EXPECT_EQ(partial.body,
              std::optional<QString>(QStringLiteral("permission denied\nThe rest are still listed here.")));
}

}  // namespace
}  // namespace vlx
