#include "app/shell/ui/security_screens.h"

#include "app/safety/lock/biometric_service.h"
#include "app/safety/ui/security_page_section.h"
#include "app/shell/app_providers.h"
#include "app/shell/coach_tip_controller.h"
#include "app/shell/shell_context.h"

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
    services.auditLog = [&providers]() -> AuditLog* {
        return providers.databaseHandle() ? &providers.auditLog() : nullptr;
    };
    services.runInBackground = [&providers](std::function<void(std::stop_token)> work) {
        providers.runInBackground(std::move(work));
    };
    services.pinSetUp = [&shell] { shell.coachTipController().recordCoachMilestone(CoachMilestone::PinSetup); };
    return new SecurityPrivacySection(std::move(services));
}

}  // namespace vlx
