/*
 * Works out the picker's texts, permitted actions, selection and import notice from plain data.
 * The selection is kept as an id, so it survives a reload and is looked up in whichever list is
 * passed in. selectSaved() grants a grace that the next loaded list uses up; select(), or
 * forgetting the selected profile, cancels it.
 */
#include "app/naming/routines/profile_picker_rows.h"

#include "app/naming/rules/rule_json.h"

#include <algorithm>

namespace vlx {

QString pickerRuleCountText(const RenameProfile& profile) {
    const auto count = parseRenameRules(profile.rulesJson).size();
    // One rule gives "1 rule"; none gives "0 rules".
    QString text = QStringLiteral("%1 rule%2").arg(count).arg(count == 1 ? QString() : QStringLiteral("s"));
    if (profile.isBuiltIn) text += QStringLiteral(" · built-in");
    return text;
}

ProfileRowActions profileRowActions(const RenameProfile& profile) {
    ProfileRowActions actions;
    actions.edit = !profile.isBuiltIn;
    actions.remove = !profile.isBuiltIn;
    return actions;
}

const RenameProfile* ProfilePickerSelection::in(const std::vector<RenameProfile>& profiles) const {
    if (!id_) return nullptr;
    const auto found =
        std::find_if(profiles.begin(), profiles.end(), [this](const RenameProfile& p) { return p.id == *id_; });
    // The pointer leads into `profiles` and is valid only as long as that vector is neither
    // changed nor destroyed.
    return found == profiles.end() ? nullptr : &*found;
}

void ProfilePickerSelection::select(qint64 id) {
    id_ = id;
    awaitingList_ = false;
}

void ProfilePickerSelection::selectSaved(qint64 id) {
    id_ = id;
    awaitingList_ = true;
}

void ProfilePickerSelection::forget(qint64 deletedId) {
    // An empty selection equals no id, so nothing happens then.
    if (id_ == deletedId) {
        id_.reset();
        awaitingList_ = false;
    }
}

void ProfilePickerSelection::listLoaded(const std::vector<RenameProfile>& profiles) {
    if (!id_) return;
    // After selectSaved(7), a first list without 7 keeps the selection and a second one without 7
    // drops it. The grace is spent even when the first list does hold the profile.
    const bool grace = awaitingList_;
    awaitingList_ = false;
    if (!grace && in(profiles) == nullptr) id_.reset();
}

ProfileImportReport pickerImportReport(int imported, int rejected, const QStringList& errors) {
    ProfileImportReport report;
    if (errors.isEmpty()) {
        report.title = QStringLiteral("Profile imported");
        report.text = QStringLiteral("Imported %1 profile(s) successfully.").arg(imported);
        return report;
    }
    // Any error rules out the success notice, even when profiles came in: 2 imported and 1
    // rejected gives "Imported with warnings".
    report.success = false;
    if (imported == 0) {
        report.title = QStringLiteral("Import failed");
        report.text = QStringLiteral("No profiles were imported. Errors:");
    } else {
        report.title = QStringLiteral("Imported with warnings");
        report.text = QStringLiteral("Imported %1 profile(s). Skipped %2 due to errors:").arg(imported).arg(rejected);
    }
    for (const QString& error : errors) report.errorLines.append(QStringLiteral("• ") + error);
    return report;
}

}  // namespace vlx
