// The ready-made rename profiles: each one over names a user would have, the
// scene tags taken only as whole words, and the seeding of a real encrypted
// library, twice.
#include "app/db/library_database.h"
#include "app/naming/engine/rename_rule_engine.h"
#include "app/naming/profiles/ready_made_rename_profiles.h"
#include "app/naming/rules/rule_json.h"
#include "app/naming/user_regex.h"
#include "tests/catalog/qt_printing.h"
#include "tests/catalog/test_database.h"
#include "tests/support/refusal_text.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace vlx {
namespace {

using namespace Qt::StringLiterals;

// Looks a profile up by its exact name. A miss is reported as a failure but must still return a
// reference, so it returns a static empty profile that outlives the call; its rules are empty and
// the comparison that follows fails too.
const ReadyMadeProfile& profileNamed(const QString& name) {
    for (const ReadyMadeProfile& profile : readyMadeProfileDefinitions()) {
        if (profile.name == name) return profile;
    }
    ADD_FAILURE() << "no ready-made profile " << name.toStdString();
    static const ReadyMadeProfile none;
    return none;
}

// One renaming and its result. The defaulted members come last so that most rows can leave them
// out: the counter matters to numbering profiles, and the path to the one that takes the folder
// name.
struct ProfileCase {
    QString profile;
    QString name;
    QString expected;
    qint64 counter = 1;
    std::optional<QString> path = std::nullopt;
};

TEST(ReadyMadeProfiles, EachProfileRenamesRealLookingNames) {
    // A fixed time is passed to the engine so that names built from the date have one right
    // answer: the photo case turns it into 20260320_143052.
    const QDateTime taken(QDate(2026, 3, 20), QTime(14, 30, 52));
    // Several profiles come with a name they must leave alone. Atmosphere contains a scene tag's
    // letters but is not a whole word match, 1999 is the entire name and not a leading track
    // number, and README has no extension to change. Counters are padded to three digits in Number
    // Files, so 4 becomes 004. Most profiles touch the base name alone, which is why HOLIDAY.MP4
    // becomes holiday.MP4 under Lowercase All.
    const ProfileCase cases[] = {
        {u"Remove Spaces"_s, u"My Holiday Video.mp4"_s, u"My_Holiday_Video.mp4"_s},
        {u"Remove Spaces"_s, u"Already_Fine.mp4"_s, u"Already_Fine.mp4"_s},
        {u"Lowercase All"_s, u"HOLIDAY.MP4"_s, u"holiday.MP4"_s},
        {u"Title Case"_s, u"the lord of the rings.mkv"_s, u"The Lord of the Rings.mkv"_s},
        {u"Number Files"_s, u"clip.mkv"_s, u"004 - clip.mkv"_s, 4},
        {u"Dots to Spaces + Title Case"_s, u"the.office_s01e01.mkv"_s, u"The Office S01e01.mkv"_s},
        {u"Dashes to Spaces"_s, u"jazz-at\u2013the\u2014park.flac"_s, u"jazz at the park.flac"_s},
        {u"Strip Brackets"_s, u"Movie (2020) [1080p] {x}.mkv"_s, u"Movie.mkv"_s},
        {u"Strip Leading Numbers"_s, u"01 - Song.mp3"_s, u"Song.mp3"_s},
        {u"Strip Leading Numbers"_s, u"1999.mp3"_s, u"1999.mp3"_s},
        {u"Clean Scene Tags"_s, u"The.Movie.2020.1080p.BluRay.x264-GRP.mkv"_s, u"The Movie 2020.mkv"_s},
        {u"Clean Scene Tags"_s, u"the.atmosphere.2019.mkv"_s, u"the atmosphere 2019.mkv"_s},
        {u"Clean Scene Tags"_s, u"Home.Movies.dvd.transfer.mkv"_s, u"Home Movies dvd transfer.mkv"_s},
        {u"Clean Scene Tags"_s, u"Show.S01E01.720p.hdtv.mkv"_s, u"Show S01E01.mkv"_s},
        {u"Clean Scene Tags"_s, u"Film_2019_dv.mkv"_s, u"Film 2019.mkv"_s},
        {u"Lowercase Extension"_s, u"HOLIDAY.MP4"_s, u"HOLIDAY.mp4"_s},
        {u"Lowercase Extension"_s, u"README"_s, u"README"_s},
        {u"Trim Whitespace"_s, u"  My   Clip  .mkv"_s, u"My Clip.mkv"_s},
        {u"Spaces to Dots (Scene)"_s, u"The Office S01E01.mkv"_s, u"The.Office.S01E01.mkv"_s},
        {u"Folder Name Prefix"_s, u"clip.mkv"_s, u"Holidays - clip.mkv"_s, 1, u"/media/Holidays/clip.mkv"_s},
        {u"Date + Counter"_s, u"scan.pdf"_s, u"2026-03-20_002.pdf"_s, 2},
        {u"Camel to Spaces"_s, u"myFileName.txt"_s, u"my File Name.txt"_s},
        {u"Camel to Spaces"_s, u"HolidayInRome2024.jpg"_s, u"Holiday In Rome2024.jpg"_s},
        {u"Sanitize for Web"_s, u"My Trip (Paris) #2.JPG"_s, u"my-trip-paris-2.JPG"_s},
        {u"Photo Rename (Date)"_s, u"DSC0001.jpg"_s, u"IMG_20260320_143052_001.jpg"_s},
        {u"Music Rename (Counter + Name)"_s, u"07 Song.mp3"_s, u"03 - Song.mp3"_s, 3},
        {u"Replace First Only"_s, u"Report copy (Copy).docx"_s, u"Report (Copy).docx"_s},
        {u"Replace First Only"_s, u"Invoice (copy) 2.pdf"_s, u"Invoice 2.pdf"_s},
        {u"Sentence Case"_s, u"hELLO World.txt"_s, u"Hello world.txt"_s},
        {u"Sentence Case"_s, u"\u00e9T\u00c9 \u00c0 PARIS.jpg"_s, u"\u00c9t\u00e9 \u00e0 paris.jpg"_s},
    };
    for (const ProfileCase& c : cases) {
        EXPECT_EQ(applyRenameRules(profileNamed(c.profile).rules, c.name, c.counter, c.path, taken), c.expected)
            << c.profile.toStdString() << " on " << c.name.toStdString();
    }
}

TEST(ReadyMadeProfiles, DatePrefixUsesTodaysDate) {
    // No time is passed here, so the engine takes the current date. The date is read before and
    // after the call because midnight may fall between them; either one is accepted.
    const QString before = QDate::currentDate().toString(u"yyyy-MM-dd"_s);
    const QString renamed = applyRenameRules(profileNamed(u"Add Date Prefix"_s).rules, u"clip.mkv"_s);
    const QString after = QDate::currentDate().toString(u"yyyy-MM-dd"_s);
    EXPECT_TRUE(renamed == before + u" clip.mkv"_s || renamed == after + u" clip.mkv"_s) << renamed.toStdString();
}

TEST(ReadyMadeProfiles, TheListHoldsTwentyOneProfilesInPickerOrder) {
    QStringList names;
    for (const ReadyMadeProfile& profile : readyMadeProfileDefinitions()) names << profile.name;
    // The order is part of the check. Adding, renaming or moving a profile means changing this
    // list, and a new count also affects the seeding tests below.
    EXPECT_EQ(names, (QStringList{u"Remove Spaces"_s,
                                  u"Lowercase All"_s,
                                  u"Title Case"_s,
                                  u"Add Date Prefix"_s,
                                  u"Number Files"_s,
                                  u"Dots to Spaces + Title Case"_s,
                                  u"Dashes to Spaces"_s,
                                  u"Strip Brackets"_s,
                                  u"Strip Leading Numbers"_s,
                                  u"Clean Scene Tags"_s,
                                  u"Lowercase Extension"_s,
                                  u"Trim Whitespace"_s,
                                  u"Spaces to Dots (Scene)"_s,
                                  u"Folder Name Prefix"_s,
                                  u"Date + Counter"_s,
                                  u"Camel to Spaces"_s,
                                  u"Sanitize for Web"_s,
                                  u"Photo Rename (Date)"_s,
                                  u"Music Rename (Counter + Name)"_s,
                                  u"Replace First Only"_s,
                                  u"Sentence Case"_s}));
}

TEST(ReadyMadeProfiles, EveryPatternCompilesWithoutARiskWarning) {
    for (const ReadyMadeProfile& profile : readyMadeProfileDefinitions()) {
        for (const RenameRule& rule : profile.rules) {
            // A rule may work without a pattern, and then there is nothing to compile.
            if (rule.pattern.isEmpty()) continue;
            // The check and the compilation are separate: a pattern may compile and still be
            // refused, so each built-in pattern has to pass both.
            EXPECT_EQ(refusalText(checkRegexPattern(rule.pattern)), std::nullopt) << profile.name.toStdString();
            EXPECT_TRUE(compileUserRegex(rule.pattern, rule.caseSensitive).isValid()) << profile.name.toStdString();
        }
    }
}

// Compares each row with its definition at the same index, which catches a rule field lost on the
// way through JSON as well as rows built in a different order. The sizes must match first, or the
// index could run past the definitions.
TEST(ReadyMadeProfiles, StoredRulesReadBackAsTheProfileWasBuilt) {
    const QDateTime now(QDate(2026, 3, 20), QTime(9, 0));
    const std::vector<RenameProfile> rows = readyMadeRenameProfiles(now);
    ASSERT_EQ(rows.size(), std::size_t(readyMadeProfileDefinitions().size()));
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const ReadyMadeProfile& definition = readyMadeProfileDefinitions()[qsizetype(i)];
        EXPECT_EQ(parseRenameRules(rows[i].rulesJson), definition.rules) << definition.name.toStdString();
        EXPECT_EQ(renameProfileExtensions(rows[i]), definition.extensions) << definition.name.toStdString();
        EXPECT_TRUE(rows[i].isBuiltIn);
        EXPECT_FALSE(rows[i].autoApply);
        // An id of 0 marks a row that has not been stored yet; the library assigns the real one
        // when seeding.
        EXPECT_EQ(rows[i].id, 0);
    }
}

