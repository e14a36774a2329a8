/*
 * Wraps the core provider's background launch in a callable that must not be called after the
 * providers are gone.
 */
#include "app/shell/ui/background_runner.h"

#include "app/core/core_provider.h"
#include "app/shell/app_providers.h"

namespace vlx {

BackgroundRunner backgroundRunner(AppProviders& providers) {
    return
        [&providers](std::function<void(std::stop_token)> work) { providers.core().runInBackground(std::move(work)); };
}

}  // namespace vlx
