// Rename profiles moving in and out of a real encrypted library: imports with
// their checks and name clashes, exports of one and of the user's profiles,
// saves with their times, and the texts the screens show about them.
#include "app/core/json.h"
#include "app/db/library_database.h"
#include "app/naming/profiles/profile_exchange.h"
#include "app/naming/profiles/profile_file_names.h"
#include "app/naming/profiles/profile_import_notice.h"
#include "app/naming/profiles/profile_row_text.h"
#include "app/naming/profiles/ready_made_rename_profiles.h"
#include "app/naming/rules/profile_document.h"
#include "app/naming/rules/rule_json.h"
#include "tests/catalog/qt_printing.h"
#include "tests/catalog/test_database.h"

#include <nlohmann/json.hpp>

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace vlx {
namespace {

using namespace Qt::StringLiterals;

// Fields not named here keep the defaults of RenameRule, and the comparisons after an import or
// export cover them too.
RenameRule rule(RenameRuleType type, const QString& pattern, const QString& replacement) {
    RenameRule made;
    made.type = type;
    made.pattern = pattern;
    made.replacement = replacement;
    return made;
}

RenameProfile userProfile(const QString& name, const QList<RenameRule>& rules, const QString& description = {}) {
    RenameProfile profile;
    profile.name = name;
    profile.description = description;
    setProfileExtensions(profile, {u".mkv"_s});
    setProfileRules(profile, rules);
    // Switched on so that the import tests can see it being switched off.
    profile.autoApply = true;
    return profile;
}

// Goes through the real exporter, so imports are tested on the format the app writes. The parsed
// form lets a test alter single fields before turning it back into text.
Json documentOf(const std::vector<RenameProfile>& profiles) {
    return Json::parse(renameProfilesExport(profiles, QDateTime(QDate(2026, 1, 2), QTime(3, 4))).toStdString());
}

QString textOf(const Json& document) {
    return QString::fromStdString(document.dump());
}

// Each test gets its own library in its own temporary folder, so row order and counts don't depend
// on other tests. The helpers run one database call each and report a failed one as a test failure
// where they write.
class ProfileExchange : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        // A new temporary folder is empty, so the subfolder must be made before the database is
        // opened in it.
        QDir().mkpath(dir.filePath(u"appdata"_s));
        database = test::openTestDatabase(dir.filePath(u"appdata"_s));
    }
    // Runs before the members are destroyed, so the library is closed by the time the temporary
    // folder removes its files.
    void TearDown() override { (void)closeLibraryDatabase(database); }

    // Takes the profile by value, so the caller's object doesn't receive the new id; use the
    // returned id or read the row back. The check can't be a fatal assertion, because those need a
    // function that returns void.
    qint64 store(RenameProfile profile) {
        const auto id = database->run([&](DbSession& session) { return storeRenameProfile(session, profile, now); });
        EXPECT_TRUE(id.has_value());
        return id.value_or(0);
    }
    // A refused document is still a successful call whose result has the refusal set. The
    // expectation fails only when the database call itself returns an error, and its message is
    // then printed.
    ProfileImportResult import(const QString& text) {
        const auto result = database->run([&](DbSession& session) { return importRenameProfiles(session, text, now); });
        EXPECT_TRUE(result.has_value()) << (result ? std::string() : result.error().message.toStdString());
        return result.value_or(ProfileImportResult{});
    }
    // The tests index into this list, relying on profiles coming back in the order in which they
    // were added.
    std::vector<RenameProfile> stored() {
        return database->run([](DbSession& session) { return allRenameProfiles(session); })
            .value_or(std::vector<RenameProfile>{});
    }
    QStringList storedNames() {
        QStringList names;
        for (const RenameProfile& profile : stored()) names << profile.name;
        return names;
    }

    // Declared before the database, so it is destroyed after it.
    QTemporaryDir dir;
    std::shared_ptr<LibraryDatabase> database;
    // One fixed time is used for every write, so stored stamps can be compared exactly.
    const QDateTime now{QDate(2026, 12, 17), QTime(10, 30)};
};

