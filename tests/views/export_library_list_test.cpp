/*
 * Checks the export of the library as CSV or JSON and the file write beneath it. The first tests
 * compare the produced text exactly, covering quoting, column order and absent values. The others
 * write into temporary folders and then look at both the content and the folder's entries, because
 * a failed write must leave the older file intact and no temporary file behind. Some of them
 * change settings of the whole process, such as the umask or the file size limit, and put them
 * back before they assert on the result.
 */
#include "app/platform/file_ops/content_replacement.h"
#include "app/views/dashboard/export/library_list_export.h"

#include "tests/catalog/test_database.h"
#include "tests/support/fixtures.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <csignal>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vlx {
namespace {

using vlx::test::texts;

// The UTF-8 byte order mark. CSV output starts with it, JSON output does not.
const QByteArray kBom = QByteArrayLiteral("\xEF\xBB\xBF");
const QByteArray kHeader =
    QByteArrayLiteral("type,fileName,filePath,showName,title,season,episode,resolution,fileSize\r\n");

// Fields not set here stay absent, which gives empty cells in CSV and null in JSON.
DashboardEpisode episodeNamed(const QString& name) {
    DashboardEpisode episode;
    episode.fileName = name;
    episode.setFilePath(QStringLiteral("/m/") + name);
    return episode;
}

// The marker text makes a missing file fail a comparison instead of passing for an empty one.
QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// Returns nothing because ASSERT_TRUE needs a void function. The bytes are flushed when file is
// closed at the end of the scope.
void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// The library whose journal holds an export's step, in a folder of its own.
struct ExportLibrary {
    // Declared before the database that lives in it. Members are destroyed in reverse order, so
    // the folder is removed after the database has been closed and released.
    QTemporaryDir appData;
    std::shared_ptr<LibraryDatabase> database = test::openTestDatabase(appData.path());
    ~ExportLibrary() { (void)closeLibraryDatabase(database); }
};

// Includes hidden entries and, through System, broken links, so a leftover of either kind shows up
// in the comparison.
QStringList entriesOf(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

// A text a spreadsheet would run as a formula is defused, and a text that
// would break the line into other cells is quoted.
TEST(LibraryListExport, CsvCellsAreSafeForSpreadsheets) {
    // A leading =, +, -, @, tab or carriage return gets an apostrophe in front. A comma, quote or
    // line break puts the cell in quotes, with inner quotes doubled. Both can apply, and then the
    // apostrophe stands inside the quotes: -a,b becomes "'-a,b".
    const std::vector<std::pair<QString, QString>> cases = {
        {QStringLiteral("=SUM(A1)"), QStringLiteral("'=SUM(A1)")},
        {QStringLiteral("+1"), QStringLiteral("'+1")},
        {QStringLiteral("-x.mkv"), QStringLiteral("'-x.mkv")},
        {QStringLiteral("@cmd"), QStringLiteral("'@cmd")},
        {QStringLiteral("\tx"), QStringLiteral("'\tx")},
        {QStringLiteral("\rx"), QStringLiteral("\"'\rx\"")},
        {QStringLiteral("a,b"), QStringLiteral("\"a,b\"")},
        {QStringLiteral("say \"hi\""), QStringLiteral("\"say \"\"hi\"\"\"")},
        {QStringLiteral("two\nlines"), QStringLiteral("\"two\nlines\"")},
        {QStringLiteral("-a,b"), QStringLiteral("\"'-a,b\"")},
        {QStringLiteral("plain.mkv"), QStringLiteral("plain.mkv")},
    };
    for (const auto& [name, cell] : cases) {
        DashboardEpisode episode = episodeNamed(QStringLiteral("x"));
        episode.showName = name;
        const QString csv = libraryListCsv({episode}, {});
        // The show name is the fourth of nine fields. The five commas after it stand for the empty
        // title, season, episode, resolution and file size.
        const QString expected = QStringLiteral("episode,x,/m/x,") + cell + QStringLiteral(",,,,,\r\n");
        EXPECT_TRUE(csv.endsWith(expected)) << name.toStdString() << " gave " << csv.toStdString();
    }
}

TEST(LibraryListExport, CsvListsEpisodesThenFilmsInNineFields) {
    DashboardEpisode episode = episodeNamed(QStringLiteral("a.mkv"));
    episode.setFilePath(QStringLiteral("/m/Show, The/a.mkv"));
    episode.showName = QStringLiteral("Show");
    // The episode number stays unset, so the 2 in the expected line has an empty cell on each
    // side.
    episode.season = 2;
    episode.resolution = QStringLiteral("1080p");
    episode.fileSize = 1234;
    DashboardFilm film;
    film.fileName = QStringLiteral("f.mkv");
    film.setFilePath(QStringLiteral("/m/f.mkv"));
    film.title = QStringLiteral("Film");

    const QByteArray csv = libraryListCsv({episode}, {film}).toUtf8();

    // Show name and title have separate columns: the episode leaves the title empty and the film
    // leaves the show name empty. The path is quoted for its comma.
    EXPECT_EQ(csv, kBom + kHeader +
                       "episode,a.mkv,\"/m/Show, The/a.mkv\",Show,,2,,1080p,1234\r\n"
                       "movie,f.mkv,/m/f.mkv,,Film,,,,\r\n");
}

TEST(LibraryListExport, JsonHasTypedObjectsWithNullsForAbsentValues) {
    DashboardEpisode episode = episodeNamed(QStringLiteral("a.mkv"));
    episode.season = 1;
    episode.fileSize = 7;
    DashboardFilm film;
    film.fileName = QStringLiteral("f.mkv");
    film.setFilePath(QStringLiteral("/m/f.mkv"));
    film.resolution = QStringLiteral("2160p");

    // An absent value is written as null, but a key that does not apply to the kind is left out:
    // the episode has no title, the film no show name, season or episode. The text is compared
    // whole, so key order and indentation count too.
    EXPECT_EQ(libraryListJson({episode}, {film}), QStringLiteral(R"([
  {
    "type": "episode",
    "fileName": "a.mkv",
    "filePath": "/m/a.mkv",
    "showName": null,
    "season": 1,
    "episode": null,
    "resolution": null,
    "fileSize": 7
  },
  {
    "type": "movie",
    "fileName": "f.mkv",
    "filePath": "/m/f.mkv",
    "title": null,
    "resolution": "2160p",
    "fileSize": null
  }
])"));
}

TEST(LibraryListExport, EmptyLibraryWritesHeaderOrEmptyArrayAndLogsZeroItems) {
    QTemporaryDir dir;
    ExportLibrary library;
    const QString csvPath = dir.filePath(libraryListFileName(QDate(2025, 1, 31), LibraryListFormat::Csv));
    const QString jsonPath = dir.filePath(libraryListFileName(QDate(2025, 1, 31), LibraryListFormat::Json));
    EXPECT_TRUE(csvPath.endsWith(QStringLiteral("/vlx-library-list-2025-01-31.csv")));
    EXPECT_TRUE(jsonPath.endsWith(QStringLiteral("/vlx-library-list-2025-01-31.json")));
    // Made before the exports so that their log lines are caught.
    test::LogCapture log;

    ASSERT_TRUE(exportLibraryList(*library.database, {}, {}, LibraryListFormat::Csv, csvPath));
    ASSERT_TRUE(exportLibraryList(*library.database, {}, {}, LibraryListFormat::Json, jsonPath));

    EXPECT_EQ(readAll(csvPath), kBom + kHeader);
    EXPECT_EQ(readAll(jsonPath), QByteArray("[]"));
    EXPECT_TRUE(log.contains(QStringLiteral("StatsDashboardView: exported 0 items (CSV)")));
    EXPECT_TRUE(log.contains(QStringLiteral("StatsDashboardView: exported 0 items (JSON)")));
}

// A link planted at the temporary name is neither followed nor removed: the
// file it points at keeps its content and the export still lands.
TEST(ExportFileWrite, LinkPlantedAtThePartialNameIsNotFollowed) {
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("list.csv"));
    const QString sentinel = dir.filePath(QStringLiteral("sentinel.txt"));
    writeFile(sentinel, "keep me");
    ASSERT_TRUE(QFile::link(sentinel, target + QStringLiteral(".partial")));

    ASSERT_TRUE(writeUserChosenFileContent(target, "new list"));

    EXPECT_EQ(readAll(sentinel), QByteArray("keep me"));
    EXPECT_EQ(readAll(target), QByteArray("new list"));
    // The planted link is still there, and no other temporary name is left beside it.
    EXPECT_EQ(entriesOf(dir.path()), texts({"list.csv", "list.csv.partial", "sentinel.txt"}));
    EXPECT_TRUE(QFileInfo(target + QStringLiteral(".partial")).isSymLink());
}

TEST(ExportFileWrite, CreatedFileModeFollowsTheUmask) {
    QTemporaryDir dir;
    // New files ask for 0666 and the mask takes bits away: 022 leaves 0644 and 077 leaves 0600.
    // Each mask gets its own file name, so both files are newly created.
    for (const mode_t mask : {mode_t(022), mode_t(077)}) {
        const QString target = dir.filePath(QStringLiteral("mode-%1.json").arg(mask, 0, 8));
        const mode_t previous = ::umask(mask);
        // The umask belongs to the whole process, so it is restored before an assertion can leave
        // the test.
        const auto written = writeUserChosenFileContent(target, "[]");
        ::umask(previous);
        ASSERT_TRUE(written) << written.error().toStdString();
        struct stat info {};
        ASSERT_EQ(::stat(QFile::encodeName(target).constData(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0666 & ~mask);
    }
}

// Every way the write can fail leaves the older file as it was and no
// temporary file behind.
TEST(ExportFileWrite, FailedWriteKeepsTheOlderTargetAndLeavesNoPartial) {
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("list.csv"));
    writeFile(target, "old");

    // The disk refuses more than a few bytes (a full disk or quota).
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit previous{};
    // Going over this limit normally ends the process with a signal. With the signal ignored, the
    // write fails with an error that the code can report.
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &previous), 0);
    rlimit small = previous;
    // Only the soft limit is lowered, because an ordinary user may raise it again up to the hard
    // limit. The 64 bytes below cannot fit in 8.
    small.rlim_cur = 8;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const auto tooLarge = writeUserChosenFileContent(target, QByteArray(64, 'x'));
    ::setrlimit(RLIMIT_FSIZE, &previous);
    // Checked after the limit is back, so a failure here does not leave later tests with tiny
    // files.
    ASSERT_FALSE(tooLarge);
    EXPECT_TRUE(tooLarge.error().contains(QStringLiteral("Could not write")));

