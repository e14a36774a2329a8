#include "tests/catalog/scan_fixture.h"

namespace vlx::test {
namespace {

// What a scan does with the rows it finds stored before it walks.
class ScanStoredRowsTest : public ScanTest {
protected:
    // Inserts a bare row of a file into a library table.
    void store(const char* table, const QString& path, const QString& fileName) {
        const bool home = qstrcmp(table, "library_media_items") == 0;
        exec(QByteArrayLiteral("INSERT INTO ") + table + " (file_path, file_name, extension" +
                 (home ? ", media_type) VALUES (?, ?, '.mkv', 'HomeVideo')" : ") VALUES (?, ?, '.mkv')"),
             {path, fileName});
    }
    QStringList storedPaths() {
        QStringList paths;
        auto done = database->run([&](DbSession& session) {
            return session.query(
                "SELECT file_path FROM library_episodes UNION ALL SELECT file_path FROM library_movies "
                "UNION ALL SELECT file_path FROM library_media_items ORDER BY 1",
                {}, [&](const ResultRow& row) {
                    paths << row.text(0);
                    return true;
                });
        });
        EXPECT_TRUE(done.has_value());
        return paths;
    }
};

// Rows of desktop junk files come from older versions; any scan removes them,
// under every root, in all three tables.
TEST_F(ScanStoredRowsTest, RowsOfDesktopJunkFilesGoWithAnyScan) {
    const QString episode = put(QStringLiteral("TV/Show/Season 1/Show.S01E01.mkv"));
    const LibraryRoot root = addRoot(library() + QStringLiteral("/TV"), QStringLiteral("TV"));
    store("library_episodes", library() + QStringLiteral("/TV/Show/Season 1/._Show.S01E02.mkv"),
          QStringLiteral("._Show.S01E02.mkv"));
    store("library_movies", QStringLiteral("/elsewhere/Films/THUMBS.DB"), QStringLiteral("THUMBS.DB"));
    store("library_media_items", QStringLiteral("/elsewhere/Home/desktop.ini"), QStringLiteral("desktop.ini"));
    store("library_media_items", QStringLiteral("/elsewhere/Home/.ds_store"), QStringLiteral(".ds_store"));
    // "_" is a letter here, not a wildcard.
    store("library_movies", QStringLiteral("/elsewhere/Films/.xclip.mkv"), QStringLiteral(".xclip.mkv"));

    EXPECT_EQ(scan(root).found, 1);
    EXPECT_EQ(storedPaths(), (QStringList{QStringLiteral("/elsewhere/Films/.xclip.mkv"), episode}));
}

TEST_F(ScanStoredRowsTest, RowsUnderTheRootThatLackADisplayPathGetOne) {
    const QString episode = put(QStringLiteral("Mixed/Show/Season 1/Show.S01E01.mkv"));
    const QString photo = put(QStringLiteral("Mixed/Photos/beach.jpg"));
    const LibraryRoot root = addRoot(library() + QStringLiteral("/Mixed"), QStringLiteral("Media"));
    ASSERT_EQ(scan(root).found, 2);
    exec("UPDATE library_episodes SET display_path = NULL");
    exec("UPDATE library_media_items SET display_path = NULL");

    EXPECT_EQ(scan(root).found, 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM library_episodes WHERE display_path = ?", {episode}), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM library_media_items WHERE display_path = ?", {photo}), 1);
}

// A row that lacks the file's size gets it (and the date) from a scan only
// while its stored name is still the file's.
TEST_F(ScanStoredRowsTest, RowsWithoutASizeGetTheFilesWhileTheirNameIsTheFiles) {
    const QString same = put(QStringLiteral("TV/Show/Season 1/Show.S01E01.mkv"), "0123456789");
    const QString renamed = put(QStringLiteral("TV/Show/Season 1/Show.S01E02.mkv"), "0123456789");
    const LibraryRoot root = addRoot(library() + QStringLiteral("/TV"), QStringLiteral("TV"));
    store("library_episodes", same, QStringLiteral("Show.S01E01.mkv"));
    store("library_episodes", renamed, QStringLiteral("Show.S01E02.old.mkv"));

    EXPECT_EQ(scan(root).found, 0);
    EXPECT_EQ(count("SELECT file_size FROM library_episodes WHERE file_path = ?", {same}), 10);
    EXPECT_EQ(
        count("SELECT COUNT(*) FROM library_episodes WHERE file_path = ? AND file_modified_at IS NOT NULL", {same}), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM library_episodes WHERE file_path = ? AND file_size IS NULL", {renamed}), 1);
}

}  // namespace
}  // namespace vlx::test
