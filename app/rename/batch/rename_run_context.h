#pragma once

#include "app/db/audit_log.h"
#include "app/rename/batch/rename_journal.h"
#include "app/rename/batch/rename_run_hooks.h"
#include "app/rename/naming/chosen_names.h"
#include "app/rename/organise_layouts.h"
#include "app/rename/sidecars/subtitle_sidecar_rename.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace vlx {

class LibraryDatabase;
class ReviewDismissalStore;

// What one rename run reads at its start and gathers as it goes. Belongs to
// the run's worker thread.
struct RenameRunContext {
    LibraryDatabase& database;
    ReviewDismissalStore* dismissals;
    const RenameRunHooks& hooks;
    RenameJournal& journal;
    AuditLog audit;
    RenameRunSettings settings;
    OrganiseLayoutChoice layouts;
    std::optional<ChosenNames> chosen;
    QString batchId;
    QList<SidecarRenameOutcome> sidecarIssues;
    QStringList unrecorded;
    QStringList renamedSources;
};

}  // namespace vlx
