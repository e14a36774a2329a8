/*
 * Binds the steps of a factory reset to the running program's providers and keeps them installed
 * for the lifetime of one InstalledFactoryReset. Several steps capture the providers by reference,
 * so that object has to go before the providers do. The audit step uses the same database handle
 * that the close step shuts, so it belongs before it.
 */
#include "app/shell/ui/factory_reset_wiring.h"

#include "app/backups/factory_reset_service.h"
#include "app/core/background_work_gate.h"
#include "app/core/settings_store.h"
#include "app/db/library_database.h"
#include "app/shell/app_providers.h"
#include "app/trash/ui/cleanup/delete_credential.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDialog>
#include <QWidget>

namespace vlx {

FactoryResetSteps programFactoryResetSteps(AppProviders& providers) {
    return FactoryResetSteps{
        .confirmCredential = &confirmProtectedAction,
        .closeTopPage =
            [](QWidget* screen) {
                // The settings window is a dialog over the home shell; the lock screen
                // has nothing above it.
                if (auto* window = qobject_cast<QDialog*>(screen->window())) window->reject();
            },
        .recordAudit =
            [&providers](const QString& kind) { recordFactoryResetAudit(providers.db().databaseHandle().get(), kind); },
        .closeDatabase =
            [&providers] {
                // No background job starts on the library or the data folder meanwhile.
                providers.core().gate().setPaused(true);
                const std::shared_ptr<LibraryDatabase> database = providers.db().databaseHandle();
                // With no database open the step ends here, but the pause set above stays in
                // force; nothing in these steps lifts it.
                if (!database) return;
                // A failed close is logged and not passed on, so the flow carries on to the sweep.
                if (auto closed = closeLibraryDatabase(database, kDatabaseCloseLimit); !closed) {
                    qWarning().noquote() << QStringLiteral(
                                                "FactoryReset: database close failed (%1); the sweep retries")
                                                .arg(closed.error().message);
                }
            },
        .resetAppData = [](FactoryResetReason reason) { return resetAppData(reason); },
        .endProcess =
            [](int exitCode) {
                // Settings are written out first, with a limit of three seconds, because exit()
                // merely tells the event loop to end with the given code.
                SettingsStore::shared().flush(std::chrono::seconds(3));
                QCoreApplication::exit(exitCode);
            },
        // The real dialogs.
        .askFactoryReset = {},
        .confirmFactoryReset = {},
    };
}

InstalledFactoryReset::InstalledFactoryReset(AppProviders& providers, QObject* parent) : QObject(parent) {
    installFactoryResetSteps(programFactoryResetSteps(providers));
}

InstalledFactoryReset::~InstalledFactoryReset() {
    // Installs empty steps, so that no lambda holding a reference to the providers can be reached
    // afterwards.
    installFactoryResetSteps({});
}

}  // namespace vlx
