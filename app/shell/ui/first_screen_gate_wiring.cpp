#include "app/shell/ui/first_screen_gate_wiring.h"

#include "app/backups/ui/factory_reset_flow.h"
#include "app/safety/lock/pin_service.h"
#include "app/safety/lock/unlock_flow.h"
#include "app/safety/lock/unlock_session.h"
#include "app/safety/ui/lock_screen.h"
#include "app/shell/app_providers.h"
#include "app/shell/ui/app_logo.h"
#include "app/shell/ui/background_runner.h"

#include <QDebug>
#include <QFutureInterface>

namespace vlx {

GateLock applicationGateLock(AppProviders& providers) {
    return GateLock{
        .checks = LockChecks{
            .isLockEnabled =
                [&providers] {
                    QFutureInterface<bool> answer;
                    answer.reportStarted();
                    providers.core().runInBackground([answer, &providers](std::stop_token) mutable {
                        // A check that throws ends without an answer, which keeps the
                        // application locked.
                        try {
                            answer.reportResult(providers.safety().pinService().isLockEnabled());
                        } catch (const std::exception& error) {
                            qWarning().noquote() << "AppLock: whether a lock is set could not be read:" << error.what();
                        }
                        answer.reportFinished();
                    });
                    return answer.future();
                },
            .endUnlockSession = [&providers] { providers.safety().unlockSession().endUnlockSession(); },
        },
        .lockScreen = [&providers](std::function<void()> unlocked) -> QWidget* {
            auto* flow =
                new UnlockFlow(providers.safety().pinService(), providers.safety().unlockSession(),
                               providers.core().settings(), backgroundRunner(providers), providers.core().clock());
            auto forgotSecret = [&providers](QWidget* screen) {
                factoryReset(screen, forgottenCredentialResetOptions([&providers] {
                                 if (auto cleared = providers.safety().pinService().attempts().clearAttemptCounters();
                                     !cleared) {
                                     qWarning().noquote() << "AppLock: the wrong-attempt counters could not be cleared";
                                 }
                             }));
            };
            auto* screen = new LockScreen(flow, new AppLogo(72), std::move(forgotSecret));
            QObject::connect(screen, &LockScreen::unlocked, screen, [unlocked = std::move(unlocked)] { unlocked(); });
            return screen;
        },
    };
}

}  // namespace vlx
