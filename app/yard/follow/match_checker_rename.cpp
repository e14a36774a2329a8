/*
 * Renames one file as a journalled step and translates the outcome into the Match Checker's own
 * status. Only a completed rename reaches the follow-up work; the other outcomes return first, so
 * no sidecar or library row follows a file that did not move.
 */
#include "app/yard/follow/match_checker_rename.h"

#include "app/file_changes/follow/follow_rename.h"
#include "app/file_changes/journalled/journalled_file_op.h"

namespace vlx {

match_audit::FileRenameOutcome renameMatchCheckerFile(LibraryDatabase& database, const QString& oldPath,
                                                      const QString& newPath) {
    using match_audit::FileRenameStatus;
    const QString source = QStringLiteral("Match Checker");
    JournalledFileOp change(database, FileChangeOrigin{source, std::nullopt, std::nullopt});
    const RenameResult renamed = change.rename(kFileOpRename, oldPath, newPath);
    switch (renamed.outcome) {
        case RenameOutcome::Taken: return {FileRenameStatus::taken, {}, false};
        // A target on another volume shares the failure answer, message included; no copy is
        // attempted here in its place.
        case RenameOutcome::CrossVolume:
        case RenameOutcome::Failed: return {FileRenameStatus::failed, renamed.message, false};
        case RenameOutcome::Done: break;
    }
    const FollowRenameResult followed =
        followRename(change, database, QStringLiteral("rename"), oldPath, source, newPath);
    return {FileRenameStatus::renamed, {}, followed.trackRecordWritten};
}

}  // namespace vlx
