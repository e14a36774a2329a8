/*
 * Renames an issue's file to its suggested name in two stages, a plan that changes nothing and the
 * rename itself. The plan carries the resolved paths and a verdict, and `rename` goes ahead only
 * on `ready`. The move is delegated to the function given at construction, and the issue's status
 * is stored only after that function reports success. Failures pass through one helper that logs
 * them and looks whether the old path still exists.
 */
#include "app/match_audit/issue_file_rename.h"

#include "app/catalog/names/naming_text.h"
#include "app/catalog/scan/file_kinds.h"
#include "app/catalog/scan/path_access_guard.h"
#include "app/core/path_helpers.h"
#include "app/match_audit/match_issue_store.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>

namespace vlx::match_audit {

bool renameTargetTaken(const QString& oldPath, const QString& newPath) {
    const QString from = canonicalLibraryPath(oldPath);
    const QString to = canonicalLibraryPath(newPath);
    // Must come before the disk is asked: where the file system ignores letter case, renaming
    // "show.mkv" to "Show.mkv" would find the file itself and look taken.
    if (from == to || from.compare(to, Qt::CaseInsensitive) == 0) return false;
    const QFileInfo target(newPath);
    // `exists()` follows links and is false for a link whose target is missing, so the link itself
    // is tested too.
    return target.exists() || target.isSymLink();
}

IssueRenamePlan planIssueRename(const ServerMatchIssue& issue, const PathAccessGuard& guard) {
    IssueRenamePlan plan;
    const QString local = issue.localFilePath.value_or(QString());
    // Everything below derives from this resolved path, including the folder the new name must
    // stay in.
    plan.file = resolveOnDiskCase(local.isEmpty() ? issue.filePath : local);
    // The checks run in order and stop at the first refusal, so `newName` and `newPath` are still
    // empty for `fileGone` and `outsideAllowed`.
    if (plan.file.isEmpty() || !QFileInfo::exists(plan.file)) {
        plan.check = IssueRenameCheck::fileGone;
        return plan;
    }
    if (!guard.isPathAccessAllowed(plan.file)) {
        plan.check = IssueRenameCheck::outsideAllowed;
        return plan;
    }
    plan.newName = sanitizeFileName(issue.suggestedName.value_or(QString()));
    const QString folder = canonicalLibraryPath(QFileInfo(plan.file).absolutePath());
    plan.newPath = QDir(QFileInfo(plan.file).absolutePath()).filePath(plan.newName);
    // The new name must stay a name in the file's own folder: not the folder
    // itself, its parent or a path below it.
    const QString canonicalNew = canonicalLibraryPath(plan.newPath);
    // For a file in "/m/x", a name that led to "/m/x/sub/a.mkv" has the parent "/m/x/sub" and is
    // refused. An absent suggestion arrives here as an empty name.
    if (plan.newName.isEmpty() || plan.newName == u"." || plan.newName == u".." ||
        canonicalLibraryPath(QFileInfo(canonicalNew).path()) != folder || !isInsideFolder(canonicalNew, folder)) {
        plan.check = IssueRenameCheck::noName;
        return plan;
    }
    plan.check = renameTargetTaken(plan.file, plan.newPath) ? IssueRenameCheck::taken : IssueRenameCheck::ready;
    return plan;
}

IssueFileRename::IssueFileRename(std::shared_ptr<LibraryDatabase> database, MatchedFileRenamer rename)
    : database_(std::move(database)), rename_(std::move(rename)) {}

IssueRenameOutcome IssueFileRename::rename(const ServerMatchIssue& issue, const IssueRenamePlan& plan) const {
    // A default-made plan holds `noName`, so it is refused here as well.
    if (plan.check != IssueRenameCheck::ready) return failed(plan.file, QStringLiteral("The rename was not checked."));
    // The disk may have changed since the plan was made, so its verdict on the target is not
    // relied on.
    if (renameTargetTaken(plan.file, plan.newPath)) return {IssueRenameStatus::taken, {}, false, false};
    const FileRenameOutcome renamed =
        rename_ ? rename_(plan.file, plan.newPath) : FileRenameOutcome{};
    switch (renamed.status) {
        case FileRenameStatus::taken: return {IssueRenameStatus::taken, {}, false, false};
        case FileRenameStatus::notAvailable:
            return failed(plan.file, QStringLiteral("Renaming files is not available."));
        case FileRenameStatus::failed: return failed(plan.file, renamed.error);
        case FileRenameStatus::renamed: break;
    }
    // The file has already moved here. If the status cannot be stored the outcome is `failed`, and
    // `oldPathGone` tells the caller that the old path no longer holds.
    const Result<bool> marked = MatchIssueStore(database_).setIssueStatus(issue.id, MatchIssueStatus::renamed);
    if (!marked) return failed(plan.file, marked.error());
    qInfo().noquote() << QStringLiteral("Match checker: renamed %1 → %2")
                             .arg(QFileInfo(plan.file).fileName(), plan.newName);
    return {IssueRenameStatus::renamed, {}, renamed.trackRecordWritten, false};
}

IssueRenameOutcome IssueFileRename::failed(const QString& oldPath, const QString& error) const {
    qWarning().noquote() << QStringLiteral("Match checker rename failed: %1").arg(error);
    return {IssueRenameStatus::failed, error, false, !QFileInfo::exists(oldPath)};
}

}  // namespace vlx::match_audit
