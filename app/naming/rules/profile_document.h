#pragma once

#include "app/db/tables/rename_profiles.h"
#include "app/naming/rules/rename_rule.h"

#include <nlohmann/json_fwd.hpp>
#include "app/base/result.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace vlx {

// The exchange documents of rename profiles: "vlx-rename-profile" (one
// profile) and "vlx-rename-profiles" (a list of them), both version 1.

inline constexpr auto kProfileDocumentSchema = "vlx-rename-profile";
inline constexpr auto kProfilesExportSchema = "vlx-rename-profiles";
// An import file longer than this (in UTF-16 units) is refused unread.
inline constexpr qsizetype kMaxProfileImportLength = 524288;
inline constexpr int kMaxImportedProfiles = 100;
// What a profile document may bring in: the name and description are cut
// (in characters), and only the first rules and extensions are looked at.
inline constexpr int kProfileNameLimit = 256;
inline constexpr int kProfileDescriptionLimit = 1024;
inline constexpr int kProfileRuleEntryLimit = 50;
inline constexpr int kProfileExtensionEntryLimit = 100;
inline constexpr int kExtensionEntryLimit = 20;

// "*" for every extension, or an entry that starts with "." and holds none
// of "/", "\", ":" and NUL. Letter case is left as it is.
bool isValidExtensionFilter(const QString& entry);

// Store the decoded views of a profile: the JSON list of the extensions and
// `encodeRenameRules` of the rules.
void setProfileExtensions(RenameProfile& profile, const QStringList& extensions);
void setProfileRules(RenameProfile& profile, const QList<RenameRule>& rules);

// The document "vlx-rename-profile" of one profile: schema, version, name,
// description, the decoded extensions, autoApply, the rule objects of its
// readable rules and "exportedAt" (`now` in UTC, ISO-8601).
nlohmann::ordered_json renameProfileDocument(const RenameProfile& profile, const QDateTime& now);

// The text of the document "vlx-rename-profiles" (two-space indentation)
// holding the documents of the profiles in the order given.
QString renameProfilesExport(const std::vector<RenameProfile>& profiles, const QDateTime& now);

// Reads one profile document into a new, unsaved profile (id 0, not
// built-in, created and updated at `now`). Nothing when the schema or version
// is wrong, the name is missing or blank, or "rules" is not a list; a
// sentence when a rule among the first 50 holds a true-or-false or
// whole-number key of another kind, which fails the import that asked.
Result<std::optional<RenameProfile>> renameProfileFromDocument(const nlohmann::ordered_json& document,
                                                                              const QDateTime& now);

// The profiles of an import file's text, or the sentence that refuses the
// whole file. Either document is accepted. Imported profiles always arrive
// with auto-apply off: rules from elsewhere never run on files before the
// user has looked at them and switched it on.
Result<std::vector<RenameProfile>> importRenameProfilesFile(const QString& text, const QDateTime& now);

}  // namespace vlx
