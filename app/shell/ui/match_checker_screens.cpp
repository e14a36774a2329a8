#include "app/shell/ui/match_checker_screens.h"

#include "app/core/background_work_gate.h"
#include "app/core/core_provider.h"
#include "app/library/library_provider.h"
#include "app/library/match_audit/match_checker_parts.h"
#include "app/library/ui/match_checker/match_checker_view.h"
#include "app/media/ui/player/player_dialog.h"
#include "app/servers/server_playback.h"
#include "app/shell/app_providers.h"
#include "app/shell/shell_context.h"

namespace vlx {

QWidget* makeMatchCheckerPage(ShellContext& shell) {
    AppProviders& providers = shell.providers();
    match_audit::MatchCheckerParts& parts = providers.library().matchChecker();
    auto runInBackground = [&providers](std::function<void(std::stop_token)> work) {
        providers.core().runInBackground(std::move(work));
    };
    // The recheck at the page's opening waits for a run slot and pauses with
    // the gate, as background work does.
    auto runAtTheGate = [&providers](std::function<void(std::stop_token)> work) {
        providers.core().runInBackground([&providers, work = std::move(work)](std::stop_token stop) {
            try {
                providers.core().gate().runBackgroundJob([&] { work(stop); }, QStringLiteral("Match Checker recheck"),
                                                         stop);
            } catch (const BackgroundJobCancelled&) {
                // The program closed before a run slot came.
            }
        });
    };
    return new MatchCheckerView({parts.checker(),
                                 parts.fixes(),
                                 providers.core().settings(),
                                 providers.core().clock(),
                                 std::move(runInBackground),
                                 std::move(runAtTheGate),
                                 {},
                                 {},
                                 [&parts] { return parts.pullServerMatches(); },
                                 parts.database(),
                                 parts.connections(),
                                 [database = parts.database()](QWidget* parent, const servers::ServerPlayback& playback) {
                                     openPlayerDialog(parent, PlayerDialogRequest{playback.address, playback.windowTitle,
                                                                                  std::nullopt, false, database});
                                 },
                                 {}});
}

}  // namespace vlx
