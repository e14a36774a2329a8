/*
 * Checks SubtitleCleanup on a real folder tree: its scans for subtitles in unwanted languages,
 * orphans and old backups, and the purges that act on what a scan found. Scan and purge are
 * separate calls on separate objects, joined by the candidate list alone, so several tests change
 * the disk in between or hand in a list of their own. Purges are judged by three things: the count
 * they return, the files left on disk and the rows in the audit log. Settings, language detection
 * and alias expansion, on which the scans rest, have tests of their own.
 */
#include "app/subtitles/files/subtitle_cleanup.h"

#include "app/core/settings_store.h"
#include "app/db/db_session.h"
#include "app/subtitles/files/subtitle_cleanup_settings.h"
#include "tests/catalog/library_database_fixture.h"
#include "tests/support/fixtures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <utime.h>

#include <gtest/gtest.h>

namespace vlx::test {
namespace {

class SubtitleCleanupTest : public LibraryDatabaseFixture {
protected:
    void SetUp() override {
        LibraryDatabaseFixture::SetUp();
        settings = std::make_unique<SettingsStore>(dir.filePath(QStringLiteral("settings.json")));
        QDir().mkpath(root());
        exec(QByteArray("INSERT INTO library_roots (path, type) VALUES ('") + root().toUtf8() + "', 'TV')");
    }
    QString root() const { return dir.filePath(QStringLiteral("Library")); }
    // The default content is two bytes long, which the size check in the language test relies on.
    QString put(const QString& relative, const QByteArray& content = "1\n") {
        return writeFile(root(), relative, content);
    }
    bool there(const QString& relative) const { return QFileInfo::exists(root() + u'/' + relative); }
    // Reads the stored settings first and changes just the language list, so the other switches a
    // test has stored survive.
    void retain(const QStringList& languages) {
        saveSubtitleCleanupSettings(*settings, readSubtitleCleanupSettings(*settings).withRetainedLanguages(languages));
    }
    // A new object per call, so a purge cannot lean on anything the scan kept in memory.
    SubtitleCleanup cleanup() { return SubtitleCleanup(*database, *settings, clock); }
    QStringList relative(const QStringList& paths) const {
        QStringList shown;
        // Cuts the root and the slash after it. Right for paths below the root only; any other
        // path would lose its first characters.
        for (const QString& path : paths) shown << path.mid(root().size() + 1);
        return shown;
    }
    // Needs nothing but a path member, so it serves the candidates of all three scans. The order
    // is kept, which makes the comparisons below check the sorting too.
    template <class Candidate>
    QStringList pathsOfCandidates(const std::vector<Candidate>& candidates) const {
        QStringList paths;
        for (const Candidate& candidate : candidates) paths << candidate.path;
        return relative(paths);
    }
    // Gives -1 when the query fails, yields no value or yields something other than an integer, so
    // a broken query cannot pass for a count of 0.
    int count(const QByteArray& sql) {
        const auto read = database->run([&](DbSession& session) { return session.queryValue(sql); });
        const auto* value = read && *read ? std::get_if<qint64>(&**read) : nullptr;
        return value ? int(*value) : -1;
    }