// Names clash regardless of case, so "TIDY" is marked because "Tidy" exists. Only names present
// before the import count: the two profiles called "New" in one document both keep their name.
TEST_F(ProfileExchange, ImportedProfilesAreNewRowsWithAutoApplyOffAndClashingNamesMarked) {
    const qint64 existing = store(userProfile(u"Tidy"_s, {}));
    const RenameRule counter = rule(RenameRuleType::Counter, {}, u"{name} {counter:2}"_s);
    const ProfileImportResult result = import(textOf(documentOf(
        {userProfile(u"TIDY"_s, {counter}, u"Numbers"_s), userProfile(u"New"_s, {}), userProfile(u"New"_s, {})})));

    EXPECT_EQ(result.imported, 3);
    EXPECT_EQ(result.rejected, 0);
    EXPECT_TRUE(result.errors.isEmpty());
    EXPECT_FALSE(result.refusal);
    EXPECT_EQ(storedNames(), (QStringList{u"Tidy"_s, u"TIDY (imported)"_s, u"New"_s, u"New"_s}));
    const std::vector<RenameProfile> rows = stored();
    // The profile that was there first keeps its row and its name; it is the incoming one that is
    // renamed.
    EXPECT_EQ(rows[0].id, existing);
    ASSERT_EQ(result.stored.size(), 3u);
    for (std::size_t i = 0; i < result.stored.size(); ++i) {
        // Shifted by one because the first row is the profile stored before the import.
        const RenameProfile& row = rows[i + 1];
        EXPECT_EQ(result.stored[i].id, row.id);
        EXPECT_FALSE(row.autoApply) << row.name.toStdString();
        EXPECT_FALSE(row.isBuiltIn);
        EXPECT_EQ(row.createdAt, now);
    }
    // Apart from the name and auto-apply, the content arrives as exported: description, extensions
    // and rules.
    EXPECT_EQ(rows[1].description, u"Numbers"_s);
    EXPECT_EQ(renameProfileExtensions(rows[1]), QStringList{u".mkv"_s});
    EXPECT_EQ(parseRenameRules(rows[1].rulesJson), QList<RenameRule>{counter});
}

// Three outcomes in one document: an error rejects its whole profile, a risky pattern is stored
// with a warning, and a pattern that doesn't compile is stored with its rule disabled. None of
// them stops the other profiles.
TEST_F(ProfileExchange, AProfileWithAnErrorIsRejectedWhileTheOthersAreStoredWithTheirWarnings) {
    RenameRule escaping = rule(RenameRuleType::Template, {}, u"{name}"_s);
    // Leads out of the target folder through "..", which counts as an error and not as a warning.
    escaping.destinationTemplate = u"../../elsewhere"_s;
    // Both alternatives can start at the same "a", and the star repeats that choice, which is what
    // the warning is about.
    const RenameRule risky = rule(RenameRuleType::Rearrange, u"(ab|a)*"_s, u"{1}"_s);
    // The open group makes the expression invalid, so this rule can't run at all.
    const RenameRule unusable = rule(RenameRuleType::RegexReplace, u"(unclosed"_s, u"x"_s);
    const ProfileImportResult result =
        import(textOf(documentOf({userProfile(u"Escape"_s, {escaping}), userProfile(u"Risky"_s, {risky}),
                                  userProfile(u"Broken"_s, {unusable})})));

    EXPECT_EQ(result.imported, 2);
    EXPECT_EQ(result.rejected, 1);
    EXPECT_EQ(storedNames(), (QStringList{u"Risky"_s, u"Broken"_s}));
    // Rules are numbered from 1 in the messages, so the first rule of the list appears as #1.
    EXPECT_EQ(result.errors, QStringList{u"[ERROR] \"Escape\" rule #1 (destinationTemplate): destination template "
                                         u"contains parent traversal (..)"_s});
    // Warnings follow the order of the profiles in the document. The text about the disabled rule
    // names only the profile, without a rule number or field.
    EXPECT_EQ(result.warnings,
              (QStringList{u"[WARN] \"Risky\" rule #1 (pattern): Warning: overlapping alternatives with quantifier "
                           u"can cause exponential matching"_s,
                           u"Profile \"Broken\": a rule had an invalid regex pattern and was disabled"_s}));
}

