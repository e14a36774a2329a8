#include "app/backups/library/restored_entry_checks.h"

#include "app/catalog/scan/path_access_guard.h"
#include "app/core/json_text.h"
#include "app/db/tables/record_json.h"
#include "app/db/tables/rename_profiles.h"
#include "app/media/transcode/extra_transcode_arguments.h"
#include "app/naming/rules/rule_validation.h"

#include <string_view>

namespace vlx {

using Json = nlohmann::ordered_json;

Json withRestorableFolders(const Json& list, std::initializer_list<const char*> members, const char* what,
                           const LeaveOut& leaveOut) {
    Json kept = Json::array();
    for (const Json& entry : list) {
        std::optional<QString> refusal;
        QString refused;
        if (entry.is_object()) {
            for (const char* member : members) {
                const auto path = jsonTextMember(entry, member);
                if (!path && std::string_view(member) != members.begin()[0]) continue;
                refused = path.value_or(QString());
                if (const Result<void> checked = checkConfiguredFolder(refused); !checked) {
                    refusal = checked.error();
                    break;
                }
            }
        }
        if (refusal) {
            leaveOut(QStringLiteral("Restore: left out the %1 \"%2\": %3").arg(QLatin1String(what), refused, *refusal));
            continue;
        }
        kept.push_back(entry);
    }
    return kept;
}

Json withCheckedExtraArguments(const Json& profiles, const LeaveOut& leaveOut) {
    Json checkedProfiles = profiles;
    if (!checkedProfiles.is_array()) return checkedProfiles;
    for (Json& entry : checkedProfiles) {
        if (!entry.is_object()) continue;
        const ExportReader fields(entry, QStringLiteral("transcode profile"));
        const auto extra = fields.cleaned("extraArgs", 1024);
        if (!extra) continue;
        const ExtraTranscodeArguments checked = parseExtraTranscodeArguments(*extra);
        if (checked.refusals.isEmpty()) continue;
        leaveOut(QStringLiteral("Restore: left out extra FFmpeg arguments of the transcode profile \"%1\": %2")
                     .arg(fields.cleaned("name", 256).value_or(QString()), checked.refusals.join(QLatin1Char(' '))));
        entry["extraArgs"] =
            checked.accepted.isEmpty() ? Json(nullptr) : Json(checked.accepted.join(QLatin1Char(' ')).toStdString());
    }
    return checkedProfiles;
}

Json withCheckedRenameRules(const Json& profiles, const LeaveOut& leaveOut) {
    if (!profiles.is_array()) return profiles;
    Json kept = Json::array();
    for (const Json& entry : profiles) {
        const auto rules = jsonTextMember(entry, "rulesJson");
        const bool builtIn = entry.is_object() && entry.value("isBuiltIn", Json(false)) == Json(true);
        if (!rules || builtIn) {
            kept.push_back(entry);
            continue;
        }
        RenameProfile profile;
        profile.name = jsonTextMember(entry, "name").value_or(QString());
        profile.rulesJson = *rules;
        const ProfileValidationReport report = validateRenameProfile(profile);
        if (!report.hasErrors()) {
            kept.push_back(entry);
            continue;
        }
        QStringList errors;
        for (const RuleIssue& issue : report.issues) {
            if (issue.severity == RuleImportSeverity::Error) errors << formatRuleIssue(issue);
        }
        leaveOut(QStringLiteral("Restore: left out the rename profile \"%1\": %2")
                     .arg(profile.name, errors.join(QStringLiteral("; "))));
    }
    return kept;
}

}  // namespace vlx
