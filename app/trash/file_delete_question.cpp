/*
 * Builds the question shown before a file is deleted, with one text for the trash and one for a
 * permanent delete. Both are marked as destructive.
 */
#include "app/trash/file_delete_question.h"

namespace vlx {

ConfirmationText fileDeleteQuestion(const QString& fileName, const QString& note, bool trashOn, int retentionDays) {
    const QString name = u'"' + fileName + u'"';
    if (trashOn) {
        // The day count is filled into the literal before the name is joined on, so a "%1" in a
        // file name stays as it is.
        return {QStringLiteral("Move file to the trash?"),
                name +
                    QStringLiteral(" moves to the VLX trash in its library folder and stays there for %1 days. Undo in "
                                   "Track Record puts it back before then. ")
                        .arg(retentionDays) +
                    note,
                QStringLiteral("Move to trash"), true};
    }
    return {QStringLiteral("Delete file permanently?"),
            name +
                QStringLiteral(" will be deleted for good, because the trash is turned off in Settings → Storage & "
                               "Backups. ") +
                note,
            QStringLiteral("Delete permanently"), true};
}

}  // namespace vlx