// A refusal concerns the document as a whole: no profile is stored, and the same message appears
// both as the refusal and as the only error.
TEST_F(ProfileExchange, ARefusedDocumentStoresNothing) {
    Json newer = documentOf({userProfile(u"Later"_s, {})});
    // The version is raised on the profile inside the list, not on the document around it. One
    // profile that is too new is enough to refuse everything.
    newer["profiles"][0]["version"] = 3;
    // Lifts the profile out of its surrounding document, to stand as a file of its own.
    Json single = documentOf({userProfile(u"Alone"_s, {})})["profiles"][0];
    single.erase("version");
    // Copied after the version was removed, so the two lone documents differ in nothing but the
    // version added here.
    Json singleNewer = single;
    singleNewer["version"] = 2;

    const QString newerText =
        u"This file was made by a newer version of Velmora. Update the app, then import it again."_s;
    // The last case has a version but a foreign schema, so it gets the message about the kind of
    // file, not the one about updating.
    for (const auto& [text, message] :
         std::vector<std::pair<QString, QString>>{{textOf(newer), newerText},
                                                  {textOf(singleNewer), newerText},
                                                  {textOf(Json{{"schema", "vlx-pipeline"}, {"version", 1}}),
                                                   u"This file is not a Velmora rename profile export."_s}}) {
        SCOPED_TRACE(message.toStdString());
        const ProfileImportResult result = import(text);
        EXPECT_EQ(result.refusal, message);
        EXPECT_EQ(result.errors, QStringList{message});
        EXPECT_EQ(result.imported, 0);
    }
    // Checked before the import below, which does store a row.
    EXPECT_TRUE(stored().empty());

    // A lone profile document without a version is read as the first version.
    EXPECT_EQ(import(textOf(single)).imported, 1);
    EXPECT_EQ(storedNames(), QStringList{u"Alone"_s});
}

TEST_F(ProfileExchange, ExportsReadBackIntoAnotherLibraryAsTheyWere) {
    // Fills the library with ready-made profiles only, so that the next export shows they don't
    // count as the user's.
    ASSERT_TRUE(database->run([&](DbSession& session) { return seedReadyMadeRenameProfiles(session, now); }));
    EXPECT_EQ(database->run([&](DbSession& session) { return exportUserProfilesJson(session, now); }).value(),
              std::nullopt);
    // An unknown id isn't a database error: the call succeeds and holds an empty optional, as it
    // does when there is nothing to export.
    EXPECT_EQ(database->run([&](DbSession& session) { return exportRenameProfileJson(session, 9999, now); }).value(),
              std::nullopt);

    const RenameRule counter = rule(RenameRuleType::Counter, {}, u"{name} {counter:3}"_s);
    const RenameRule spaces = rule(RenameRuleType::RegexReplace, u"\\s+"_s, u"_"_s);
    const qint64 mine = store(userProfile(u"Mine"_s, {counter, spaces}, u"Numbered"_s));
    store(userProfile(u"Other"_s, {}));
    const auto one = database->run([&](DbSession& session) { return exportRenameProfileJson(session, mine, now); });
    const auto all = database->run([&](DbSession& session) { return exportUserProfilesJson(session, now); });
    // Each result is an optional inside a result, and both layers must hold a value before the
    // double dereference below.
    ASSERT_TRUE(one && *one && all && *all);

    // A second, empty library, so the first import meets no clash. The fixture doesn't know about
    // it, which is why it is closed by hand at the end.
    QTemporaryDir otherDir;
    auto other = test::openTestDatabase(otherDir.path());
    const auto imported =
        other->run([&](DbSession& session) { return importRenameProfiles(session, **one, now); }).value();
    EXPECT_EQ(imported.imported, 1);
    // The full export contains "Mine" again, now next to the copy from the single export, so this
    // import has a clash to resolve.
    const auto allImported =
        other->run([&](DbSession& session) { return importRenameProfiles(session, **all, now); }).value();
    EXPECT_EQ(allImported.imported, 2);  // the 21 ready-made ones are left out
    const auto rows = other->run([](DbSession& session) { return allRenameProfiles(session); }).value();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].name, u"Mine"_s);
    EXPECT_EQ(rows[0].description, u"Numbered"_s);
    EXPECT_EQ(renameProfileExtensions(rows[0]), QStringList{u".mkv"_s});
    EXPECT_EQ(parseRenameRules(rows[0].rulesJson), (QList<RenameRule>{counter, spaces}));
    // Importing the same profile twice adds a second row with a marked name; it neither updates
    // the first row nor is skipped.
    EXPECT_EQ(rows[1].name, u"Mine (imported)"_s);
    EXPECT_EQ(rows[2].name, u"Other"_s);
    (void)closeLibraryDatabase(other);
}

