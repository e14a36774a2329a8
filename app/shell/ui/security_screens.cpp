#include "app/shell/ui/security_screens.h"

#include "app/safety/lock/biometric_service.h"
#include "app/safety/ui/audit_log_section.h"
#include "app/safety/ui/security_page_section.h"
#include "app/shell/app_providers.h"
#include "app/shell/coach_tip_controller.h"
#include "app/shell/shell_context.h"

#include <QVBoxLayout>

namespace vlx {

QWidget* makeSecurityPrivacyPage(ShellContext& shell) {
    AppProviders& providers = shell.providers();
    SecurityPageServices services;
    services.settings = &providers.settings();
    services.secrets = providers.secrets();
    services.pins = &providers.pinService();
    services.session = &providers.unlockSession();
    services.biometric = std::make_shared<BiometricService>(providers.settings());
    services.telemetry = &providers.telemetry();
    const auto openAuditLog = [&providers]() -> AuditLog* {
        return providers.databaseHandle() ? &providers.auditLog() : nullptr;
    };
    services.auditLog = openAuditLog;
    services.runInBackground = [&providers](std::function<void(std::stop_token)> work) {
        providers.runInBackground(std::move(work));
    };
    services.pinSetUp = [&shell] { shell.coachTipController().recordCoachMilestone(CoachMilestone::PinSetup); };
    // The audit log's section is the last block of every Security page opened.
    const auto addAuditSection = [openAuditLog](SecuritySettingsScreen& screen) {
        AuditLogSectionServices audit;
        audit.openAuditLog = openAuditLog;
        screen.tailLayout()->addWidget(new AuditLogSection(std::move(audit)));
    };
    return new SecurityPrivacySection(std::move(services), addAuditSection);
}

}  // namespace vlx
