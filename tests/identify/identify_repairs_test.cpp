/*
 * Checks the repair of stored show names, the counting of present files, file identities and dates
 * read from file names. The database tests add rows by path, call the function under test and
 * compare rows, counts or log lines. The identity test works on real files in a temporary folder,
 * and the date test needs only strings.
 */
#include "app/catalog/names/filename_date.h"
#include "app/identify/present_library_files.h"
#include "app/identify/show_name_repair.h"
#include "tests/catalog/identify_fixture.h"

#include <QFile>

#include <unistd.h>

namespace vlx::test {
namespace {

class RepairsTest : public IdentifyDbTest {
protected:
    // A failed count also returns -1 for both numbers, so it cannot pass for an empty library.
    PresentFileCounts counted(bool uncheckedOnly, const std::optional<QStringList>& prefixes) {
        auto counts = database->run(
            [&](DbSession& session) { return countPresentLibraryFiles(session, uncheckedOnly, prefixes); });
        EXPECT_TRUE(counts.has_value());
        return counts.value_or(PresentFileCounts{-1, -1});
    }
};

TEST_F(RepairsTest, NumericShowNamesAreRepairedOnceAndOtherNamesNever) {
    LogCapture log;
    addEpisode(QStringLiteral("/lib/TV/24/Season 1/24 - S01E01.mkv"), QStringLiteral("Twenty"));
    addEpisode(QStringLiteral("/lib/TV/Doctor Who/Doctor Who - S01E01.mkv"), QStringLiteral("Dr Who"));
    // Folder and file agree on 12345, yet the stored name stays, so a name made of digits alone is
    // not enough for a repair.
    addEpisode(QStringLiteral("/lib/TV/12345/12345 - S01E01.mkv"), QStringLiteral("Numbers"));
    ASSERT_TRUE(runShowNameRepairOnce(*database, *settings));

    EXPECT_EQ(text("SELECT show_name FROM library_episodes WHERE file_path LIKE '%/24 - S01E01.mkv'"),
              QStringLiteral("24"));
    EXPECT_EQ(text("SELECT show_name FROM library_episodes WHERE file_path LIKE '%Doctor Who - S01E01.mkv'"),
              QStringLiteral("Dr Who"));
    EXPECT_EQ(text("SELECT show_name FROM library_episodes WHERE file_path LIKE '%12345 - S01E01.mkv'"),
              QStringLiteral("Numbers"));
    EXPECT_TRUE(log.contains(QStringLiteral("LibraryNameRepair: corrected 1 show name(s) (Twenty \u2192 24)")));
    EXPECT_EQ(settings->getBool(kShowNameRepairDoneKey), true);

    // The old name is put back to show that the stored key makes the second call skip the work and
    // still return true.
    exec("UPDATE library_episodes SET show_name = 'Twenty' WHERE show_name = '24'");
    ASSERT_TRUE(runShowNameRepairOnce(*database, *settings));
    EXPECT_EQ(count("SELECT COUNT(*) FROM library_episodes WHERE show_name = 'Twenty'"), 1);
}

TEST_F(RepairsTest, TheRepairLogCountsEveryRowAndListsTheFirstTen) {
    LogCapture log;
    for (int i = 1; i <= 12; ++i) {
        addEpisode(QStringLiteral("/lib/TV/1923/1923 - S01E%1.mkv").arg(i, 2, 10, QLatin1Char('0')),
                   QStringLiteral("Old %1").arg(i));
    }
    // This calls the repair directly, without the key that limits it to one pass, and its result
    // is the number of rows changed.
    EXPECT_EQ(*repairShowNames(*database), 12);
    const QStringList lines = log.lines().filter(QStringLiteral("LibraryNameRepair: corrected 12 show name(s)"));
    ASSERT_EQ(lines.size(), 1);
    // The tenth and eleventh names mark the cut. A search for "Old 1" would prove nothing, since
    // it is also part of "Old 10".
    EXPECT_TRUE(lines[0].contains(QStringLiteral("Old 10 \u2192 1923")));
    EXPECT_FALSE(lines[0].contains(QStringLiteral("Old 11")));
}

TEST_F(RepairsTest, PresentFilesAreCountedUnderWholeFolderNames) {
    addEpisode(QStringLiteral("/lib/TV/a.mkv"), QStringLiteral("A"));
    // The film symbol lies outside the 16-bit range and takes two UTF-16 units, so the folder
    // match has to cope with such names.
    addEpisode(QStringLiteral("/lib/TV/\U0001F3AC b.mkv"), QStringLiteral("B"));
    addEpisode(QStringLiteral("/lib/TV/gone.mkv"), QStringLiteral("C"), {{"is_missing", qint64{1}}});
    addEpisode(QStringLiteral("/lib/TV Shows/c.mkv"), QStringLiteral("C"));
    addFilm(QStringLiteral("/lib/TV/film.mkv"), {{"file_data_checked_at", qint64{1700000000}}});
    addFilm(QStringLiteral("/lib/Films/other.mkv"));

    // Without prefixes, three of the four episodes count, as one is missing, and both films do.
    // Under /lib/TV, "TV Shows" drops out, leaving two episodes and one film. That film has a
    // check time, so counting only unchecked files gives 2 and 0. An empty prefix list matches
    // nothing, unlike no list at all.
    EXPECT_EQ(counted(false, std::nullopt), (PresentFileCounts{3, 2}));
    EXPECT_EQ(counted(false, QStringList{QStringLiteral("/lib/TV")}), (PresentFileCounts{2, 1}));
    EXPECT_EQ(counted(true, QStringList{QStringLiteral("/lib/TV")}), (PresentFileCounts{2, 0}));
    EXPECT_EQ(counted(false, QStringList{}), (PresentFileCounts{0, 0}));
}

TEST_F(RepairsTest, HardLinksOfOneFileShareAnIdentity) {
    const QString file = writeFile(dir.path(), QStringLiteral("files/a.mkv"), "data");
    const QString link = dir.filePath(QStringLiteral("files/b.mkv"));
    const QString copy = dir.filePath(QStringLiteral("files/c.mkv"));
    // The link must exist before the identities are read, or the link count of the first file
    // would be 1.
    ASSERT_EQ(::link(QFile::encodeName(file).constData(), QFile::encodeName(link).constData()), 0);
    ASSERT_TRUE(QFile::copy(file, copy));

    const auto first = fileIdentityOrNull(file);
    const auto second = fileIdentityOrNull(link);
    const auto third = fileIdentityOrNull(copy);
    ASSERT_TRUE(first && second && third);
    EXPECT_EQ(first->identity, second->identity);
    EXPECT_EQ(first->linkCount, 2);
    // Equal content does not make two files one: the copy has its own identity and a single link.
    EXPECT_NE(first->identity, third->identity);
    EXPECT_EQ(third->linkCount, 1);
    EXPECT_FALSE(fileIdentityOrNull(dir.filePath(QStringLiteral("files/none.mkv"))).has_value());
}

TEST_F(RepairsTest, DateStampsAreReadFromFileNames) {
    struct Case {
        QString name;
        std::optional<FilenameDate> expected;
    };
    // The flag is true where the name holds a time of day and false for a bare date, which gets
    // midnight. 30 February is no calendar date. The last day of 1969 is one, but it is refused as
    // well.
    const Case cases[] = {
        {QStringLiteral("IMG_20230102_131415.jpg"),
         FilenameDate{QDateTime(QDate(2023, 1, 2), QTime(13, 14, 15)), true}},
        {QStringLiteral("2023-01-02 13.14.15.mp4"),
         FilenameDate{QDateTime(QDate(2023, 1, 2), QTime(13, 14, 15)), true}},
        {QStringLiteral("Trip 2021.07.30.mov"), FilenameDate{QDateTime(QDate(2021, 7, 30), QTime(0, 0)), false}},
        {QStringLiteral("2023-02-30.mov"), std::nullopt},
        {QStringLiteral("1969-12-31.mov"), std::nullopt},
        {QStringLiteral("clip.mov"), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        EXPECT_EQ(parseFilenameDate(c.name), c.expected);
    }
    // Only the file name counts; a date in the folder above it is not used.
    EXPECT_EQ(takenDateFromPath(QStringLiteral("/2020-01-01/clip.mov")), std::nullopt);
}

}  // namespace
}  // namespace vlx::test
