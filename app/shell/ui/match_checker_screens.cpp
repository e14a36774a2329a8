#include "app/shell/ui/match_checker_screens.h"

#include "app/library/library_provider.h"
#include "app/library/match_audit/match_checker_parts.h"
#include "app/library/ui/match_checker/match_checker_view.h"
#include "app/shell/app_providers.h"
#include "app/shell/shell_context.h"

namespace vlx {

QWidget* makeMatchCheckerPage(ShellContext& shell) {
    AppProviders& providers = shell.providers();
    match_audit::MatchCheckerParts& parts = providers.library().matchChecker();
    return new MatchCheckerView(
        {parts.checker(),
         parts.fixes(),
         providers.core().settings(),
         providers.core().clock(),
         [&providers](std::function<void(std::stop_token)> work) { providers.core().runInBackground(std::move(work)); },
         {}});
}

}  // namespace vlx