// Runs the seeding against a library of its own for each test, inside one session per call. The
// time is handed in, so the tests can tell from createdAt which seeding wrote a row.
class ReadyMadeSeeding : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        QDir().mkpath(dir.filePath(u"appdata"_s));
        database = test::openTestDatabase(dir.filePath(u"appdata"_s));
    }
    void TearDown() override { (void)closeLibraryDatabase(database); }

    int seed(const QDateTime& now) {
        const auto seeded =
            database->run([&](DbSession& session) { return seedReadyMadeRenameProfiles(session, now); });
        EXPECT_TRUE(seeded.has_value()) << (seeded ? std::string() : seeded.error().message.toStdString());
        // A failed seeding gives -1, which matches none of the expected counts, 0 included, so it
        // cannot pass for a run that had nothing to add.
        return seeded.value_or(-1);
    }
    std::vector<RenameProfile> stored() {
        const auto rows = database->run([](DbSession& session) { return allRenameProfiles(session); });
        EXPECT_TRUE(rows.has_value());
        return rows.value_or(std::vector<RenameProfile>{});
    }

    // Declared ahead of the database so that it is destroyed after it, and the directory goes once
    // the handle has been released.
    QTemporaryDir dir;
    std::shared_ptr<LibraryDatabase> database;
    const QDateTime first{QDate(2026, 3, 20), QTime(9, 0)};
};

