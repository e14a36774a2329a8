/*
 * Applies a kind's local naming options as a chain in which each step takes the name the previous
 * one returned. Rules are parsed from the profile's stored JSON on every call, and nothing is kept
 * between calls.
 */
#include "app/naming/engine/profile_naming.h"

#include "app/naming/engine/generated_name.h"
#include "app/naming/engine/rename_rule_engine.h"
#include "app/naming/rules/rule_json.h"

#include <algorithm>

namespace vlx {

QString applyRenameProfileRules(const RenameProfile& profile, const QString& fileName, qint64 counter,
                                const std::optional<QString>& filePath, const std::optional<QDateTime>& fileDate,
                                const ItemFacts& facts) {
    return applyRenameRules(parseRenameRules(profile.rulesJson), fileName, counter, filePath, fileDate, facts);
}

QString applyRenameProfile(const QString& fileName, const LocalNamingOptions& options, const ItemFacts& facts) {
    QString name = fileName;
    const QString append = options.appendText.trimmed();
    // The text goes in before the extension: "HD" turns "clip.mp4" into "clip HD.mp4". It is added
    // literally, without template expansion.
    if (!append.isEmpty())
        name = finishGeneratedName(fileNameStem(name) + u' ' + append + fileNameExtension(name), name);
    // finishGeneratedName gives back the name it was handed for an empty or
    // extension-only result, so such a profile leaves the name as it was.
    for (const RenameProfile& profile : options.profiles)
        name = applyRenameProfileRules(profile, name, 1, std::nullopt, std::nullopt, facts);
    return name;
}

// Stops at the first profile that needs facts; no profiles gives false. The append text is not
// examined, since it is never expanded.
bool localNamingReadsItemFacts(const LocalNamingOptions& options) {
    return std::any_of(options.profiles.begin(), options.profiles.end(), [](const RenameProfile& profile) {
        return rulesReadItemFacts(parseRenameRules(profile.rulesJson));
    });
}

}  // namespace vlx
