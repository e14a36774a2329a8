#pragma once

#include "app/shell/first_run_setup.h"

namespace vlx {

class AppProviders;

// The folders chosen in first-run setup become library roots through the
// library-roots service; folders an earlier start kept waiting in the
// settings are taken in first.
class LibraryServiceRootIntake : public LibraryRootIntake {
public:
    explicit LibraryServiceRootIntake(AppProviders& providers) : providers_(providers) {}
    std::optional<QString> addLibraryRoot(const QString& path, const StoredRootKind& kind) override;

    // Adds the folders waiting under "pending_library_roots" and forgets
    // those taken; yields the refusals ("<path> — <reason>"). Blocking.
    QStringList adoptPendingRoots();

private:
    AppProviders& providers_;
};

}  // namespace vlx
