#pragma once

#include "app/catalog/scan/path_access_guard.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>
#include <stop_token>

namespace vlx {

class LibraryDatabase;
class SettingsStore;

// Whether a change of these tables can change the folders the guard allows.
bool changesAllowedRoots(const QStringList& changedTables);

// Collects the guard's folders again whenever a table they come from changes
// (library roots, storage tiers and sources, watch folders, pipelines), so a
// folder the user adds is allowed at once and one removed no longer is,
// whichever feature or restore changed it. The collection runs on the runner
// (it blocks on the database); changes that arrive before it starts are
// gathered into that one collection. Lives on the UI thread.
class AllowedRootsRefresh final : public QObject {
public:
    using Runner = std::function<void(std::function<void(std::stop_token)> work)>;

    AllowedRootsRefresh(std::shared_ptr<LibraryDatabase> database, const SettingsStore& settings, OwnFolders own,
                        PathAccessGuard& guard, Runner runner, QObject* parent = nullptr);

private:
    void refresh();

    std::shared_ptr<LibraryDatabase> database_;
    const SettingsStore& settings_;
    OwnFolders own_;
    PathAccessGuard& guard_;
    Runner runner_;
    std::shared_ptr<std::atomic_bool> waiting_ = std::make_shared<std::atomic_bool>(false);
};

}  // namespace vlx
