#pragma once

#include "app/base/result.h"
#include "app/db/tables/media_items.h"
#include "app/trash/file_delete_question.h"
#include "app/trash/trash_service.h"
#include "app/yard/actions/yard_action_texts.h"

#include <QDateTime>
#include <QString>

namespace vlx {

class LibraryDatabase;
class SettingsStore;

// Why deleting a Switching Yard item's file did not happen.
struct YardFileDeleteFailure {
    QString text;
    // The file system refused the move or the delete: the file is where it was.
    bool fileLeftInPlace = false;
};

// Deletes the item's file as the trash setting says: one journalled trash
// move with its "trash" Track Record entry, or one journalled permanent
// delete. Then the item leaves the Yard with an audit entry; a delete for
// good (or of a file already gone) is then noted as a "delete" Track Record
// entry. A file already gone counts as deleted. Blocking: call it off the UI
// thread.
Result<FileDeleteMode, YardFileDeleteFailure> deleteYardItemFile(LibraryDatabase& database,
                                                                 const SettingsStore& settings, const MediaItem& item,
                                                                 const QDateTime& now);

// The question before one of two compared Yard files is deleted.
ConfirmationText yardFileDeleteQuestion(const MediaItem& item, bool trashOn, int retentionDays);
// "Enter your PIN or password to delete <file name>."
QString yardFileDeleteLeadText(const MediaItem& item);
// "Moved <name> to the trash" or "Deleted <name>" once it went.
NoticeWords yardFileDeletedNotice(const MediaItem& item, FileDeleteMode mode);
// "Could not delete <name>" and, for a file left in place, what to check
// before trying again (else no text); the failure's own text is the reason.
NoticeWords yardFileNotDeletedNotice(const MediaItem& item, const YardFileDeleteFailure& failure);

}  // namespace vlx
