/*
 * Builds the notices that follow a delete of library files. A finished delete is worded in two
 * steps: outcomeNotice picks level, title and body from the failures and the mode, then
 * libraryDeleteOutcomeNotice works in the sentence about moves that were not recorded. A flow that
 * stopped with an error has no result to count and takes its own path through
 * libraryRemoveFailureNotice.
 */
#include "app/catalog/library_delete_notices.h"

namespace vlx {

namespace {

// "1 moved, not recorded: Undo cannot bring it back."
QString notRecordedSentence(int notRecorded) {
    return QStringLiteral("%1 moved, not recorded: Undo cannot bring %2 back.")
        .arg(notRecorded)
        .arg(notRecorded == 1 ? QStringLiteral("it") : QStringLiteral("them"));
}

LibraryNoticeText outcomeNotice(LibraryDeleteMode mode, const LibraryDeleteResult& result, int total) {
    LibraryNoticeText notice;
    if (!result.failures.isEmpty()) {
        notice.level = LibraryNoticeLevel::error;
        // Longer than the default 5 s, as errorText holds a line for each failure message.
        notice.duration = std::chrono::seconds(12);
        // With total 5 and removed 3 this reads "2 of 5 files could not be deleted", and the body
        // goes on "3 were."
        notice.title = QStringLiteral("%1 of %2 files could not be deleted").arg(total - result.removed).arg(total);
        notice.errorText = result.failures.join(QLatin1Char('\n'));
        notice.body = result.removed > 0
                          ? QStringLiteral("%1 were. The rest stay in the library.").arg(result.removed)
                          : QStringLiteral("Nothing was deleted. Check the drive is connected, then try again.");
        return notice;
    }
    notice.level = LibraryNoticeLevel::success;
    const QString files = QString::number(total) + (total == 1 ? QStringLiteral(" file") : QStringLiteral(" files"));
    if (mode == LibraryDeleteMode::trash) {
        notice.title = files + QStringLiteral(" moved to the trash");
        notice.body = total == 1 ? QStringLiteral("Undo in Track Record puts it back.")
                                 : QStringLiteral("Undo in Track Record puts each one back.");
    } else {
        // The body stays unset here, which libraryDeleteOutcomeNotice has to allow for.
        notice.title = files + QStringLiteral(" deleted for good");
    }
    return notice;
}

}  // namespace

LibraryNoticeText libraryDeleteOutcomeNotice(LibraryDeleteMode mode, const LibraryDeleteResult& result, int total) {
    LibraryNoticeText notice = outcomeNotice(mode, result, total);
    if (result.notRecorded > 0) {
        const QString sentence = notRecordedSentence(result.notRecorded);
        // "Undo puts it back" would be untrue when no move was recorded.
        const bool noneRecorded = result.failures.isEmpty() && result.notRecorded >= result.removed;
        // The sentence stands alone when there is no body or when no move was recorded. With 3
        // removed and 1 unrecorded it is appended; with 3 and 3 it replaces the promise of Undo.
        // After failures the existing body is always kept.
        notice.body = notice.body && !noneRecorded ? *notice.body + QLatin1Char(' ') + sentence : sentence;
    }
    return notice;
}

LibraryNoticeText libraryRemoveFailureNotice(LibraryDeleteMode mode, const QString& error) {
    LibraryNoticeText notice;
    notice.level = LibraryNoticeLevel::error;
    notice.title = mode == LibraryDeleteMode::entriesOnly ? QStringLiteral("The items could not all be removed")
                                                          : QStringLiteral("The files could not all be deleted");
    notice.errorText = error;
    notice.body = QStringLiteral("What changed is in Track Record. Reload the page to see what is left.");
    return notice;
}

}  // namespace vlx
