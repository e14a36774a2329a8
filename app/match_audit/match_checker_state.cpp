#include "app/match_audit/match_checker_state.h"

namespace vlx::match_audit {

QString checkerModeText(CheckerMode mode) {
    return mode == CheckerMode::serverAudit ? QStringLiteral("CheckerMode.serverAudit")
                                            : QStringLiteral("CheckerMode.vsLocal");
}

QString scanOutcomeText(const ScanOutcome& outcome) {
    QString text =
        u"ScanOutcome({issues: " + QString::number(outcome.issues) + u", cleared: " + QString::number(outcome.cleared);
    if (outcome.error) text += u", error: " + *outcome.error;
    return text + u"})";
}

}  // namespace vlx::match_audit
