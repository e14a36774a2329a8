/*
 * Builds a profile's summary line by decoding its stored rules on each call to count them, then
 * appending the description if there is one.
 */
#include "app/naming/profiles/profile_row_text.h"

#include "app/naming/rules/rule_json.h"

namespace vlx {

QString profileRuleSummary(const RenameProfile& profile) {
    const qsizetype rules = parseRenameRules(profile.rulesJson).size();
    QString summary = QStringLiteral("%1 rule%2").arg(rules).arg(rules == 1 ? QString() : QStringLiteral("s"));
    if (!profile.description.isEmpty()) summary += QStringLiteral(" · ") + profile.description;
    return summary;
}

}  // namespace vlx
