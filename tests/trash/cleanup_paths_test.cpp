// The path helpers of the clean-up code over real files and a real encrypted
// library, and the skip tally and retry rules that go with them.
#include "app/trash/cleanup_paths.h"
#include "app/catalog/scan/scan_rows.h"
#include "app/trash/reachability.h"

#include "app/db/db_session.h"
#include "tests/catalog/test_database.h"
#include "tests/support/fixtures.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "tests/catalog/qt_printing.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace vlx {
namespace {

using namespace Qt::StringLiterals;

// Real links and files are needed here because the result depends on what the disk holds. Dot
// segments of an existing file are resolved, a path through a link keeps the spelling the caller
// gave, and a path to a missing file comes back unchanged, dot segments included.
TEST(CanonicalPath, ResolvesPathsWrittenAnotherWayAndKeepsALinksFolder) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = test::writeFile(dir.path(), u"Media/Show/Episode.mkv"_s, "e");
    // Linked points to the Show folder and alias.mkv to the file itself, so a link is tried both
    // as a parent folder and as the last part of a path.
    ASSERT_TRUE(QFile::link(dir.filePath(u"Media/Show"_s), dir.filePath(u"Linked"_s)));
    ASSERT_TRUE(QFile::link(file, dir.filePath(u"Media/alias.mkv"_s)));
    const std::vector<std::pair<QString, QString>> cases = {
        {file, file},
        {dir.filePath(u"Media/Show/../Show/./Episode.mkv"_s), file},
        // Reached through a linked folder: the caller's folder stays.
        {dir.filePath(u"Linked/Episode.mkv"_s), dir.filePath(u"Linked/Episode.mkv"_s)},
        {dir.filePath(u"Linked"_s), dir.filePath(u"Linked"_s)},
        {dir.filePath(u"Media/alias.mkv"_s), dir.filePath(u"Media/alias.mkv"_s)},
        // Letter case tells files apart here: another spelling is another (missing) file.
        {dir.filePath(u"Media/Show/EPISODE.MKV"_s), dir.filePath(u"Media/Show/EPISODE.MKV"_s)},
        {dir.filePath(u"Media/./missing/../gone.mkv"_s), dir.filePath(u"Media/./missing/../gone.mkv"_s)},
        {QString(), QString()},
    };
    // The given path is printed on a mismatch, since the cases have no names of their own.
    for (const auto& [given, expected] : cases) EXPECT_EQ(canonicalPath(given), expected) << given.toStdString();
}

TEST(AppFolderPattern, MatchesOnlyWholeFolderNamesWithASeparatorOnBothSides) {
    // The folder name has to fill a whole path segment. In my_originals a letter stands before the
    // underscore, and a path that ends in _originals has no separator after it, so neither
    // matches. Both slash styles count, letter case is ignored, and the trash folder may be
    // written with a hyphen or an underscore.
    const std::vector<std::pair<QString, bool>> cases = {
        {u"D:\\TV\\_Originals\\a.mkv"_s, true},   {u"D:/TV/.VLX-TRASH/x"_s, true},
        {u"/media/TV/.vlx_trash/x"_s, true},      {u"/media/TV/my_originals/a.mkv"_s, false},
        {u"/media/TV/_originals"_s, false},       {u"_originals"_s, false},
        {u"/media/Show originals/a.mkv"_s, false}};
    for (const auto& [path, matches] : cases)
        EXPECT_EQ(appFolderPattern().match(path).hasMatch(), matches) << path.toStdString();
}

TEST(RowIdsInKeptFolders, FindsRowsInTheRootsOwnFoldersInOrder) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(QDir().mkpath(dir.filePath(u"appdata"_s)));
    const auto database = test::openTestDatabase(dir.filePath(u"appdata"_s));
    // Of these seven rows the first, third and fifth are expected. The second merely has the word
    // in a folder name, the fourth lies under another root, the sixth is in an ordinary folder,
    // and the last ends at the folder name instead of lying inside it.
    const QStringList paths = {
        u"/m/TV/Show/_originals/a.mkv"_s, u"/m/TV/Show originals/b.mkv"_s, u"/m/TV/.vlx-trash/2024-01-01/c.mkv"_s,
        u"/m/Other/_originals/d.mkv"_s,   u"/m/TV/.VLX_TRASH/e.mkv"_s,     u"/m/TV/Show/f.mkv"_s,
        u"/m/TV/Show/_originals"_s,
    };
    std::vector<qint64> ids;
    auto inserted = database->run([&](DbSession& session) -> DbResult<void> {
        for (const QString& path : paths) {
            auto ran = session.execute(
                "INSERT INTO library_episodes (file_path, file_name, extension) "
                "VALUES (?, 'x.mkv', '.mkv')",
                {path});
            if (!ran) return ran;
            // Read straight after each insert on the same session, so ids[n] belongs to paths[n];
            // the expected ids below rely on that pairing.
            ids.push_back(session.lastInsertRowId());
        }
        return {};
    });
    // Stops the test before ids is indexed, because a failed insert leaves the list shorter than
    // the positions used below.
    ASSERT_TRUE(inserted.has_value()) << inserted.error().message.toStdString();
    const auto found = database->run([](DbSession& session) {
        return rowIdsInKeptFolders(session, "library_episodes", "id", "file_path", u"/m/TV"_s);
    });
    ASSERT_TRUE(found.has_value()) << found.error().message.toStdString();
    // Sorting a copy makes the check depend on which ids were found and not on the order they came
    // back in.
    std::vector<qint64> sorted = *found;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (std::vector<qint64>{ids[0], ids[2], ids[4]}));
    (void)closeLibraryDatabase(database);
}

TEST(BackupRetryDelay, GrowsWithTheFailuresInARow) {
    // No failure and one failure both wait an hour, then the wait grows to three and six hours.
    // Ten failures still give six, so a long run of failures does not push the next try ever
    // further away.
    const std::vector<std::pair<int, int>> cases = {{0, 1}, {1, 1}, {2, 3}, {3, 6}, {10, 6}};
    for (const auto& [failures, hours] : cases) {
        EXPECT_EQ(backupRetryDelay(failures), std::chrono::hours(hours)) << failures;
    }
}

}  // namespace
}  // namespace vlx
