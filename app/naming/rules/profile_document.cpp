/*
 * Writes rename profiles as JSON documents and reads them back. A document holds one profile, and
 * an export wraps a list of such documents; both carry a schema text and a version.
 * importRenameProfilesFile checks size, schema and version before it reads any content, then hands
 * each profile to renameProfileFromDocument. Extensions and rules pass through
 * setProfileExtensions and setProfileRules, which turn them into the JSON texts a profile stores.
 */
#include "app/naming/rules/profile_document.h"

#include "app/core/count_text.h"
#include "app/core/json.h"
#include "app/core/text_sanitizer.h"
#include "app/core/untrusted_json.h"
#include "app/naming/document_json.h"
#include "app/naming/rules/rule_json.h"

#include <nlohmann/json.hpp>

namespace vlx {

namespace {

const QString kTooLarge = QStringLiteral("This file is too large to be a rename profile export.");
const QString kNotAnExport = QStringLiteral("This file is not a Velmora rename profile export.");
const QString kNewerVersion =
    QStringLiteral("This file was made by a newer version of Velmora. Update the app, then import it again.");
const QString kProfileUnreadable = QStringLiteral("The profile in this file could not be read.");
const QString kNoProfiles = QStringLiteral("This file holds no rename profiles.");
const QString kNoneReadable = QStringLiteral("None of the profiles in this file could be read.");

std::string exportedAt(const QDateTime& now) {
    // Converted to UTC, so the text does not depend on the time zone of the exporting machine.
    return utf8(isoDateTimeText(now.toUTC()));
}

bool hasTextMember(const Json& object, const char* key, const char* expected) {
    // A missing member and one of another type both count as no match, so callers need no type
    // check of their own.
    const Json* value = memberOf(object, key);
    return value && value->is_string() && value->get<std::string>() == expected;
}

// The whole number of a member, or nothing when it is not one.
std::optional<qint64> wholeMember(const Json& object, const char* key) {
    const Json* value = memberOf(object, key);
    if (!value || !value->is_number_integer()) return std::nullopt;
    // Above the signed range the conversion could turn negative. Capping at INT64_MAX makes a huge
    // version read as newer (above 1) and not as invalid (below 1).
    if (value->is_number_unsigned() && value->get<std::uint64_t>() > std::uint64_t(INT64_MAX)) return INT64_MAX;
    return value->get<std::int64_t>();
}

// A null version counts as absent, and both readers below accept a document without a version.
bool hasVersion(const Json& object) {
    const Json* value = memberOf(object, "version");
    return value && !value->is_null();
}

// The extension list of a document: its first 100 entries cleaned, then only
// the valid ones; "*" when nothing is left.
QStringList documentExtensions(const Json& document) {
    QStringList entries;
    if (const Json* list = memberOf(document, "extensions"); list && list->is_array()) {
        int looked = 0;
        for (const Json& entry : *list) {
            // Counts entries looked at, not entries kept, so a long run of invalid ones is cut off
            // as well.
            if (looked++ == kProfileExtensionEntryLimit) break;
            const QString cleaned = stripInvisibleCharacters(jsonValueText(entry), kExtensionEntryLimit);
            if (!cleaned.isEmpty() && isValidExtensionFilter(cleaned)) entries << cleaned;
        }
    }
    return entries.isEmpty() ? QStringList{QStringLiteral("*")} : entries;
}

}  // namespace

// Accepts "*" or a text that starts with a dot and holds no slash, backslash, colon or null
// character: ".tar.gz" passes, "mkv" and ".a/b" do not.
bool isValidExtensionFilter(const QString& entry) {
    if (entry == u"*") return true;
    if (!entry.startsWith(u'.')) return false;
    for (const QChar c : entry) {
        if (c == u'/' || c == u'\\' || c == u':' || c == QChar(0)) return false;
    }
    return true;
}

// Stores the entries as given, without validating them; for imported documents documentExtensions
// has done that beforehand.
void setProfileExtensions(RenameProfile& profile, const QStringList& extensions) {
    Json list = Json::array();
    for (const QString& extension : extensions) list.push_back(utf8(extension));
    profile.extensionFilters = QString::fromStdString(list.dump());
}

void setProfileRules(RenameProfile& profile, const QList<RenameRule>& rules) {
    profile.rulesJson = encodeRenameRules(rules);
}

Json renameProfileDocument(const RenameProfile& profile, const QDateTime& now) {
    Json document = Json::object();
    document["schema"] = kProfileDocumentSchema;
    // Has to agree with the version checks on import, which accept 1 or no version at all.
    document["version"] = 1;
    document["name"] = utf8(profile.name);
    document["description"] = utf8(profile.description);
    Json extensions = Json::array();
    for (const QString& extension : renameProfileExtensions(profile)) extensions.push_back(utf8(extension));
    document["extensions"] = std::move(extensions);
    document["autoApply"] = profile.autoApply;
    Json rules = Json::array();
    // Rules are decoded and encoded again instead of copying the stored text, so only what
    // parseRenameRules yields reaches the document.
    for (const RenameRule& rule : parseRenameRules(profile.rulesJson)) rules.push_back(renameRuleToJson(rule));
    document["rules"] = std::move(rules);
    document["exportedAt"] = exportedAt(now);
    return document;
}

QString renameProfilesExport(const std::vector<RenameProfile>& profiles, const QDateTime& now) {
    Json document = Json::object();
    document["schema"] = kProfilesExportSchema;
    document["version"] = 1;
    Json list = Json::array();
    // Each entry is a complete document with its own schema and version, which lets import read it
    // with the same function as a single profile.
    for (const RenameProfile& profile : profiles) list.push_back(renameProfileDocument(profile, now));
    document["profiles"] = std::move(list);
    document["exportedAt"] = exportedAt(now);
    return QString::fromStdString(document.dump(2));
}

// Answers in three ways. An empty optional means the entry is not a profile that can be read here,
// and a list import skips it. An error means that a recognised profile has a rule that fails to
// parse, and it ends the whole import. Otherwise the profile is returned, not yet stored.
Result<std::optional<RenameProfile>> renameProfileFromDocument(const Json& document,
                                                                              const QDateTime& now) {
    if (!hasTextMember(document, "schema", kProfileDocumentSchema)) return std::nullopt;
    // An empty optional is unequal to 1, so a version given as text, such as "1", is refused here
    // too.
    if (hasVersion(document) && wholeMember(document, "version") != 1) return std::nullopt;
    const Json* name = memberOf(document, "name");
    if (!name || !name->is_string()) return std::nullopt;
    RenameProfile profile;
    profile.name = stripInvisibleCharacters(jsonValueText(*name), kProfileNameLimit);
    // Tested after cleaning, so a name made up only of characters that the cleaning removes is
    // refused as well.
    if (profile.name.isEmpty()) return std::nullopt;
    if (const Json* description = memberOf(document, "description"); description && description->is_string())
        profile.description = stripInvisibleCharacters(jsonValueText(*description), kProfileDescriptionLimit);
    const Json* ruleList = memberOf(document, "rules");
    // The list must be present but may be empty: a profile without rules is accepted.
    if (!ruleList || !ruleList->is_array()) return std::nullopt;
    QList<RenameRule> rules;
    int looked = 0;
    for (const Json& entry : *ruleList) {
        // Entries past the limit are dropped without an error.
        if (looked++ == kProfileRuleEntryLimit) break;
        // Skipped entries still count towards `looked`, so the error below names the place in the
        // file: for a number followed by a broken rule it says "Rule #2".
        if (!entry.is_object()) continue;
        auto rule = parseRenameRule(entry);
        if (!rule) {
            return tl::make_unexpected(QStringLiteral("Rule #%1 of the profile \"%2\" could not be read: %3.")
                                           .arg(looked)
                                           .arg(profile.name, rule.error()));
        }
        rules.append(std::move(*rule));
    }
    setProfileExtensions(profile, documentExtensions(document));
    const Json* autoApply = memberOf(document, "autoApply");
    // Only a literal true counts; a text or a number reads as false.
    profile.autoApply = autoApply && autoApply->is_boolean() && autoApply->get<bool>();
    setProfileRules(profile, rules);
    profile.id = 0;
    profile.isBuiltIn = false;
    // Both times come from the caller; the document's exportedAt is not read.
    profile.createdAt = now;
    profile.updatedAt = now;
    return profile;
}

Result<std::vector<RenameProfile>> importRenameProfilesFile(const QString& text, const QDateTime& now) {
    // Tested before parsing, so an oversized text costs no parse. The size counts UTF-16 units,
    // not bytes.
    if (text.size() > kMaxProfileImportLength) return tl::make_unexpected(kTooLarge);
    const Json document = parseUntrustedJson<Json>(text.toUtf8());
    if (!document.is_object()) return tl::make_unexpected(kNotAnExport);
    const bool single = hasTextMember(document, "schema", kProfileDocumentSchema);
    if (!single && !hasTextMember(document, "schema", kProfilesExportSchema)) return tl::make_unexpected(kNotAnExport);
    if (hasVersion(document)) {
        const auto version = wholeMember(document, "version");
        // Version 0 or a text such as "2" makes the file no export, while the number 2 makes it a
        // newer one.
        if (!version || *version < 1) return tl::make_unexpected(kNotAnExport);
        if (*version > 1) return tl::make_unexpected(kNewerVersion);
    }

    std::vector<RenameProfile> profiles;
    if (single) {
        auto profile = renameProfileFromDocument(document, now);
        if (!profile) return tl::make_unexpected(profile.error());
        // The value is an optional inside a Result: the line above rules out an error, this one an
        // empty optional, and only then is the double dereference below allowed.
        if (!*profile) return tl::make_unexpected(kProfileUnreadable);
        profiles.push_back(std::move(**profile));
    } else {
        const Json* list = memberOf(document, "profiles");
        if (!list || !list->is_array()) return tl::make_unexpected(kNotAnExport);
        if (list->size() > std::size_t(kMaxImportedProfiles)) {
            return tl::make_unexpected(
                QStringLiteral("This file holds %1 profiles. Up to %2 can be imported at once, so nothing was "
                               "imported. Split the file and import each part.")
                    .arg(groupDigits(qint64(list->size())), groupDigits(kMaxImportedProfiles)));
        }
        // A pass of its own, so that a newer entry anywhere in the list gives the message about
        // updating before a broken rule in an earlier entry can end the import with another one.
        // Entries without a whole-number version count as 1 here and are judged by
        // renameProfileFromDocument.
        for (const Json& entry : *list) {
            if (wholeMember(entry, "version").value_or(1) > 1) return tl::make_unexpected(kNewerVersion);
        }
        for (const Json& entry : *list) {
            auto profile = renameProfileFromDocument(entry, now);
            // One broken rule discards the profiles gathered so far, so the caller gets no partial
            // list; an unreadable entry is merely left out.
            if (!profile) return tl::make_unexpected(profile.error());
            if (*profile) profiles.push_back(std::move(**profile));
        }
        // Tells a list that was empty from one whose entries were all skipped.
        if (profiles.empty()) return tl::make_unexpected(list->empty() ? kNoProfiles : kNoneReadable);
    }
    // Overrides the autoApply read from the document, so no imported profile arrives with it
    // switched on.
    for (RenameProfile& profile : profiles) profile.autoApply = false;
    return profiles;
}

}  // namespace vlx