TEST_F(ProfileExchange, SavingStampsTimesAndNeverRecreatesADeletedProfile) {
    const qint64 id = store(userProfile(u"Tidy"_s, {}));
    // Read back from the library to get an object with its id and times set, as store() works on
    // its own copy.
    RenameProfile profile = stored().front();
    EXPECT_EQ(profile.createdAt, now);
    EXPECT_EQ(profile.updatedAt, now);

    profile.name = u"Tidier"_s;
    const QDateTime later = now.addSecs(60);
    // A profile that has an id updates its row and returns the same id. Only the update time
    // moves, here by 60 seconds.
    EXPECT_EQ(database->run([&](DbSession& session) { return storeRenameProfile(session, profile, later); }), id);
    EXPECT_EQ(stored().front().createdAt, now);
    EXPECT_EQ(stored().front().updatedAt, later);

    ASSERT_EQ(database->run([&](DbSession& session) { return deleteRenameProfile(session, id); }), 1);
    // The profile still has its old id but the row is gone, so saving fails instead of inserting a
    // new row.
    EXPECT_FALSE(database->run([&](DbSession& session) { return storeRenameProfile(session, profile, later); }));
    EXPECT_TRUE(stored().empty());

    // Works on the object alone, so the deleted row doesn't matter. The id of 0 lets the copy be
    // stored as a new profile.
    const RenameProfile copy = renameProfileCopy(profile);
    EXPECT_EQ(copy.name, u"Tidier (copy)"_s);
    EXPECT_EQ(copy.id, 0);
    EXPECT_EQ(copy.rulesJson, profile.rulesJson);
}

