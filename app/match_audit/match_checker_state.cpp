/*
 * Turns a checker mode into its fixed word; any value besides `serverAudit` gives
 * "CheckerMode.vsLocal".
 */
#include "app/match_audit/match_checker_state.h"

namespace vlx::match_audit {

QString checkerModeText(CheckerMode mode) {
    return mode == CheckerMode::serverAudit ? QStringLiteral("CheckerMode.serverAudit")
                                            : QStringLiteral("CheckerMode.vsLocal");
}

}  // namespace vlx::match_audit
