/*
 * Builds the Security page from the safety services and appends an audit log section to its
 * screens. One PIN gate serves both the page and that section; their callbacks share it, so it
 * lives as long as any of them. The audit log is fetched through a function when needed, because
 * it depends on the database being there.
 */
#include "app/shell/ui/security_screens.h"

#include "app/safety/lock/biometric_service.h"
#include "app/safety/ui/audit_log_section.h"
#include "app/safety/ui/protected_action_gate.h"
#include "app/safety/ui/security_page_section.h"
#include "app/shell/app_providers.h"
#include "app/shell/coach_tip_controller.h"
#include "app/shell/shell_context.h"
#include "app/shell/ui/background_runner.h"

#include <QVBoxLayout>

namespace vlx {

QWidget* makeSecurityPrivacyPage(ShellContext& shell) {
    AppProviders& providers = shell.providers();
    // Checks the handle at every call, so callers get null while there is no database and must
    // test for it.
    const auto openAuditLog = [&providers]() -> AuditLog* {
        return providers.db().databaseHandle() ? &providers.db().auditLog() : nullptr;
    };
    const auto gate = std::make_shared<ProtectedActionGate>(
        providers.safety().pinService(), providers.safety().unlockSession(), providers.core().secrets());
    SecurityPageServices services{
        .settings = &providers.core().settings(),
        .secrets = providers.core().secrets(),
        .pins = &providers.safety().pinService(),
        .session = &providers.safety().unlockSession(),
        .biometric = std::make_shared<BiometricService>(providers.core().settings()),
        .telemetry = &providers.safety().telemetry(),
        .reauthenticate = [gate](
                              QWidget* context,
                              const std::optional<QString>& reason) { return gate->reauthenticate(context, reason); },
        .auditLog = openAuditLog,
        .runInBackground = backgroundRunner(providers),
        .pinSetUp = [&shell] { shell.coachTipController().recordCoachMilestone(CoachMilestone::PinSetup); },
    };
    // The audit log's section is the last block of every Security page opened.
    const auto addAuditSection = [openAuditLog, gate](SecuritySettingsScreen& screen) {
        // Built anew for each screen. `proceed` is called whether or not the PIN was confirmed,
        // with the gate's answer as its argument, so the action must look at the flag: false means
        // do not go ahead.
        AuditLogSectionServices audit{
            .openAuditLog = openAuditLog,
            .confirmWithPin =
                [gate](QWidget* context, const QString& action, const QString& outcome,
                       std::function<void(bool)> proceed) { proceed(gate->confirmWithPin(context, action, outcome)); },
        };
        screen.tailLayout()->addWidget(new AuditLogSection(std::move(audit)));
    };
    // The function goes along uncalled; the section applies it to the screens it opens.
    return new SecurityPrivacySection(std::move(services), addAuditSection);
}

}  // namespace vlx