    std::unique_ptr<SettingsStore> settings;
    ManualClock clock;
};

TEST_F(SubtitleCleanupTest, SettingsReadAsDefaultsAndSaveAllFiveKeys) {
    // An empty store has to read as the default object, field by field.
    EXPECT_EQ(readSubtitleCleanupSettings(*settings), SubtitleCleanupSettings{});
    saveSubtitleCleanupSettings(*settings, SubtitleCleanupSettings{}.withCleanOrphans(true).withBakRetentionDays(7));
    // Two values were changed, yet all five keys must be present: saving writes the whole set,
    // defaults included.
    for (const char* key :
         {"subtitle_cleanup_clean_bak_files", "subtitle_cleanup_bak_retention_days", "subtitle_cleanup_clean_orphans",
          "subtitle_cleanup_retained_languages", "subtitle_cleanup_auto_languages"}) {
        EXPECT_TRUE(settings->contains(QString::fromLatin1(key))) << key;
    }
    const SubtitleCleanupSettings read = readSubtitleCleanupSettings(*settings);
    EXPECT_TRUE(read.cleanOrphans);
    EXPECT_EQ(read.bakRetentionDays, 7);
}

struct LanguageCase {
    const char* path;      // below the root
    const char* video;     // its video stem, or nullptr
    const char* language;  // nullptr: none
};

class SubtitleLanguageOf : public ::testing::TestWithParam<LanguageCase> {};

TEST_P(SubtitleLanguageOf, ReadsOnlyWhatFollowsTheVideosNameThenALanguageFolder) {
    const LanguageCase& item = GetParam();
    // A null pointer becomes nullopt, meaning no video was found; that is the case in which the
    // folder name may be asked.
    const auto stem = item.video ? std::optional(QString::fromUtf8(item.video)) : std::nullopt;
    const auto language = subtitleLanguageFor(QStringLiteral("/m/") + QString::fromUtf8(item.path), stem);
    EXPECT_EQ(language, item.language ? std::optional(QString::fromUtf8(item.language)) : std::nullopt);
}

// With a video, just the part of the name after its stem counts: "The End.srt" leaves nothing to
// read, and ".en.forced" still gives en although another word follows. Without a video, the folder
// decides, but it must sit under Subs and carry a known language name: Subs/English gives en,
// while Subs/Klingon and Other/English give none.
INSTANTIATE_TEST_SUITE_P(Names, SubtitleLanguageOf,
                         ::testing::Values(LanguageCase{"Movie/Movie.en.srt", "Movie", "en"},
                                           LanguageCase{"The End/The End.srt", "The End", nullptr},
                                           LanguageCase{"Show/Show.S01E01.en.forced.srt", "Show.S01E01", "en"},
                                           LanguageCase{"Show/Subs/English/Movie.srt", nullptr, "en"},
                                           LanguageCase{"Show/Subs/Klingon/Movie.srt", nullptr, nullptr},
                                           LanguageCase{"Show/Other/English/Movie.srt", nullptr, nullptr}));

TEST_F(SubtitleCleanupTest, RetainedLanguagesExpandWithTheirAliases) {
    // The entry is trimmed and put in lower case, and comes first; its aliases follow. "english"
    // gains en but not eng, while "fr" gains both three-letter forms, fra and fre.
    EXPECT_EQ(expandRetainedLanguages({QStringLiteral(" ENG ")}),
              (QStringList{QStringLiteral("eng"), QStringLiteral("en")}));
    EXPECT_EQ(expandRetainedLanguages({QStringLiteral("english")}),
              (QStringList{QStringLiteral("english"), QStringLiteral("en")}));
    EXPECT_EQ(expandRetainedLanguages({QStringLiteral("fr")}),
              (QStringList{QStringLiteral("fr"), QStringLiteral("fra"), QStringLiteral("fre")}));
}

TEST_F(SubtitleCleanupTest, TheLanguageScanOffersOnlySubtitlesNamedInAnotherLanguage) {
    put(QStringLiteral("Movie/Movie.mkv"));
    put(QStringLiteral("Movie/Movie.en.srt"));
    put(QStringLiteral("Movie/Movie.fr.srt"));
    put(QStringLiteral("Movie/Movie.srt"));
    // German and therefore unwanted once a language is retained, but it lies in the trash folder,
    // which the scan must pass over.
    put(QStringLiteral(".vlx-trash/2026-03-01/Movie.de.srt"));
    // With no language retained the scan offers nothing; otherwise an empty list would condemn
    // every subtitle that names its language.
    EXPECT_TRUE(cleanup().scanLanguageMismatchedSubtitles()->empty());

    // Retained as "eng" while the file says "en": Movie.en.srt stays only because the list is
    // expanded with aliases. Movie.srt names no language and is left alone as well.
    retain({QStringLiteral("eng")});
    const auto found = cleanup().scanLanguageMismatchedSubtitles();
    ASSERT_TRUE(found.has_value()) << found.error().toStdString();
    EXPECT_EQ(pathsOfCandidates(*found), QStringList{QStringLiteral("Movie/Movie.fr.srt")});
    EXPECT_EQ(found->front().detectedLanguage, QStringLiteral("fr"));
    EXPECT_EQ(found->front().sizeBytes, 2);

    // The reason given here is written into the audit details, where the query below looks for it
    // next to the detected language.
    EXPECT_EQ(cleanup().purgeLanguageMismatchedSubtitles(*found, QStringLiteral("manual_language_mismatch_purge")), 1);
    EXPECT_FALSE(there(QStringLiteral("Movie/Movie.fr.srt")));
    EXPECT_EQ(count("SELECT COUNT(*) FROM track_record_entries WHERE change_type = 'trash'"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM audit_log_entries WHERE operation = 'subtitle_cleanup_deleted'"
                    " AND details LIKE '{\"reason\":\"manual_language_mismatch_purge\",\"detectedLanguage\":\"fr\"%'"),
              1);
    // A second run over the same list finds the file gone and moves nothing.
    EXPECT_EQ(cleanup().purgeLanguageMismatchedSubtitles(*found), 0);
}

TEST_F(SubtitleCleanupTest, OrphansAreSubtitlesWithNoVideoOfAnyKindAndNoSubsFolderKeepingThem) {
    // A/Gone.en.srt has no video beside it. In B the .m2ts counts as a video. Subtitles in
    // Show/Subs, and one folder deeper in Show/Subs/English, are kept by the video beside Subs.
    // Empty/Subs has no such video, and for Show/Extras/Subs the video lies one folder too high:
    // it would have to be in Extras.
    put(QStringLiteral("A/Episode.mkv"));
    put(QStringLiteral("A/Episode.en.srt"));
    put(QStringLiteral("A/Gone.en.srt"));
    put(QStringLiteral("B/Movie.m2ts"));
    put(QStringLiteral("B/Movie.en.srt"));
    put(QStringLiteral("Show/Show.S01E01.mkv"));
    put(QStringLiteral("Show/Subs/2_English.srt"));
    put(QStringLiteral("Show/Subs/English/x.srt"));
    put(QStringLiteral("Empty/Subs/2_English.srt"));
    put(QStringLiteral("Show/Extras/Subs/x.srt"));
    const auto found = cleanup().scanOrphanSubtitles();
    ASSERT_TRUE(found.has_value()) << found.error().toStdString();
    EXPECT_EQ(pathsOfCandidates(*found),
              (QStringList{QStringLiteral("A/Gone.en.srt"), QStringLiteral("Empty/Subs/2_English.srt"),
                           QStringLiteral("Show/Extras/Subs/x.srt")}));
    EXPECT_EQ(found->front().strippedLanguage, QStringLiteral("en"));

    // A video that came back since the scan keeps its subtitle.
    put(QStringLiteral("A/Gone.mkv"));
    // Three were found, but the purge looks at the disk again and passes over A/Gone.en.srt, which
    // leaves 2.
    EXPECT_EQ(cleanup().purgeOrphanSubtitles(*found), 2);
    EXPECT_TRUE(there(QStringLiteral("A/Gone.en.srt")));
    EXPECT_FALSE(there(QStringLiteral("Empty/Subs/2_English.srt")));
    // Just the two files that moved are audited; the one passed over leaves no row.
    EXPECT_EQ(count("SELECT COUNT(*) FROM audit_log_entries WHERE operation = 'subtitle_cleanup_deleted'"
                    " AND details LIKE '{\"reason\":\"orphan\"%'"),
              2);
}

TEST_F(SubtitleCleanupTest, TheWalkNeverFollowsALinkOutOfTheLibraryAndWalksEachFolderOnce) {
    // A sibling of the library root, so the links below lead to it without it being part of the
    // library.
    const QString outside = dir.filePath(QStringLiteral("Documents"));
    writeFile(outside, QStringLiteral("x.srt"));
    writeFile(outside, QStringLiteral("x.srt.bak"));
    QFile::link(outside, root() + QStringLiteral("/Documents"));
    put(QStringLiteral("Show/old.srt.bak"));
    put(QStringLiteral("Show/Season/s.srt"));
    // Points back at its own ancestor, so a walk that followed it without remembering visited
    // folders would not end.
    QFile::link(root() + QStringLiteral("/Show"), root() + QStringLiteral("/Show/Season/loop"));
    QFile::link(root() + QStringLiteral("/Show"), root() + QStringLiteral("/Again"));
    clock.advance(std::chrono::hours(24 * 400));

    const auto backups = cleanup().scanSubtitleBackups();
    ASSERT_TRUE(backups.has_value()) << backups.error().toStdString();
    // The same backup can be reached through Again, Show and the loop, yet it is listed once.
    // Again sorts before Show, so the folder is first met under that name and the paths carry it.
    // Nothing from Documents appears.
    EXPECT_EQ(pathsOfCandidates(*backups), QStringList{QStringLiteral("Again/old.srt.bak")});
    const auto orphans = cleanup().scanOrphanSubtitles();
    ASSERT_TRUE(orphans.has_value());
    EXPECT_EQ(pathsOfCandidates(*orphans), QStringList{QStringLiteral("Again/Season/s.srt")});

    // A candidate list that names a file outside the library removes nothing there.
    std::vector<SubtitleBackupCandidate> hostile{
        {outside + QStringLiteral("/x.srt.bak"), outside + QStringLiteral("/x.srt"), 2, {}, 999}};
    // Both lists are written by hand instead of scanned, so the purge has to judge the path
    // itself. The files do exist, as the last two checks show, so 0 means refused and not merely
    // absent.
    EXPECT_EQ(cleanup().purgeSubtitleBackups(hostile), 0);
    std::vector<OrphanSubtitleCandidate> strayed{{outside + QStringLiteral("/x.srt"), std::nullopt, 2, {}}};
    EXPECT_EQ(cleanup().purgeOrphanSubtitles(strayed), 0);
    EXPECT_TRUE(QFileInfo::exists(outside + QStringLiteral("/x.srt")));
    EXPECT_TRUE(QFileInfo::exists(outside + QStringLiteral("/x.srt.bak")));
}

TEST_F(SubtitleCleanupTest, BackupsBelongToTheirLiveSubtitleAndAgeInWholeDays) {
    const auto aged = [&](const QString& relative, std::chrono::seconds age) {
        const QString path = put(relative);
        const qint64 at = clock.now().toSecsSinceEpoch() - age.count();
        struct utimbuf times {
            at, at
        };
        ::utime(QFile::encodeName(path).constData(), &times);
    };
    using std::chrono::hours;
    // Ages count in whole days: 720 hours are 30 days, while 719 hours are still 29. The notes
    // backup is oldest by far but must not be listed, because what it backs up is not a subtitle.
    aged(QStringLiteral("M/x.srt.bak"), hours(24 * 30));
    aged(QStringLiteral("M/x.srt.3.bak"), hours(24 * 30 - 1));
    aged(QStringLiteral("M/notes.txt.bak"), hours(24 * 90));
    const auto found = cleanup().scanSubtitleBackups();
    ASSERT_TRUE(found.has_value());
    // Sorted by path, so "x.srt.3.bak" comes before "x.srt.bak". The ASSERT protects the at(0) and
    // at(1) calls below.
    ASSERT_EQ(pathsOfCandidates(*found), (QStringList{QStringLiteral("M/x.srt.3.bak"), QStringLiteral("M/x.srt.bak")}));
    // The number in "x.srt.3.bak" is dropped along with the ending, so both backups lead to the
    // same live subtitle.
    EXPECT_EQ(relative({found->at(0).liveSubtitlePath, found->at(1).liveSubtitlePath}),
              (QStringList{QStringLiteral("M/x.srt"), QStringLiteral("M/x.srt")}));
    // The scan lists backups of any age and leaves the window to this check. The boundary is
    // included: 30 days are enough for a window of 30, 29 are not.
    EXPECT_FALSE(isBackupEligible(found->at(0), 30));
    EXPECT_TRUE(isBackupEligible(found->at(1), 30));

    EXPECT_EQ(cleanup().purgeSubtitleBackups({found->at(1)}, QStringLiteral("manual_purge")), 1);
    EXPECT_FALSE(there(QStringLiteral("M/x.srt.bak")));
    EXPECT_TRUE(there(QStringLiteral("M/x.srt.3.bak")));
    // Backups are deleted outright, so no trash folder appears, unlike the language purge above,
    // which records a trash entry.
    EXPECT_FALSE(QDir(root() + QStringLiteral("/.vlx-trash")).exists());
    EXPECT_EQ(count("SELECT COUNT(*) FROM audit_log_entries WHERE operation = 'subtitle_cleanup_deleted'"
                    " AND details LIKE '{\"reason\":\"manual_purge\",\"liveSubtitlePath\":%\"ageDays\":30,%'"),
              1);
}

TEST_F(SubtitleCleanupTest, AFolderThatCannotBeListedEndsTheScanWithItsError) {
    put(QStringLiteral("Locked/Inner/a.srt"));
    // Write permission alone lets the owner neither list nor enter the folder, so the walk fails
    // on reaching it.
    QFile::setPermissions(root() + QStringLiteral("/Locked"), QFileDevice::WriteOwner);
    const auto found = cleanup().scanOrphanSubtitles();
    // Given back before any check, so the temporary folder can be removed even if the test is
    // skipped or fails.
    QFile::setPermissions(root() + QStringLiteral("/Locked"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // Permission bits do not hold root back, so the scan would succeed there. The skip leaves the
    // test at once and therefore has to follow the reset above.
    if (::geteuid() == 0) GTEST_SKIP() << "root reads every folder";
    // One unreadable folder fails the whole scan; a shortened list would look complete to the
    // caller.
    EXPECT_FALSE(found.has_value());
}

}  // namespace
}  // namespace vlx::test
