// The pieces the integrity passes share: writing stamps, the time a stamp
// carries, file dates, the exclusion setting and the unreachable-folders sentence.
#include "app/catalog/integrity/integrity_stamps.h"
#include "app/catalog/scan/scan_file_system.h"
#include "tests/catalog/integrity_scan_fixture.h"

#include <gtest/gtest.h>

namespace vlx {
namespace {

// Tests the helpers that the integrity passes build on, each called directly without running a
// scan or a sweep. The database tests add rows through the fixture, save results in one session
// and read the stamps back. The others work on plain times, on a file in the media folder, or on
// paths that need not exist, since exclusion is decided from the text of the path.
class IntegrityStampsTest : public test::IntegrityPassFixture {};

TEST_F(IntegrityStampsTest, WritesEachRecordOntoItsOwnTableAndKeepsAFingerprintItLacks) {
    const qint64 episode = addRow("library_episodes", QStringLiteral("/tv/a.mkv"), QStringLiteral("OK"), 5, 1);
    const qint64 film = addRow("library_movies", QStringLiteral("/films/b.mkv"));
    // The episode gets an earlier fingerprint here because the record saved below carries none.
    exec("UPDATE library_episodes SET integrity_hash = 'old'");
    const QDateTime at = QDateTime::fromSecsSinceEpoch(1'700'000'000);

    const auto saved = database->run([&](DbSession& session) {
        // The first list goes to the episodes and the second to the films. Ids are counted per
        // table, so one number can name a row in each, and only the list a record is in tells them
        // apart.
        return saveIntegrityResults(
            session, {{episode, {std::nullopt, QStringLiteral("StructuralError"), QStringLiteral("Broken"), at}}},
            {{film, {QStringLiteral("h"), QStringLiteral("OK"), std::nullopt, at}}});
    });

    ASSERT_TRUE(saved.has_value());
    const auto episodeStamp = stampOf("library_episodes", episode);
    EXPECT_EQ(episodeStamp->status, QStringLiteral("StructuralError"));
    EXPECT_EQ(episodeStamp->detail, QStringLiteral("Broken"));
    // A record without a fingerprint must not wipe the stored one, or a later check would have
    // nothing to compare the file with.
    EXPECT_EQ(episodeStamp->hash, QStringLiteral("old"));
    EXPECT_EQ(episodeStamp->checkedAt, 1'700'000'000);
    const auto filmStamp = stampOf("library_movies", film);
    EXPECT_EQ(filmStamp->status, QStringLiteral("OK"));
    EXPECT_EQ(filmStamp->hash, QStringLiteral("h"));
    EXPECT_FALSE(filmStamp->detail);
}

// The result is the latest of the check time and the file dates that are known: 1,000 with 500
// stays 1,000, while 9,000 in either place gives 9,000. A row whose file is newer than its stamp
// counts as changed, so a stamp older than the file date would bring the file back in each pass.
// An invalid QDateTime is ignored like a missing one.
TEST(IntegrityStampTime, IsNeverOlderThanAModificationTimeSeen) {
    const QDateTime checked = QDateTime::fromSecsSinceEpoch(1'000);
    const QDateTime earlier = QDateTime::fromSecsSinceEpoch(500);
    const QDateTime future = QDateTime::fromSecsSinceEpoch(9'000);
    EXPECT_EQ(stampTimeCovering(checked, earlier, std::nullopt), checked);
    EXPECT_EQ(stampTimeCovering(checked, future, earlier), future);
    EXPECT_EQ(stampTimeCovering(checked, std::nullopt, future), future);
    EXPECT_EQ(stampTimeCovering(checked, QDateTime(), std::nullopt), checked);
}

TEST_F(IntegrityStampsTest, ReadsFileDatesOnlyForAFileThatIsThere) {
    LibraryMovie film;
    film.filePath = test::writeFile(media, QStringLiteral("film.mkv"), "data");
    const QDateTime modified = QDateTime::fromSecsSinceEpoch(1'600'000'000);
    QFile file(film.filePath);
    // Qt sets a file time only on an open file. ReadWrite does not truncate it, so the content
    // stays.
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(modified, QFileDevice::FileModificationTime));
    // Closed before the dates are read, so that nothing still pending on the handle can move the
    // modification time.
    file.close();
    ASSERT_TRUE(readFileDates(localFileSystem(), film));
    EXPECT_EQ(film.fileModifiedAt, modified);
    // Only its presence is checked, since the test has no say in the creation time.
    ASSERT_TRUE(film.fileCreatedAt);

    LibraryEpisode gone;
    gone.filePath = QDir(media).filePath(QStringLiteral("gone.mkv"));
    // A missing file gives false and leaves both dates empty, so a caller cannot take a leftover
    // value for a real date.
    EXPECT_FALSE(readFileDates(localFileSystem(), gone));
    EXPECT_FALSE(gone.fileModifiedAt);
    EXPECT_FALSE(gone.fileCreatedAt);
}

TEST_F(IntegrityStampsTest, ExcludesTheBuiltInFoldersAndTheSettingsNamesWholePartsBelowTheRootOnly) {
    settings->setString(QStringLiteral("cvn_integrity_exclude_dirs"), QStringLiteral(" Samples , ,Extras"));
    // The setting is split at commas, names are trimmed and the blank entry is dropped. Names
    // match whole path parts in any letter case, with a slash or a backslash between parts:
    // "Extras" matches EXTRAS, but "Samples" does not match Sample. A root may be given with or
    // without a trailing slash.
    const IntegrityFolderExclusion exclusion = integrityExclusionMatcher(
        *settings, {QStringLiteral("/tmp/media/"), QStringLiteral("/tmp/media/Films/temp"), QStringLiteral("/tv")});
    const struct {
        const char* path;
        bool excluded;
    } cases[] = {
        {"/tv/samples/a.mkv", true},
        {"/tv/Films\\EXTRAS\\b.mkv", true},
        {"/tv/Downloads/Incomplete/c.mkv", true},
        {"/tv/films/tmp", true},  // a file named like an excluded folder
        {"/tv/films/tmpfiles/d.mkv", false},
        {"/tv/films/Sample/e.mkv", false},
        // The names above a library root are the library's own business.
        {"/tmp/media/Show/Season 1/f.mkv", false},
        {"/tmp/media/Show/.partial/g.mkv", true},
        // The innermost root counts, so its own name is above the file too.
        {"/tmp/media/Films/temp/h.mkv", false},
        // Outside every root only the file's name is looked at.
        {"/downloads/incomplete/i.mkv", false},
        {"/downloads/incomplete/tmp", true},
        {"/tvshows/temp/j.mkv", false},
    };
    // For /tmp/media/Films/temp/h.mkv two roots fit. The longer one wins, so only h.mkv is left to
    // compare. /tvshows begins with the letters of /tv but is not below it, so that file counts as
    // outside the roots.
    for (const auto& c : cases) {
        EXPECT_EQ(exclusion.excludes(QString::fromUtf8(c.path)), c.excluded) << c.path;
    }
    // Here the argument is a folder. A root itself is not excluded although a part of its path is
    // called tmp, whereas a folder below it is judged by its own name too.
    EXPECT_FALSE(exclusion.excludesFilesIn(QStringLiteral("/tmp/media")));
    EXPECT_TRUE(exclusion.excludesFilesIn(QStringLiteral("/tmp/media/Show/downloading")));
}

TEST(UnreachableFolders, DescribesOneFolderOrSeveral) {
    UnreachableFilesReport report;
    EXPECT_FALSE(describeUnreachableFolders(report));
    // Without a count, add() counts one file. The reason is stored with a capital and loses it
    // inside the sentence.
    report.add({QStringLiteral("/mnt/tv"), QStringLiteral("Drive not connected"), {}});
    EXPECT_EQ(describeUnreachableFolders(report),
              QStringLiteral("1 file in /mnt/tv was not checked because drive not connected."));
    // The same folder and reason add up instead of making a second entry: 1 + 2 = 3 files in
    // /mnt/tv. The one in /nas/films brings the total to 4.
    report.add({QStringLiteral("/mnt/tv"), QStringLiteral("Drive not connected"), {}}, 2);
    report.add({QStringLiteral("/nas/films"), QStringLiteral("Folder not found"), {}});
    EXPECT_EQ(totalSkipped(report), 4);
    // The second argument replaces the word "checked", so a pass can name what it did not do.
    EXPECT_EQ(describeUnreachableFolders(report, QStringLiteral("probed")),
              QStringLiteral("4 files were not probed because their folders can't be reached: 3 files in /mnt/tv "
                             "(drive not connected); 1 file in /nas/films (folder not found)."));
}

}  // namespace
}  // namespace vlx
