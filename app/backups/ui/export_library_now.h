#pragma once

#include "app/backups/library/backup_actions.h"
#include "app/ui_kit/offered_action.h"

#include <QString>

#include <functional>

class QWidget;

namespace vlx {

struct ExportLibraryNowSteps {
    // The protected-action gate: true when the user may go on. The export
    // writes the whole library in plain text, so the lock is asked first.
    std::function<bool(QWidget* screen, const QString& action, const QString& refusal)> confirm;
    // The save dialog, opened at the suggested file; "" when cancelled.
    std::function<QString(QWidget* screen)> pickFile;
    // Writes the unencrypted export in the exclusive slot, off the UI thread.
    std::function<Result<void, BackupActionFailure>(const QString& path)> writeExport;

    // The export as it can be offered: unavailable while a step is missing.
    OfferedAction offered() const { return OfferedAction::backedByAll(confirm, pickFile, writeExport); }
};

// "Export database now": the lock's question, the save dialog, the write
// under the busy dialog, one notice for the outcome. With a step missing
// nothing is asked or written, and the notice says why.
void exportLibraryNow(QWidget* screen, const ExportLibraryNowSteps& steps);

}  // namespace vlx
