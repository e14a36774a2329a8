// The "TMDB mapping" list as a CSV file and the words of its tab.

#include "app/trash/cleanup/tmdb_mapping_export.h"

#include "tests/catalog/test_database.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace vlx {
namespace {

// The library whose journal holds an export's step, in a folder of its own.
struct ExportLibrary {
    // Declared before the database because the folder must exist when the database is opened in
    // it, and must outlast it.
    QTemporaryDir appData;
    std::shared_ptr<LibraryDatabase> database = test::openTestDatabase(appData.path());
    // A destructor's body runs before its members are destroyed, so the database is closed while
    // its folder still exists.
    ~ExportLibrary() { (void)closeLibraryDatabase(database); }
};

TEST(TmdbMappingExport, WritesSpreadsheetSafeCellsWithABomAndCrlfLines) {
    // The first two names start with "=" and "-", which a spreadsheet would take for a formula;
    // the second also holds a comma and quotes and has no year.
    const std::vector<SeriesWithoutTmdbEntry> shows{
        {81189, QStringLiteral("=HYPERLINK(\"x\")"), 2008, QStringLiteral("https://thetvdb.com/series/a")},
        {5, QStringLiteral("-Minus, \"quoted\""), std::nullopt,
         QStringLiteral("https://thetvdb.com/dereferrer/series/5")},
        {7, QStringLiteral("Plain"), 1999, QStringLiteral("https://thetvdb.com/series/plain")},
    };
    const QByteArray csv = tmdbMappingCsv(shows);
    // The three leading bytes are the UTF-8 byte order mark, by which spreadsheet programs
    // recognise the encoding.
    EXPECT_TRUE(
        csv.startsWith("\xEF\xBB\xBF"
                       "tvdb_id,series_name,year,thetvdb_url\r\n"));
    // mid(3) drops the mark. The name =HYPERLINK("x") gets a leading apostrophe, its quotes are
    // doubled and the cell is quoted; a missing year leaves an empty cell, so the columns stay
    // aligned.
    EXPECT_EQ(QString::fromUtf8(csv.mid(3)),
              QStringLiteral("tvdb_id,series_name,year,thetvdb_url\r\n"
                             "81189,\"'=HYPERLINK(\"\"x\"\")\",2008,https://thetvdb.com/series/a\r\n"
                             "5,\"'-Minus, \"\"quoted\"\"\",,https://thetvdb.com/dereferrer/series/5\r\n"
                             "7,Plain,1999,https://thetvdb.com/series/plain\r\n"));
    EXPECT_EQ(tmdbMappingExportFileName(QDate(2026, 3, 1)), QStringLiteral("vlx-tmdb-mapping-2026-03-01.csv"));
}

TEST(TmdbMappingExport, ASaveWhereNoFileCanBeMadeFailsAndLeavesNothing) {
    QTemporaryDir dir;
    ExportLibrary library;
    ASSERT_TRUE(dir.isValid());
    // A "folder" that is a file: no file can be made in it, even by the superuser.
    const QString notAFolder = dir.filePath(QStringLiteral("notes.txt"));
    QFile note(notAFolder);
    ASSERT_TRUE(note.open(QIODevice::WriteOnly) && note.write("n") == 1);
    note.close();
    const std::vector<SeriesWithoutTmdbEntry> shows{{1, QStringLiteral("One"), 2001, QStringLiteral("u")}};
    const auto refused = writeTmdbMappingExport(*library.database, shows, notAFolder + QStringLiteral("/list.csv"));
    EXPECT_FALSE(refused.has_value());
    // Hidden entries are listed too, so a temporary file left by the failed save would show up
    // here.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("notes.txt")});

    const QString path = dir.filePath(QStringLiteral("list.csv"));
    // The same library accepts a save after the refused one, so the failure must not block later
    // exports.
    ASSERT_TRUE(writeTmdbMappingExport(*library.database, shows, path).has_value());
    QFile written(path);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), tmdbMappingCsv(shows));
}

TEST(TmdbMappingExport, TheTabSaysHowManyShowsLackAnIdAndHowManyWereNotChecked) {
    struct Case {
        int rows;
        int withTmdb;
        int notChecked;
        const char* summary;
        const char* empty;
    };
    // A nullptr means that the text is not checked for that case. One show not yet checked is
    // enough to count as a matched show, so "No matched shows" appears only when all three numbers
    // are 0.
    const Case cases[] = {
        {1, 0, 0, "1 show with no TMDB id on TheTVDB.", nullptr},
        {2, 3, 4,
         "2 shows with no TMDB id on TheTVDB. 4 not checked yet; they are read the next time VLX looks the show up.",
         nullptr},
        {0, 2, 0, "0 shows with no TMDB id on TheTVDB.", "Every show checked so far has a TMDB id on TheTVDB."},
        {0, 0, 1, nullptr, "Every show checked so far has a TMDB id on TheTVDB."},
        {0, 0, 0, nullptr, "No matched shows in the library yet."},
    };
    for (const Case& c : cases) {
        SeriesWithoutTmdbList list;
        // The entries stay blank, since the texts depend only on how many there are.
        list.entries.resize(static_cast<std::size_t>(c.rows));
        list.withTmdbId = c.withTmdb;
        list.notCheckedYet = c.notChecked;
        if (c.summary) {
            EXPECT_EQ(tmdbMappingSummary(list), QString::fromUtf8(c.summary));
        }
        if (c.empty) {
            EXPECT_EQ(tmdbMappingEmptyText(list), QString::fromUtf8(c.empty));
        }
    }
    EXPECT_EQ(tmdbMappingSavedTitle(1), QStringLiteral("Saved 1 show"));
    EXPECT_EQ(tmdbMappingSavedTitle(12), QStringLiteral("Saved 12 shows"));
}

}  // namespace
}  // namespace vlx
