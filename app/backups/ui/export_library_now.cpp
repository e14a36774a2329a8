#include "app/backups/ui/export_library_now.h"

#include "app/backups/ui/backup_busy_dialog.h"
#include "app/backups/ui/backup_notices.h"
#include "app/ui_kit/notices.h"

#include <QPointer>

namespace vlx {

void exportLibraryNow(QWidget* screen, const ExportLibraryNowSteps& steps) {
    const QPointer<QWidget> shown(screen);
    if (const OfferedAction offered = steps.offered(); !offered.available()) {
        showBackupNotice(screen, QStringLiteral("Nothing was exported"), offered.described(QString()),
                         NoticeSeverity::Warning);
        return;
    }
    if (!steps.confirm(screen, QStringLiteral("export the library unencrypted"),
                       QStringLiteral("Nothing was exported")) ||
        !shown) {
        return;
    }
    const QString path = steps.pickFile(screen);
    if (path.trimmed().isEmpty() || !shown) return;
    using Written = Result<void, BackupActionFailure>;
    const Written written = runWithBusyDialog<Written>(screen, QStringLiteral("Exporting the library…"),
                                                       [&steps, path] { return steps.writeExport(path); });
    if (!shown) return;
    if (written) {
        showBackupNotice(screen, QStringLiteral("Library exported"),
                         path + QStringLiteral("\nRestore from a backup can open this file. It is not encrypted."),
                         NoticeSeverity::Success);
        return;
    }
    if (written.error().busy) {
        showBackupNotice(screen, QStringLiteral("Wait a moment"), busyMessage(written.error().busy->holder),
                         NoticeSeverity::Warning);
        return;
    }
    showTextNotice(screen, QStringLiteral("Could not export the library"),
                   {.error = written.error().error,
                    .duration = std::chrono::seconds(8),
                    .next = QStringLiteral("Check that the folder exists and can be written to, then try again.")});
}

}  // namespace vlx
