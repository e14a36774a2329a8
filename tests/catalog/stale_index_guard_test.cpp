/*
 * Checks the warning given when the index lists files but the folders that should hold them are
 * gone or empty. Each case arranges roots, rows and folders, then asks staleIndexMessage through a
 * database session and compares the whole text, or the absence of one. With mapped roots the roots
 * are examined; without them the folders of the indexed files are.
 */
#include "app/catalog/maintenance/stale_index_guard.h"
#include "app/db/library_database.h"
#include "tests/catalog/library_maintenance_fixture.h"
#include "tests/catalog/qt_printing.h"

namespace vlx::test {
namespace {

class StaleIndexGuardTest : public LibraryMaintenanceTest {
protected:
    void SetUp() override {
        LibraryMaintenanceTest::SetUp();
        // Starts without any mapped root, so that a case registers exactly the roots it is about.
        exec("DELETE FROM library_roots");
    }
    // Two layers are unwrapped here. A failed database call is recorded as a test failure, while
    // an empty inner value is a valid answer that means there is nothing to warn about.
    std::optional<QString> message() {
        auto answer = database->run([this](DbSession& session) { return staleIndexMessage(session, fileSystem); });
        EXPECT_TRUE(answer.has_value());
        return answer ? *answer : std::nullopt;
    }
    // Creates a folder directly under the temporary directory, outside the rows' library path, and
    // puts one file in it on request. Returns the full path for use as a root.
    QString folder(const QString& relative, bool withFile) {
        const QString path = dir.filePath(relative);
        QDir().mkpath(path);
        if (withFile) writeFile(path, QStringLiteral("a.mkv"), "x");
        return path;
    }
};

TEST_F(StaleIndexGuardTest, AsksToReconcileOnlyWhenEveryFolderOfTheIndexIsGoneOrEmpty) {
    struct Case {
        const char* name;
        std::function<void()> arrange;
        std::optional<QString> expected;
    };
    // The leading space joins this advice to the sentence before it.
    const QString reconcile = QStringLiteral(" Run Smart Purge or rescan to reconcile before measuring savings.");
    const Case cases[] = {
        {"empty index, missing root", [&] { addRoot(dir.filePath(QStringLiteral("nowhere")), QStringLiteral("tv")); },
         std::nullopt},
        {"one empty root, one file",
         [&] {
             addRoot(folder(QStringLiteral("empty"), false), QStringLiteral("tv"));
             putEpisodeRow(QStringLiteral("Show/e1.mkv"));
         },
         QStringLiteral("Your mapped library folder is missing or empty on disk, but the index still lists 1 file.") +
             reconcile},
        {"one missing root, two files",
         [&] {
             addRoot(dir.filePath(QStringLiteral("nowhere")), QStringLiteral("tv"));
             putEpisodeRow(QStringLiteral("Show/e1.mkv"));
             putMovieRow(QStringLiteral("Film/f.mkv"));
         },
         QStringLiteral("Your mapped library folder is missing or empty on disk, but the index still lists 2 files.") +
             reconcile},
        {"two roots, both gone or empty",
         [&] {
             addRoot(dir.filePath(QStringLiteral("nowhere")), QStringLiteral("tv"));
             addRoot(folder(QStringLiteral("empty"), false), QStringLiteral("movies"));
             putEpisodeRow(QStringLiteral("Show/e1.mkv"));
         },
         QStringLiteral("All 2 mapped library folders are missing or empty on disk, but the index still lists 1 "
                        "files.") +
             reconcile},
        {"two roots, one holding files",
         [&] {
             // One root with content is enough to silence the warning, although the other is gone
             // and the indexed file itself is absent.
             addRoot(dir.filePath(QStringLiteral("nowhere")), QStringLiteral("tv"));
             addRoot(folder(QStringLiteral("full"), true), QStringLiteral("movies"));
             putEpisodeRow(QStringLiteral("Show/e1.mkv"));
         },
         std::nullopt},
        {"no roots, a grandparent of the first file still there",
         [&] {
             // The row is inserted directly because its path lies outside the usual library
             // folder.
             exec("INSERT INTO library_episodes (file_path, file_name, extension) VALUES (?, 'e.mkv', '.mkv')",
                  {dir.filePath(QStringLiteral("kept/Show/S01/e.mkv"))});
             // Show and S01 do not exist, but kept does, and an empty ancestor still counts as
             // being there.
             folder(QStringLiteral("kept"), false);
         },
         std::nullopt},
        {"no roots, every sampled folder chain gone",
         [&] {
             // Both chains are gone up to their top folder, so no sampled file has a folder left
             // to speak for it.
             exec("INSERT INTO library_episodes (file_path, file_name, extension) VALUES (?, 'e.mkv', '.mkv')",
                  {dir.filePath(QStringLiteral("gone/Show/S01/e.mkv"))});
             exec("INSERT INTO library_movies (file_path, file_name, extension) VALUES (?, 'f.mkv', '.mkv')",
                  {dir.filePath(QStringLiteral("lost/Films/Heat/f.mkv"))});
         },
         QStringLiteral("The folders that held your indexed files are missing on disk, but the index still lists 2 "
                        "files.") +
             reconcile},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        exec("DELETE FROM library_roots");
        exec("DELETE FROM library_episodes");
        exec("DELETE FROM library_movies");
        // Folders outlive the table clean-up, so both are removed before a case creates what it
        // needs.
        QDir(dir.filePath(QStringLiteral("empty"))).removeRecursively();
        QDir(dir.filePath(QStringLiteral("kept"))).removeRecursively();
        c.arrange();
        EXPECT_EQ(message(), c.expected);
    }
}

}  // namespace
}  // namespace vlx::test
