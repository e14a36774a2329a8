#pragma once

#include "app/catalog/library_notice_text.h"

#include <QStringList>

namespace vlx {

// How library files leave: to the trash, deleted for good, or only their
// library entries removed.
enum class LibraryDeleteMode { trash, permanent, entriesOnly };

// What a delete of library files achieved.
struct LibraryDeleteResult {
    int removed = 0;
    QStringList failures;  // one message per file that was not deleted
    // Files moved to the trash whose Track Record entries could not be written.
    int notRecorded = 0;
    // Chosen entries whose rows had left the library before the delete.
    int gone = 0;
};

// The notice after deleting `total` files: with failures an error for 12 s
// that counts them, lists their messages and says what happened to the rest;
// otherwise a success that says where the files went and, for the trash,
// how to get them back. Files moved but not recorded are said so: Undo cannot
// bring them back.
LibraryNoticeText libraryDeleteOutcomeNotice(LibraryDeleteMode mode, const LibraryDeleteResult& result, int total);

// The notice when the flow stopped half way with `error`.
LibraryNoticeText libraryRemoveFailureNotice(LibraryDeleteMode mode, const QString& error);

}  // namespace vlx
