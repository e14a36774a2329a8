/*
 * Moves rename profiles between JSON text and the database, and prepares profiles for saving. An
 * import parses the text first, then storeImported validates and saves each profile inside one
 * transaction. Exports read the rows and hand them to renameProfilesExport. Database failures
 * travel as the DbResult error, while problems in the imported text are reported inside a
 * successful result.
 */
#include "app/naming/profiles/profile_exchange.h"

#include "app/naming/rules/profile_document.h"
#include "app/naming/rules/rule_json.h"
#include "app/naming/rules/rule_validation.h"

#include <QSet>

namespace vlx {
namespace {

// The rule reader empties a regex-replace pattern it cannot use; a rule left
// with only its replacement then does nothing, which the user should know.
bool hasDisabledRegexRule(const RenameProfile& profile) {
    for (const RenameRule& rule : parseRenameRules(profile.rulesJson)) {
        // A rule whose pattern and replacement are both empty is not counted, since nothing shows
        // that a pattern was dropped.
        if (rule.type == RenameRuleType::RegexReplace && rule.pattern.isEmpty() && !rule.replacement.isEmpty())
            return true;
    }
    return false;
}

DbResult<ProfileImportResult> storeImported(DbSession& session, std::vector<RenameProfile> profiles,
                                            const QDateTime& now) {
    auto existing = allRenameProfiles(session);
    if (!existing) return tl::make_unexpected(existing.error());
    QSet<QString> takenNames;
    // Names are compared in lower case, so an imported "Anime" clashes with a stored "anime" and
    // gets the suffix.
    for (const RenameProfile& profile : *existing) takenNames.insert(profile.name.toLower());

    ProfileImportResult result;
    for (RenameProfile& profile : profiles) {
        const ProfileValidationReport report = validateRenameProfile(profile);
        for (const RuleIssue& issue : report.issues) {
            (issue.severity == RuleImportSeverity::Error ? result.errors : result.warnings) << formatRuleIssue(issue);
        }
        // A rejected profile is counted and its issues are kept, but the remaining profiles are
        // still imported.
        if (report.hasErrors()) {
            ++result.rejected;
            continue;
        }
        if (hasDisabledRegexRule(profile)) {
            result.warnings << QStringLiteral("Profile \"%1\": a rule had an invalid regex pattern and was disabled")
                                   .arg(profile.name);
        }
        if (takenNames.contains(profile.name.toLower())) profile.name += QStringLiteral(" (imported)");
        // An id from the file says nothing about rows in this database, so it is cleared. The
        // profile also starts as a user profile with autoApply off, whatever the file said.
        profile.id = 0;
        profile.isBuiltIn = false;
        profile.autoApply = false;
        profile.createdAt = now;
        profile.updatedAt = now;
        auto saved = saveRenameProfile(session, profile);
        if (!saved) return tl::make_unexpected(saved.error());
        ++result.imported;
        // The move comes last because the name and the save above still need the profile.
        result.stored.push_back(std::move(profile));
    }
    return result;
}

}  // namespace

DbResult<ProfileImportResult> importRenameProfiles(DbSession& session, const QString& text, const QDateTime& now) {
    auto profiles = importRenameProfilesFile(text, now);
    if (!profiles) {
        // Unreadable text is returned as a value, not as a database error, so callers must look at
        // `refusal` as well.
        ProfileImportResult refused;
        refused.errors << profiles.error();
        refused.refusal = profiles.error();
        return refused;
    }
    return session.transaction([&] { return storeImported(session, std::move(*profiles), now); });
}

DbResult<std::optional<QString>> exportRenameProfileJson(DbSession& session, qint64 id, const QDateTime& now) {
    auto profile = renameProfileById(session, id);
    if (!profile) return tl::make_unexpected(profile.error());
    // A missing row gives an empty optional, which is distinct from both a database error and an
    // exported text.
    if (!*profile) return std::optional<QString>();
    return std::optional<QString>(renameProfilesExport({**profile}, now));
}

DbResult<std::optional<QString>> exportUserProfilesJson(DbSession& session, const QDateTime& now) {
    auto rows = allRenameProfiles(session);
    if (!rows) return tl::make_unexpected(rows.error());
    std::vector<RenameProfile> own;
    for (RenameProfile& profile : *rows) {
        if (!profile.isBuiltIn) own.push_back(std::move(profile));
    }
    // With no profiles of the user's own there is no text at all, not an export with an empty
    // list.
    if (own.empty()) return std::optional<QString>();
    return std::optional<QString>(renameProfilesExport(own, now));
}

DbResult<qint64> storeRenameProfile(DbSession& session, RenameProfile profile, const QDateTime& now) {
    profile.updatedAt = now;
    // Only a missing creation time is filled in, so saving an edited profile keeps its original
    // one.
    if (!profile.createdAt) profile.createdAt = now;
    auto saved = saveRenameProfile(session, profile);
    if (!saved) return tl::make_unexpected(saved.error());
    if (!saved->stored()) {
        return dbFailure(DbError::Kind::Failed,
                         QStringLiteral("The profile \"%1\" no longer exists.").arg(profile.name));
    }
    // Read from the local copy after the save, since the caller's own profile is not updated.
    return profile.id;
}

RenameProfile renameProfileCopy(const RenameProfile& profile) {
    RenameProfile copy = profile;
    copy.id = 0;
    copy.isBuiltIn = false;
    copy.name = profile.name + QStringLiteral(" (copy)");
    // With the times cleared, storeRenameProfile gives the copy its own creation time instead of
    // keeping the original's.
    copy.createdAt.reset();
    copy.updatedAt.reset();
    return copy;
}

}  // namespace vlx
