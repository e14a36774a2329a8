/*
 * Builds a callable that checks the setting before it asks for the rescan; it refers to the
 * caller's settings and clock but shares ownership of the database and the secret storage.
 */
#include "app/yard/server_rescan_after_moves.h"

#include "app/naming/settings/naming_settings.h"
#include "app/servers/server_rescans.h"

namespace vlx {

std::function<void()> serverRescanAfterMoves(const SettingsStore& settings, std::shared_ptr<LibraryDatabase> database,
                                             std::shared_ptr<VlxSecureStorage> secrets, const Clock& clock) {
    return [&settings, database = std::move(database), secrets = std::move(secrets), &clock] {
        if (!naming_settings::autoRescanServersAfterRename(settings)) return;
        servers::rescanAllServersNow(database, secrets, clock);
    };
}

}  // namespace vlx