    // The target cannot be replaced (a folder stands there).
    const QString folderTarget = dir.filePath(QStringLiteral("taken"));
    // The folder has content, so it could not be removed like an empty one to make room for the
    // file.
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("taken/inside")));
    EXPECT_FALSE(writeUserChosenFileContent(folderTarget, "new"));

    EXPECT_EQ(readAll(target), QByteArray("old"));
    EXPECT_EQ(entriesOf(dir.path()), texts({"list.csv", "taken"}));
}

TEST(ExportFileWrite, ReadOnlyFolderIsAnErrorWithNothingLeftBehind) {
    if (::geteuid() == 0) GTEST_SKIP() << "permissions do not bind the superuser";
    QTemporaryDir dir;
    // Its database lives in another temporary folder, so making dir read-only does not get in its
    // way.
    ExportLibrary library;
    const QString target = dir.filePath(QStringLiteral("list.csv"));
    writeFile(target, "old");
    // The folder can still be entered and listed, but no entry can be created, renamed or removed
    // in it.
    ASSERT_TRUE(QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner));

    const auto written = exportLibraryList(*library.database, {episodeNamed(QStringLiteral("a.mkv"))}, {},
                                           LibraryListFormat::Csv, target);

    // Write permission returns before the assertions, so the temporary folder can be deleted even
    // if one of them fails.
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    ASSERT_FALSE(written);
    EXPECT_EQ(readAll(target), QByteArray("old"));
    EXPECT_EQ(entriesOf(dir.path()), texts({"list.csv"}));
}

}  // namespace
}  // namespace vlx