// Both functions allow the same characters, namely plain letters, digits, spaces, dots, hyphens
// and underscores in these cases. One drops the rest and the other puts an underscore for each, so
// "My: Profile?" becomes "My Profile" or "My_ Profile_".
TEST(ProfileFileNames, NamesKeepOnlyPlainFileNameCharacters) {
    struct Case {
        QString name;
        QString dialogName;
        QString suggested;
    };
    const Case cases[] = {
        {u"My: Profile?"_s, u"My Profile.json"_s, u"My_ Profile_.json"_s},
        {u"a/b:Café-1.2_x"_s, u"abCaf-1.2_x.json"_s, u"a_b_Caf_-1.2_x.json"_s},
        {u"/:?"_s, u".json"_s, u"___.json"_s},
        {u"../../etc/passwd"_s, u"....etcpasswd.json"_s, u".._.._etc_passwd.json"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        EXPECT_EQ(defaultExportFileName(c.name), c.dialogName);
        EXPECT_EQ(suggestedProfileFileName(c.name), c.suggested);
    }
    // Hyphens stand in for the colons of the time, which Windows doesn't allow in file names, and
    // single digits are padded with a zero.
    EXPECT_EQ(userProfilesFileName(QDateTime(QDate(2026, 12, 17), QTime(9, 5, 7))),
              u"vlx-profiles-2026-12-17T09-05-07.json"_s);

    // Trims the typed name and adds ".json" unless it already ends that way in any case. Path
    // separators are removed, so "../../home/x" becomes the single name "....homex.json".
    EXPECT_EQ(cleanedExportFileName(u"  my-profile.json "_s), u"my-profile.json"_s);
    EXPECT_EQ(cleanedExportFileName(u"Notes.JSON"_s), u"Notes.JSON"_s);
    EXPECT_EQ(cleanedExportFileName(u"../../home/x"_s), u"....homex.json"_s);
    // A blank entry gives an empty string rather than a bare ".json", so a caller can tell that no
    // name was typed.
    EXPECT_EQ(cleanedExportFileName(u"   "_s), QString());
}

TEST(ProfileImportNotice, TellsWhatTheImportDid) {
    ProfileImportResult refused;
    refused.refusal = u"This file holds no rename profiles."_s;
    // Nothing imported, rejected or refused: the file was readable but held no profiles, which is
    // shown as a refusal with its own text.
    ProfileImportResult empty;
    ProfileImportResult one;
    one.imported = 1;
    ProfileImportResult some;
    some.imported = 2;
    some.rejected = 1;
    some.errors << u"[ERROR] a"_s;
    some.warnings << u"[WARN] b"_s;
    // With 12 messages, the first eight are listed and the last line counts the other four.
    // Rejected profiles make this a warning even though none was imported.
    ProfileImportResult many;
    many.imported = 0;
    many.rejected = 12;
    for (int i = 0; i < 12; ++i) many.errors << u"[ERROR] %1"_s.arg(i);

    using Severity = ProfileImportNotice::Severity;
    // The title uses the singular for one profile and mentions rejected ones only if there are
    // some. Errors are listed ahead of warnings.
    const std::vector<std::pair<ProfileImportResult, ProfileImportNotice>> cases = {
        {refused, {Severity::Refused, u"Nothing was imported"_s, u"This file holds no rename profiles."_s, {}}},
        {empty, {Severity::Refused, u"Nothing was imported"_s, u"No rename profiles were found in that file."_s, {}}},
        {one, {Severity::Success, u"Imported 1 profile"_s, std::nullopt, {}}},
        {some, {Severity::Warning, u"Imported 2 profiles (1 rejected — see warnings)"_s, u"[ERROR] a\n[WARN] b"_s, {}}},
        {many,
         {Severity::Warning,
          u"Imported 0 profiles (12 rejected — see warnings)"_s,
          u"[ERROR] 0\n[ERROR] 1\n[ERROR] 2\n[ERROR] 3\n[ERROR] 4\n[ERROR] 5\n[ERROR] 6\n[ERROR] 7\n… and 4 more"_s,
          {}}},
    };
    for (const auto& [result, expected] : cases) {
        SCOPED_TRACE(expected.title.toStdString());
        const ProfileImportNotice notice = importOutcomeNotice(result);
        EXPECT_EQ(notice.severity, expected.severity);
        EXPECT_EQ(notice.title, expected.title);
        EXPECT_EQ(notice.text, expected.text);
    }
    // The reason is kept in its own field while the text stays general advice, so the message
    // shown doesn't depend on the wording of the error.
    const ProfileImportNotice failed = importFailureNotice(u"Permission denied"_s);
    EXPECT_EQ(failed.severity, Severity::Failed);
    EXPECT_EQ(failed.title, u"Could not import the profiles"_s);
    EXPECT_EQ(failed.text, u"Check that the file can be opened, then try again."_s);
    EXPECT_EQ(failed.error, u"Permission denied"_s);
}

// The count comes from decoding the stored rules, with the singular for one. The description
// follows after a dot, and the dot is left out when there is no description.
TEST(ProfileRowText, CountsTheRulesThatDecode) {
    const RenameRule counter = rule(RenameRuleType::Counter, {}, u"{name}"_s);
    RenameProfile undecodable = userProfile(u"Broken"_s, {}, u"Old"_s);
    // Text that isn't a JSON list counts as zero rules, and the row still shows its description.
    undecodable.rulesJson = u"{not a list"_s;
    const std::vector<std::pair<RenameProfile, QString>> cases = {
        {userProfile(u"One"_s, {counter}), u"1 rule"_s},
        {userProfile(u"Three"_s, {counter, counter, counter}, u"Scene"_s), u"3 rules · Scene"_s},
        {userProfile(u"None"_s, {}), u"0 rules"_s},
        {undecodable, u"0 rules · Old"_s},
    };
    for (const auto& [profile, summary] : cases) EXPECT_EQ(profileRuleSummary(profile), summary);
}

}  // namespace
}  // namespace vlx
