#include "app/shell/library_root_intake.h"

#include "app/catalog/roots/library_root_service.h"
#include "app/core/settings_store.h"
#include "app/shell/app_providers.h"

#include <QDebug>

namespace vlx {

std::optional<QString> LibraryServiceRootIntake::addLibraryRoot(const QString& path, const StoredRootKind& kind) {
    auto added = providers_.library().libraryRoots().addLibraryRoot(path, kind);
    if (!added) {
        return QStringLiteral("The folder could not be added to the library: %1").arg(added.error().message);
    }
    return *added;
}

QStringList LibraryServiceRootIntake::adoptPendingRoots() {
    SettingsStore& settings = providers_.core().settings();
    const std::vector<SetupFolder> pending = PendingLibraryRoots::read(settings);
    if (pending.empty()) return {};
    QStringList refused;
    for (const SetupFolder& folder : pending) {
        if (const auto refusal = addLibraryRoot(folder.path, folder.kind)) {
            refused << folder.path + QStringLiteral(" — ") + *refusal;
        }
    }
    settings.remove(QString(PendingLibraryRoots::kKey));
    for (const QString& line : refused) qWarning().noquote() << QStringLiteral("LibraryRoots: not added: ") + line;
    return refused;
}

}  // namespace vlx
