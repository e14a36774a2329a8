/*
 * Takes rename profiles through JSON text and back: an export wraps one document per profile in a
 * list document, and an import accepts such a list or a single document. The tests build a small
 * valid document and change one part of it to see that part cleaned, replaced by a default,
 * skipped or refused. An entry that is not a profile is skipped on import, whereas a rule that
 * cannot be read, or an entry with a newer version, stops the whole import.
 */
#include "app/core/json.h"
#include "app/naming/rules/profile_document.h"
#include "app/naming/rules/rule_json.h"

#include <nlohmann/json.hpp>

#include <QTimeZone>

#include <gtest/gtest.h>

namespace {

using vlx::RenameProfile;
using vlx::RenameRule;
using vlx::RenameRuleType;
using vlx::Json;

// Fixed in UTC because the exported text is compared character by character.
const QDateTime kExportedAt(QDate(2026, 8, 4), QTime(18, 30, 12), QTimeZone::utc());

RenameRule counterRule() {
    RenameRule rule;
    rule.type = RenameRuleType::Counter;
    rule.replacement = QStringLiteral("{name} {counter:2}");
    return rule;
}

// The id and autoApply are deliberately not at the values an import gives, 0 and false, so that a
// test can see them being reset. Extensions and rules go through setters because the profile holds
// them as JSON text.
RenameProfile tidyProfile() {
    RenameProfile profile;
    profile.id = 7;
    profile.name = QStringLiteral("Tidy");
    profile.description = QStringLiteral("Numbers photos");
    vlx::setProfileExtensions(profile, {QStringLiteral(".jpg"), QStringLiteral(".png")});
    vlx::setProfileRules(profile, {counterRule()});
    profile.autoApply = true;
    return profile;
}

// The smallest document that is accepted. The tests below overwrite or erase single keys, so a
// refusal can be traced to that one change.
Json profileDocument(const QString& name) {
    return {{"schema", "vlx-rename-profile"}, {"version", 1}, {"name", name.toStdString()}, {"rules", Json::array()}};
}

// Reading has three outcomes: a profile, nothing when the document is not a profile, and an error
// when a rule cannot be read. An error fails the test here and is then returned as nothing, so
// callers see only the first two.
std::optional<RenameProfile> fromDocument(const Json& document) {
    auto read = vlx::renameProfileFromDocument(document, kExportedAt);
    EXPECT_TRUE(read.has_value()) << document.dump();
    return read.value_or(std::nullopt);
}

QString fileOf(const Json& document) {
    return QString::fromStdString(document.dump());
}

TEST(ProfileDocument, ExportIsTheListDocumentWithTwoSpaceIndentation) {
    // An exact text comparison, so the order of the keys counts: they have to be written in the
    // order they were added, not sorted by name.
    const QString text = vlx::renameProfilesExport({tidyProfile()}, kExportedAt);
    EXPECT_EQ(text, QStringLiteral(R"({
  "schema": "vlx-rename-profiles",
  "version": 1,
  "profiles": [
    {
      "schema": "vlx-rename-profile",
      "version": 1,
      "name": "Tidy",
      "description": "Numbers photos",
      "extensions": [
        ".jpg",
        ".png"
      ],
      "autoApply": true,
      "rules": [
        {
          "type": "counter",
          "pattern": "",
          "replacement": "{name} {counter:2}",
          "scope": "filenameOnly",
          "enabled": true
        }
      ],
      "exportedAt": "2026-08-04T18:30:12.000Z"
    }
  ],
  "exportedAt": "2026-08-04T18:30:12.000Z"
})"));
    // The same moment given in local time must still be written in UTC. An empty list stays on one
    // line as [].
    EXPECT_EQ(vlx::renameProfilesExport({}, kExportedAt.toLocalTime()),
              QStringLiteral("{\n  \"schema\": \"vlx-rename-profiles\",\n  \"version\": 1,\n  \"profiles\": [],\n"
                             "  \"exportedAt\": \"2026-08-04T18:30:12.000Z\"\n}"));
}

TEST(ProfileDocument, ImportReadsEveryExportedProfileBackWithAutoApplyOff) {
    RenameProfile second = tidyProfile();
    second.name = QStringLiteral("Second");
    second.extensionFilters = QStringLiteral("not json");  // counts as "*"
    const auto imported = vlx::importRenameProfilesFile(vlx::renameProfilesExport({tidyProfile(), second}, kExportedAt), kExportedAt);
    ASSERT_TRUE(imported.has_value()) << imported.error().toStdString();
    ASSERT_EQ(imported->size(), 2u);
    const RenameProfile& first = imported->at(0);
    EXPECT_EQ(first.id, 0);
    EXPECT_EQ(first.name, QStringLiteral("Tidy"));
    EXPECT_EQ(first.description, QStringLiteral("Numbers photos"));
    EXPECT_EQ(vlx::renameProfileExtensions(first), (QStringList{QStringLiteral(".jpg"), QStringLiteral(".png")}));
    EXPECT_EQ(vlx::parseRenameRules(first.rulesJson), (QList<RenameRule>{counterRule()}));
    EXPECT_FALSE(first.autoApply);
    EXPECT_FALSE(first.isBuiltIn);
    EXPECT_EQ(first.createdAt, kExportedAt);
    EXPECT_EQ(first.updatedAt, kExportedAt);
    EXPECT_EQ(imported->at(1).name, QStringLiteral("Second"));
    EXPECT_EQ(vlx::renameProfileExtensions(imported->at(1)), QStringList{QStringLiteral("*")});

    // The document reader keeps the flag; only the import switches it off.
    EXPECT_TRUE(fromDocument(vlx::renameProfileDocument(tidyProfile(), kExportedAt))->autoApply);
    const auto single = vlx::importRenameProfilesFile(fileOf(vlx::renameProfileDocument(tidyProfile(), kExportedAt)), kExportedAt);
    ASSERT_TRUE(single.has_value());
    ASSERT_EQ(single->size(), 1u);
    EXPECT_FALSE(single->front().autoApply);
}

TEST(ProfileDocument, ReadingOneDocumentRefusesWhatIsNotAProfile) {
    Json document = profileDocument(QStringLiteral("Tidy"));
    EXPECT_TRUE(fromDocument(document).has_value());
    // A missing version is accepted, while the cases below refuse one that is present but is not
    // the whole number 1.
    document.erase("version");
    EXPECT_TRUE(fromDocument(document).has_value());

    const std::vector<std::pair<const char*, Json>> refused = {
        {"version 2", {{"version", 2}}},
        {"version as text", {{"version", "1"}}},
        {"version 1.5", {{"version", 1.5}}},
        {"other schema", {{"schema", "vlx-rename-profiles"}}},
        {"spaces for a name", {{"name", "   \t"}}},
        {"invisible name", {{"name", "\u200B\u200E"}}},
        {"name not text", {{"name", 5}}},
        {"rules not a list", {{"rules", Json::object()}}},
    };
    for (const auto& [what, change] : refused) {
        SCOPED_TRACE(what);
        Json changed = profileDocument(QStringLiteral("Tidy"));
        changed.update(change);
        // Refusal here means nothing is returned, without an error. The two invisible characters
        // are dropped in cleaning, which leaves that name as empty as the one made of spaces.
        EXPECT_FALSE(fromDocument(changed).has_value());
    }
    Json noRules = profileDocument(QStringLiteral("Tidy"));
    noRules.erase("rules");
    EXPECT_FALSE(fromDocument(noRules).has_value());
}

TEST(ProfileDocument, NamesAndDescriptionsAreCleanedAndCut) {
    Json document = profileDocument(QStringLiteral("  ") + QString(300, u'n'));
    document["description"] = ("  a\u200Bb " + std::string(2000, 'd')).c_str();
    const auto profile = fromDocument(document);
    ASSERT_TRUE(profile.has_value());
    EXPECT_EQ(profile->name, QString(254, u'n'));  // cut to 256 characters, then trimmed
    // The invisible character goes first, then the text is cut to 1024 characters, then trimmed:
    // two spaces, "ab" and a space make 5, which leaves room for 1019 of the letter d.
    EXPECT_EQ(profile->description, QStringLiteral("ab ") + QString(1019, u'd'));

    // Optional fields of the wrong type fall back to their defaults instead of refusing the
    // document; the text "true" does not count as true.
    document["description"] = 12;
    document["autoApply"] = "true";
    EXPECT_EQ(fromDocument(document)->description, QString());
    EXPECT_FALSE(fromDocument(document)->autoApply);
}

TEST(ProfileDocument, ExtensionsKeepOnlyValidEntriesOrFallBackToEveryExtension) {
    // Entries are trimmed but keep their case. One without a leading dot is dropped, and if none
    // is left the profile applies to "*". The long entry is cut to 20 characters: the dot and the
    // 19 letters from a to s.
    const std::vector<std::pair<Json, QStringList>> cases = {
        {{".mkv", "mp4", "*.avi", "/x"}, {QStringLiteral(".mkv")}},
        {Json::array(), {QStringLiteral("*")}},
        {{"mp4"}, {QStringLiteral("*")}},
        {"*.mkv", {QStringLiteral("*")}},
        {{" .MKV ", "*", ".a:b", ".c\\d", "", "\u200B"}, {QStringLiteral(".MKV"), QStringLiteral("*")}},
        {{".abcdefghijklmnopqrstuvwxyz"}, {QStringLiteral(".abcdefghijklmnopqrs")}},
    };
    for (const auto& [extensions, expected] : cases) {
        SCOPED_TRACE(extensions.dump());
        Json document = profileDocument(QStringLiteral("Tidy"));
        document["extensions"] = extensions;
        EXPECT_EQ(vlx::renameProfileExtensions(*fromDocument(document)), expected);
    }
    // The limit of 100 counts entries looked at, not entries kept: ".late" comes 101st and is not
    // reached, so the list falls back to "*".
    Json many = Json::array();
    for (int i = 0; i < 100; ++i) many.push_back("mkv");
    many.push_back(".late");
    Json document = profileDocument(QStringLiteral("Tidy"));
    document["extensions"] = many;
    EXPECT_EQ(vlx::renameProfileExtensions(*fromDocument(document)), QStringList{QStringLiteral("*")});

    const std::pair<const char*, bool> entries[] = {{"*", true},      {".mkv", true}, {".MKV", true},  {"mkv", false},
                                                    {"*.mkv", false}, {"./x", false}, {".a:b", false}, {"", false}};
    for (const auto& [entry, valid] : entries)
        EXPECT_EQ(vlx::isValidExtensionFilter(QString::fromLatin1(entry)), valid) << entry;
    EXPECT_FALSE(vlx::isValidExtensionFilter(QStringLiteral(".a") + QChar(0)));
}

TEST(ProfileDocument, OnlyTheFirstFiftyRuleEntriesAreLookedAt) {
    Json document = profileDocument(QStringLiteral("Tidy"));
    Json rules = Json::array();
    for (int i = 0; i < 60; ++i) {
        RenameRule rule;
        rule.type = RenameRuleType::Insert;
        rule.replacement = QString::number(i);
        rules.push_back(i == 3 ? Json("not a rule") : vlx::renameRuleToJson(rule));
    }
    document["rules"] = rules;
    const QList<RenameRule> read = vlx::parseRenameRules(fromDocument(document)->rulesJson);
    // The text at index 3 is skipped but still uses up one of the fifty places: 50 - 1 = 49 rules,
    // ending with the one numbered 49.
    ASSERT_EQ(read.size(), 49);
    EXPECT_EQ(read[2].replacement, QStringLiteral("2"));
    EXPECT_EQ(read[3].replacement, QStringLiteral("4"));
    EXPECT_EQ(read.last().replacement, QStringLiteral("49"));

    rules[55] = Json{{"enabled", "yes"}};  // beyond the first fifty: never read
    document["rules"] = rules;
    EXPECT_EQ(vlx::parseRenameRules(fromDocument(document)->rulesJson).size(), 49);
    // Unlike an entry that is no object, a rule with a field of the wrong type fails the whole
    // document. The message counts places in the file from 1, including the skipped entry, so
    // index 10 is reported as #11.
    rules[10] = Json{{"enabled", "yes"}};
    document["rules"] = rules;
    const auto failed = vlx::renameProfileFromDocument(document, kExportedAt);
    ASSERT_FALSE(failed.has_value());
    EXPECT_EQ(failed.error(),
              QStringLiteral("Rule #11 of the profile \"Tidy\" could not be read: \"enabled\" is not true or false."));
}

TEST(ProfileDocument, ImportRefusesWholeFilesWithTheirSentence) {
    const QString notAnExport = QStringLiteral("This file is not a Velmora rename profile export.");
    const QString newer =
        QStringLiteral("This file was made by a newer version of Velmora. Update the app, then import it again.");
    const Json good = vlx::renameProfileDocument(tidyProfile(), kExportedAt);
    const auto list = [](Json profiles) {
        return Json{{"schema", "vlx-rename-profiles"}, {"version", 1}, {"profiles", std::move(profiles)}};
    };
    Json tooMany = Json::array();
    // More than 999, so that the message shows its thousands separator. Written without
    // indentation the list stays within the length limit, which leaves the count as the reason for
    // refusal.
    for (int i = 0; i < 1234; ++i) tooMany.push_back(good);
    Json newerEntry = good;
    newerEntry["version"] = 2;
    Json brokenRule = good;
    brokenRule["rules"] = Json::array({Json{{"position", 2.5}}});
    Json wrongVersion = list(Json::array({good}));
    wrongVersion["version"] = "1";

    // The first text is one character over 512 * 1024 and is refused for its length before its
    // content matters. Version 0 means the file is no export, and version 2 that it is newer. One
    // newer profile or one broken rule refuses the list even though a good profile stands before
    // it.
    const std::vector<std::pair<QString, QString>> cases = {
        {QString(524289, u' '), QStringLiteral("This file is too large to be a rename profile export.")},
        {QStringLiteral("{not json"), notAnExport},
        {QStringLiteral("[]"), notAnExport},
        {fileOf(Json{{"schema", "vlx-rename-recipe"}, {"version", 1}}), notAnExport},
        {fileOf(Json{{"schema", "vlx-rename-profiles"}, {"version", 1}}), notAnExport},
        {fileOf(list(Json::object())), notAnExport},
        {fileOf(wrongVersion), notAnExport},
        {fileOf(Json{{"schema", "vlx-rename-profiles"}, {"version", 0}, {"profiles", Json::array()}}), notAnExport},
        {fileOf(Json{{"schema", "vlx-rename-profiles"}, {"version", 2}, {"profiles", Json::array()}}), newer},
        {fileOf(list(Json::array({good, newerEntry}))), newer},
        {fileOf(Json{{"schema", "vlx-rename-profile"}, {"version", 1}, {"name", " "}}),
         QStringLiteral("The profile in this file could not be read.")},
        {fileOf(list(tooMany)),
         QStringLiteral("This file holds 1,234 profiles. Up to 100 can be imported at once, so nothing was imported. "
                        "Split the file and import each part.")},
        {fileOf(list(Json::array())), QStringLiteral("This file holds no rename profiles.")},
        {fileOf(list(Json::array({1, Json{{"schema", "other"}}}))),
         QStringLiteral("None of the profiles in this file could be read.")},
        {fileOf(list(Json::array({good, brokenRule}))),
         QStringLiteral("Rule #1 of the profile \"Tidy\" could not be read: \"position\" is not a whole number.")},
    };
    for (const auto& [text, message] : cases) {
        // Shortened because the longest of these texts has more than half a million characters.
        SCOPED_TRACE(text.left(120).toStdString());
        const auto imported = vlx::importRenameProfilesFile(text, kExportedAt);
        ASSERT_FALSE(imported.has_value());
        EXPECT_EQ(imported.error(), message);
    }

    Json hundred = Json::array();
    for (int i = 0; i < 100; ++i) hundred.push_back(i == 0 ? Json("skipped") : good);
    QString atTheLimit = fileOf(list(hundred));
    // Spaces after the JSON value are valid, so they bring the text to exactly the longest length
    // allowed. With 100 entries it meets both limits at once, and the unreadable first entry is
    // skipped, leaving 99.
    atTheLimit += QString(vlx::kMaxProfileImportLength - atTheLimit.size(), u' ');
    const auto imported = vlx::importRenameProfilesFile(atTheLimit, kExportedAt);
    ASSERT_TRUE(imported.has_value()) << imported.error().toStdString();
    EXPECT_EQ(imported->size(), 99u);
}

}  // namespace