TEST_F(ReadyMadeSeeding, ANewLibraryGetsEveryProfileOnceInOrder) {
    EXPECT_EQ(seed(first), 21);
    // The second run is given a later day and adds nothing. The createdAt check below would show
    // the later day if it had rewritten the rows.
    EXPECT_EQ(seed(first.addDays(1)), 0);
    const std::vector<RenameProfile> rows = stored();
    ASSERT_EQ(rows.size(), 21u);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const ReadyMadeProfile& definition = readyMadeProfileDefinitions()[qsizetype(i)];
        EXPECT_EQ(rows[i].name, definition.name);
        EXPECT_TRUE(rows[i].isBuiltIn);
        EXPECT_EQ(rows[i].createdAt, first);
        // What the engine reads back from the library renames as the definition does.
        EXPECT_EQ(applyRenameRules(parseRenameRules(rows[i].rulesJson), u"The.Movie.2020.1080p.BluRay.mkv"_s, 2,
                                   u"/media/Films/The.Movie.2020.1080p.BluRay.mkv"_s, first),
                  applyRenameRules(definition.rules, u"The.Movie.2020.1080p.BluRay.mkv"_s, 2,
                                   u"/media/Films/The.Movie.2020.1080p.BluRay.mkv"_s, first))
            << definition.name.toStdString();
    }
}

TEST_F(ReadyMadeSeeding, ReseedingKeepsStoredRowsAndTheirIds) {
    // Pipeline steps name a profile by its id, so a stored row must keep it.
    ASSERT_EQ(seed(first), 21);
    const std::vector<RenameProfile> rows = stored();
    // Renaming the third row keeps its id, so saving updates that row and leaves no profile called
    // Title Case. Seeding goes by name and therefore adds that one again.
    RenameProfile renamed = rows[2];
    renamed.name = u"My Title Case"_s;
    const auto saved = database->run([&](DbSession& session) { return saveRenameProfile(session, renamed); });
    ASSERT_TRUE(saved.has_value());

    EXPECT_EQ(seed(first.addDays(1)), 1);  // only "Title Case", whose stored copy now has another name
    const std::vector<RenameProfile> after = stored();
    ASSERT_EQ(after.size(), 22u);
    // Runs over the 21 rows from before the second seeding, so the added row is left out. Equal
    // ids at equal positions show that no row was deleted and inserted anew.
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(after[i].id, rows[i].id);
        EXPECT_EQ(after[i].createdAt, first) << after[i].name.toStdString();
    }
    EXPECT_EQ(after[2].name, u"My Title Case"_s);
    // The replacement comes last, with the second day as its creation time, and not in the place
    // its definition has in the list.
    EXPECT_EQ(after[21].name, u"Title Case"_s);
    EXPECT_EQ(after[21].createdAt, first.addDays(1));
}

}  // namespace
}  // namespace vlx
