/*
 * Checks the catalog scan's row maintenance by outcome: a test seeds library rows with insert,
 * runs one operation on a database session through onDb, then compares the returned number of rows
 * with SQL counts over the same tables. Rows are chosen in near-miss pairs, so an operation that
 * matches too much or too little changes a count. Rules that need no rows are tested on plain
 * values without the fixture. The last test differs in kind: it writes to a table and waits on the
 * event loop for an object to follow.
 */
#include "app/catalog/scan/scan_rows.h"
#include "app/catalog/scan/buried_dialogue_files.h"
#include "app/catalog/scan/home_media_rows.h"
#include "app/catalog/scan/library_queries.h"
#include "app/catalog/scan/maintenance_row_ops.h"
#include "app/catalog/scan/scan_lookups.h"
#include "app/catalog/scan/show_name_merge.h"
#include "app/db/queries/library_group_writes.h"
#include "app/db/row_writes.h"
#include "tests/catalog/scan_fixture.h"

#include <QSignalSpy>
#include <QTest>

namespace vlx::test {
namespace {

class ScanRowsTest : public ScanTest {
protected:
    // Inserts rows of (path, show name) into a table; yields their ids.
    std::vector<qint64> insert(const char* table, const QStringList& paths, const QString& extraColumn = {},
                               const SqlParams& extraValues = {}) {
        // Ids come back in the order of paths. They are collected while the transaction runs, so
        // after a failed statement the caller still gets those gathered up to then, together with
        // a recorded test failure.
        std::vector<qint64> ids;
        auto done = database->run([&](DbSession& session) {
            return session.transaction([&]() -> DbResult<void> {
                for (int i = 0; i < paths.size(); ++i) {
                    // Home media rows carry an extra media_type column, filled with the same value
                    // whatever the path is, even for a .jpg.
                    const bool media = qstrcmp(table, "library_media_items") == 0;
                    // Table and column names can't be bound as parameters, so they are joined into
                    // the text and only values use placeholders. For library_movies with file_size
                    // this gives (file_path, file_name, extension, file_size) VALUES (?, ?,
                    // '.mkv', ?).
                    QByteArray sql = QByteArrayLiteral("INSERT INTO ") + table + " (file_path, file_name, extension" +
                                     (media ? ", media_type" : "") +
                                     (extraColumn.isEmpty() ? QByteArray() : ", " + extraColumn.toUtf8()) +
                                     ") VALUES (?, ?, '.mkv'" + (media ? ", 'HomeVideo'" : "") +
                                     (extraColumn.isEmpty() ? QByteArray() : QByteArray(", ?")) + ')';
                    SqlParams params{paths[i], QFileInfo(paths[i]).fileName()};
                    // extraValues is paired with paths by index, so a caller naming an extra
                    // column must pass one value per path, in the same order.
                    if (!extraColumn.isEmpty()) params.push_back(extraValues[static_cast<std::size_t>(i)]);
                    if (auto ran = session.execute(sql, params); !ran) return ran;
                    // Has to be read before the next pass, whose insert replaces the session's
                    // last row id.
                    ids.push_back(session.lastInsertRowId());
                }
                return DbResult<void>{};
            });
        });
        EXPECT_TRUE(done.has_value()) << (done ? std::string() : done.error().message.toStdString());
        return ids;
    }
    template <class F>
    auto onDb(F work) {
        // The result is returned whole so that callers can dereference it. EXPECT is used because
        // ASSERT macros only work in functions returning void; a failure is recorded here but does
        // not end the test.
        auto result = database->run(work);
        EXPECT_TRUE(result.has_value()) << (result ? std::string() : result.error().message.toStdString());
        return result;
    }
};

TEST_F(ScanRowsTest, MovingRowsToHomeKeepsAHomeItemTheFileAlreadyHas) {
    const QString path = QStringLiteral("/media/Home/party.mkv");
    // The title exists only on the home item that is there first, so finding it afterwards proves
    // that this row survived and was not replaced by one built from the episode.
    insert("library_media_items", {path}, QStringLiteral("title"), {QStringLiteral("Anna's party")});
    const auto episodes = insert("library_episodes", {path});
    auto moved = onDb([&](DbSession& session) {
        return moveRowsToHomeMedia(session, LibraryRowKind::episode, episodes, std::nullopt,
                                   QDateTime::currentDateTime());
    });
    ASSERT_TRUE(moved);
    // The episode counts as moved although no second home item is created for its path.
    EXPECT_EQ(*moved, 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM library_episodes"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM library_media_items WHERE title = 'Anna''s party'"), 1);
}

TEST_F(ScanRowsTest, MissingFlagsOverManyIdsAndTheirRemovalTimes) {
    QStringList paths;
    for (int i = 0; i < 1234; ++i) paths << QStringLiteral("/m/TV/e%1.mkv").arg(i);
    // 1234 and 501 are uneven sizes, so if ids are handled in groups, a lost last group shows up
    // in the totals.
    const auto ids = insert("library_episodes", paths);
    EXPECT_EQ(*onDb([&](DbSession& session) { return setRowsMissing(session, LibraryRowKind::episode, ids, true); }),
              1234);
    // A fixed time keeps the expected due dates exact.
    const QDateTime now = QDateTime::fromSecsSinceEpoch(1'700'000'000);
    const std::vector<qint64> some(ids.begin(), ids.begin() + 501);
    EXPECT_EQ(*onDb([&](DbSession& session) { return scheduleMissingForRemoval(session, some, {}, now); }), 501);
    EXPECT_EQ(count("SELECT COUNT(DISTINCT removal_due_at) FROM library_episodes WHERE removal_due_at IS NOT NULL"), 1);
    // MIN skips NULL, so the 733 rows without a due time don't affect this. With the single
    // distinct value above, it shows that all 501 share now plus 15 days.
    EXPECT_EQ(count("SELECT MIN(removal_due_at) FROM library_episodes"), now.addDays(15).toSecsSinceEpoch());
    // Only rows still lacking a due time are scheduled: 1234 - 501 = 733. The later time passed
    // here must not push back the earlier 501, which the next check confirms.
    EXPECT_EQ(*onDb([&](DbSession& session) { return scheduleAllMissingForRemoval(session, now.addDays(1)); }), 733);
    EXPECT_EQ(
        count("SELECT COUNT(*) FROM library_episodes WHERE removal_due_at = ?", {now.addDays(15).toSecsSinceEpoch()}),
        501);
    // Clearing the missing flag must also drop the due time, or a file that came back would still
    // be up for removal.
    EXPECT_EQ(*onDb([&](DbSession& session) { return setRowsMissing(session, LibraryRowKind::episode, ids, false); }),
              1234);
    EXPECT_EQ(count("SELECT COUNT(*) FROM library_episodes WHERE removal_due_at IS NOT NULL OR is_missing = 1"), 0);
}

TEST_F(ScanRowsTest, PruneMatchesWholeFolderNamesOnlyAndStaysInsideTheRoot) {
    // Two of these go: a.mkv and c.mkv. "myoriginals" and "x.vlx_trashy" only contain a reserved
    // name, and e.mkv sits in a reserved folder but outside the root /m/TV.
    insert("library_movies", {QStringLiteral("/m/TV/Show/_originals/a.mkv"),
                              QStringLiteral("/m/TV/Show/myoriginals/b.mkv"), QStringLiteral("/m/TV/.vlx-trash/c.mkv"),
                              QStringLiteral("/m/TV/x.vlx_trashy/d.mkv"), QStringLiteral("/m/Other/_originals/e.mkv")});
    // The third removal: folder names match regardless of case, and the returned total spans
    // several tables.
    insert("library_media_items", {QStringLiteral("/m/TV/.VLX_TRASH/f.jpg")});
    EXPECT_EQ(*onDb([](DbSession& session) { return pruneRowsInVlxFolders(session, QStringLiteral("/m/TV")); }), 3);
    EXPECT_EQ(count("SELECT COUNT(*) FROM library_movies"), 3);
    EXPECT_EQ(count("SELECT COUNT(*) FROM library_movies WHERE file_path LIKE '%myoriginals%'"), 1);
}

TEST_F(ScanRowsTest, JunkPurgeReadsUnderscoreLiterally) {
    // In an SQL LIKE pattern an underscore stands for any one character, so an unescaped "._"
    // prefix would also take ".xe2.mkv", a real episode.
    insert("library_episodes",
           {QStringLiteral("/m/TV/._e1.mkv"), QStringLiteral("/m/TV/.xe2.mkv"), QStringLiteral("/m/TV/Thumbs.db")});
    // Reading the lookups also purges junk rows, so this one call both deletes and reports.
    const auto lookups =
        onDb([](DbSession& session) { return readScanLookups(session, QStringLiteral("/m/TV"), false); });
    EXPECT_EQ(lookups->junkRowsRemoved, 2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM library_episodes WHERE file_name = '.xe2.mkv'"), 1);
    // Only the row that stays is looked up.
    EXPECT_EQ(lookups->existing.size(), 1u);
}

TEST_F(ScanRowsTest, RootRangesTreatUnderscoreAndPercentAsLetters) {
    // Each of the other three folders would slip in under a looser comparison: "x" and "%" if the
    // underscore acted as a wildcard, "tv_1" if case were ignored.
    insert("library_episodes", {QStringLiteral("/m/TV_1/a.mkv"), QStringLiteral("/m/TVx1/b.mkv"),
                                QStringLiteral("/m/TV%1/c.mkv"), QStringLiteral("/m/tv_1/d.mkv")});
    const auto rows =
        onDb([](DbSession& session) { return missingCheckRowsUnder(session, QStringLiteral("/m/TV_1")); });
    ASSERT_EQ(rows->size(), 1u);
    EXPECT_EQ(rows->front().filePath, QStringLiteral("/m/TV_1/a.mkv"));
}

TEST_F(ScanRowsTest, EachKindHasItsOwnTable) {
    // An unrecognised kind yields no table instead of a default, so a caller can't end up writing
    // to the wrong one.
    EXPECT_EQ(libraryTableForKind(QStringLiteral("Episode")), std::nullopt);
    EXPECT_EQ(libraryTableForKind(QStringLiteral("home")), QStringLiteral("library_media_items"));
}

TEST_F(ScanRowsTest, ReadabilityRepairResetsOnlySuspiciousOkStamps) {
    // Sizes are 12 MiB, 2 GiB and 1 MiB. bad.mkv is the smallest, yet its stamp must stay because
    // it isn't OK.
    insert("library_movies",
           {QStringLiteral("/m/small.mkv"), QStringLiteral("/m/big.mkv"), QStringLiteral("/m/bad.mkv")},
           QStringLiteral("file_size"), {qint64{12} << 20, qint64{2} << 30, qint64{1} << 20});
    exec("UPDATE library_movies SET integrity_status = 'OK', bitrate_kbps = 4000");
    exec("UPDATE library_movies SET integrity_status = 'StructuralError' WHERE file_path = '/m/bad.mkv'");
    insert("library_episodes", {QStringLiteral("/m/slow.mkv")}, QStringLiteral("file_size"), {qint64{2} << 30});
    exec("UPDATE library_episodes SET integrity_status = 'OK', bitrate_kbps = 8");
    // The two are small.mkv, for its size, and slow.mkv, which is large but has a bitrate of 8
    // kbps. big.mkv keeps its OK stamp.
    EXPECT_EQ(*onDb([](DbSession& session) { return resetReadabilityStamps(session, 16); }), 2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM library_movies WHERE integrity_status = 'OK'"), 1);
}

TEST_F(ScanRowsTest, ShowNameSpellingsMergeOntoTheMatchedOne) {
    QStringList paths;
    SqlParams names;
    // Fills paths and names in step, as insert pairs them by index.
    const auto add = [&](const QString& name, int rows) {
        for (int i = 0; i < rows; ++i) {
            paths << QStringLiteral("/m/TV/Fox/%1-%2.mkv").arg(name).arg(i);
            names.emplace_back(name);
        }
    };
    add(QStringLiteral("The Fox Den"), 30);
    add(QStringLiteral("the fox den"), 3);
    add(QStringLiteral("The.Fox.Den"), 2);
    insert("library_episodes", paths, QStringLiteral("show_name"), names);
    exec("UPDATE library_episodes SET match_status = 'Matched' WHERE show_name = 'The Fox Den'");
    // Only rewritten rows count: 3 + 2 = 5, leaving out the 30 that already have the winning
    // spelling.
    EXPECT_EQ(*onDb([](DbSession& session) { return consolidateShowNames(session); }), 5);
    EXPECT_EQ(count("SELECT COUNT(DISTINCT show_name) FROM library_episodes"), 1);

    std::vector<ShowNameStat> loose{{QStringLiteral("Mr Foxs Den"), 4, false, QStringLiteral("/a")},
                                    {QStringLiteral("Mr. Fox's Den"), 4, false, QStringLiteral("/b")}};
    insert("library_episodes", {QStringLiteral("/a/1.mkv"), QStringLiteral("/b/2.mkv")}, QStringLiteral("show_name"),
           {QStringLiteral("Mr Foxs Den"), QStringLiteral("Mr. Fox's Den")});
    int changed = 0;
    // The folder key finds nothing to join because the two spellings live in /a and /b. The loose
    // key below ignores the dot and apostrophe and joins them.
    EXPECT_EQ(*onDb([&](DbSession& session) { return mergeShowNameGroups(session, loose, folderShowKey, changed); }),
              0);
    EXPECT_EQ(*onDb([&](DbSession& session) { return mergeShowNameGroups(session, loose, looseShowKey, changed); }), 1);
    // Both entries carry the same count of 4, and the punctuated spelling wins although it is
    // listed second.
    EXPECT_EQ(count("SELECT COUNT(*) FROM library_episodes WHERE show_name = 'Mr. Fox''s Den'"), 2);

    int capped = 20000;
    EXPECT_EQ(*onDb([&](DbSession& session) { return mergeShowNameGroups(session, loose, looseShowKey, capped); }), 0);
}

TEST_F(ScanRowsTest, SpellingsInDifferentFoldersMergeByTheLooseKeyAlone) {
    insert("library_episodes", {QStringLiteral("/a/1.mkv"), QStringLiteral("/a/2.mkv"), QStringLiteral("/b/3.mkv")},
           QStringLiteral("show_name"),
           {QStringLiteral("Mr Foxs Den"), QStringLiteral("Mr Foxs Den"), QStringLiteral("Mr. Fox's Den")});
    // Here the counts differ, and the spelling with two rows beats the punctuated one with a
    // single row, so one row changes.
    EXPECT_EQ(*onDb([](DbSession& session) { return consolidateShowNames(session); }), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM library_episodes WHERE show_name = 'Mr Foxs Den'"), 3);
}

TEST(ScanMaintenanceHelpers, SmallRules) {
    const QDateTime day = QDateTime::fromSecsSinceEpoch(1'700'000'000);
    // For /a the newest row, id 2, is kept and the older ones are returned newest first: 3, then
    // 1. Id 4 has no duplicate and is left out.
    EXPECT_EQ(olderDuplicatePathIds({{day, 1, QStringLiteral("/a")},
                                     {day.addDays(2), 2, QStringLiteral("/a")},
                                     {day.addDays(1), 3, QStringLiteral("/a")},
                                     {day, 4, QStringLiteral("/b")}}),
              (std::vector<qint64>{3, 1}));
    // Entries are trimmed and blank ones dropped, so this list holds just "Samples", compared
    // without regard to case.
    const IntegrityFolderExclusion exclusion(QStringLiteral(" Samples ,, "), {QStringLiteral("/m")});
    EXPECT_TRUE(exclusion.excludes(QStringLiteral("/m/SAMPLES/x.mkv")));
    // "Downloading" isn't in the list above, so some folder names are excluded by default.
    EXPECT_TRUE(exclusion.excludes(QStringLiteral("/m/Downloading/x.mkv")));
    EXPECT_FALSE(exclusion.excludes(QStringLiteral("/m/Examples/x.mkv")));
    // The doubled backslash is a single one in the string. It separates folders like a slash,
    // which makes "tmp" a folder of its own.
    EXPECT_TRUE(exclusion.excludes(QStringLiteral("/m/Show/Season 1\\tmp/x.mkv")));
    EXPECT_FALSE(exclusion.excludes(QStringLiteral("/elsewhere/temp/x.mkv")));
    // "temporary" is not a whole-name match, and the empty part between the two slashes must not
    // match a blank list entry.
    EXPECT_FALSE(exclusion.excludes(QStringLiteral("/m/temporary//x.mkv")));
    EXPECT_EQ(manageFoldersCategory({QStringLiteral("Library folder, Backup folder")}), QStringLiteral("library"));
    EXPECT_EQ(manageFoldersCategory({QStringLiteral("Backup folder")}), QStringLiteral("storageBackups"));
    // As separate entries the backup reason wins, while the same words joined in one string give
    // "library".
    EXPECT_EQ(manageFoldersCategory({QStringLiteral("Library folder"), QStringLiteral("Backup folder")}),
              QStringLiteral("storageBackups"));
    EXPECT_EQ(payloadFileName(QStringLiteral("/m/TV/Show")), QStringLiteral("Show"));
    EXPECT_EQ(payloadFileName(QString()), std::nullopt);
}

}  // namespace
}  // namespace vlx::test

namespace vlx::test {
namespace {

TEST_F(ScanRowsTest, BuriedDialogueSetFollowsTheReportsTable) {
    BuriedDialogueFiles files(database);
    // Attached before the first write so that the count at the end includes every signal from then
    // on.
    QSignalSpy changed(&files, &BuriedDialogueFiles::changed);
    // Written as the program's writers write: saying which table changed.
    const auto write = [&](const QByteArray& sql) {
        // A failed ASSERT leaves only this lambda, not the test, so the waits below still run.
        ASSERT_TRUE(database->run([&](DbSession& session) {
            return session.execute(sql, {}, {TableChange{QStringLiteral("audio_balance_reports")}});
        }));
    };
    // Only a.mkv qualifies: b.mkv has severity "none", and c.mkv is severe but suppressed.
    write(
        "INSERT INTO audio_balance_reports (audio_path, report_json, severity, suppressed, measured_at) "
        "VALUES ('/m/a.mkv', '{}', 'strong', 0, 1), ('/m/b.mkv', '{}', 'none', 0, 1), "
        "('/m/c.mkv', '{}', 'severe', 1, 1)");
    (void)QTest::qWaitFor([&] { return files.paths() == QSet<QString>{QStringLiteral("/m/a.mkv")}; }, 5000);
    ASSERT_EQ(files.paths(), QSet<QString>{QStringLiteral("/m/a.mkv")});
    write("UPDATE audio_balance_reports SET suppressed = 1");
    ASSERT_TRUE(QTest::qWaitFor([&] { return files.paths().isEmpty(); }, 5000));
    // The set changed twice, from empty to one file and back. A lower bound allows for extra
    // signals.
    EXPECT_GE(changed.count(), 2);
}

}  // namespace
}  // namespace vlx::test
