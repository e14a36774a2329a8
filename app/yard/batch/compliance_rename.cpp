/*
 * Renames library files by passing them through the Switching Yard's batch rename as short-lived
 * items. `renameComplianceFindings` inserts a row for each finding not yet there, lets the run
 * rename exactly those ids and blocks until it ends, then deletes the rows that remain. The tally
 * in `ComplianceRenameResult` is filled from both ends, by findings refused at insertion and by
 * rows left after the run, and `complianceRenameNotes` turns it into text.
 */
#include "app/yard/batch/compliance_rename.h"

#include "app/catalog/scan/file_kinds.h"
#include "app/core/path_helpers.h"
#include "app/db/library_database.h"
#include "app/db/row_writes.h"
#include "app/db/tables/media_items.h"
#include "app/db/tables/table_helpers.h"
#include "app/yard/batch/batch_rename_run.h"
#include "app/yard/media_item_status.h"
#include "app/yard/switching_yard_state.h"
#include "app/yard/yard_list_operations.h"
#include "app/yard/yard_status_looks.h"

#include <stdexcept>

namespace vlx {

namespace {

// A linear search instead of a map keeps the reasons in the order first met, which is the order
// the notes show them in.
void count(QList<std::pair<QString, int>>& tally, const QString& reason) {
    for (auto& [phrase, number] : tally) {
        if (phrase == reason) {
            ++number;
            return;
        }
    }
    tally.append({reason, 1});
}

MediaItem temporaryItem(const ComplianceFinding& finding, const QString& path) {
    MediaItem item;
    item.originalPath = path;
    item.fileName = lastSegmentOfPath(path);
    item.extension = fileExtension(path);
    item.type = finding.kind == u"movie" ? YardItemType::Movie : YardItemType::Tv;
    item.status = YardStatus::Ready;
    item.newName = finding.proposedName;
    // Marks the proposed name as the user's own choice.
    item.customNameApplied = true;
    return item;
}

// Inserts the findings not yet in the Yard; their ids go to `ids` as they are
// inserted, so a failure half way still lets the clean-up find them.
void insertTemporaryItems(LibraryDatabase& database, const QList<ComplianceFinding>& findings,
                          ComplianceRenameResult& result, QList<qint64>& ids) {
    for (const ComplianceFinding& finding : findings) {
        // The path is brought to its case on disk first, so the lookup and the stored item both
        // use that spelling.
        const QString path = resolveOnDiskCase(finding.path);
        auto inserted = database.run([&](DbSession& session) -> DbResult<std::optional<qint64>> {
            auto existing = findItemByPathLoosely(session, path);
            if (!existing) return tl::make_unexpected(existing.error());
            // An empty optional means the path already has a row. That is no error: the finding is
            // counted as refused, and its id stays out of `ids`, so the clean-up never deletes an
            // item the user put there.
            if (*existing) return std::optional<qint64>{};
            MediaItem item = temporaryItem(finding, path);
            auto saved = saveMediaItem(session, item);
            if (!saved) return tl::make_unexpected(saved.error());
            return std::optional<qint64>(item.id);
        });
        // Ends the loop at the first database error; rows inserted before it are already in `ids`
        // for the caller to remove.
        if (!inserted) throw std::runtime_error(inserted.error().message.toStdString());
        if (*inserted) {
            ids.append(**inserted);
        } else {
            count(result.notRenamed, QStringLiteral("already in the Switching Yard"));
        }
    }
}

// Removes the rows the run left and counts them by their reason.
void removeLeftItems(LibraryDatabase& database, const QList<qint64>& ids, ComplianceRenameResult& result) {
    auto left = database.run([&](DbSession& session) -> DbResult<std::vector<MediaItem>> {
        // Reading and deleting share one transaction, so the rows counted are the rows deleted,
        // and an error in either leaves them all in place.
        return session.transaction([&]() -> DbResult<std::vector<MediaItem>> {
            std::vector<MediaItem> rows;
            std::vector<qint64> gone;
            for (qint64 id : ids) {
                auto row = selectById<MediaItems>(session, id);
                if (!row) return tl::make_unexpected(row.error());
                // A row that is gone has left the Yard, as a renamed item does, so it is not
                // counted as refused.
                if (!*row) continue;
                gone.push_back(id);
                rows.push_back(std::move(**row));
            }
            auto deleted = deleteRowsByIds(session, MediaItems::definition(), gone);
            if (!deleted) return tl::make_unexpected(deleted.error());
            return rows;
        });
    });
    if (!left) throw std::runtime_error(left.error().message.toStdString());
    // Counted only once the deletion has succeeded, from the status and error text the run left on
    // each row.
    for (const MediaItem& item : *left)
        count(result.notRenamed, renameReasonPhrase(item.status.value(), item.errorLog));
}

}  // namespace

QString anotherRenameRunningMessage() {
    return QStringLiteral("Another rename is running. Try again when it finishes.");
}

QStringList complianceRenameNotes(const ComplianceRenameResult& result) {
    QStringList notes;
    if (!result.notRenamed.isEmpty()) {
        QStringList counted;
        // A tally of ("already in the Switching Yard", 2) becomes "2 already in the Switching
        // Yard"; several reasons are joined with "; ".
        for (const auto& [reason, number] : result.notRenamed) counted << QString::number(number) + u' ' + reason;
        notes << QStringLiteral("Not renamed: ") + counted.join(QStringLiteral("; ")) + u'.';
    }
    if (result.keptSubtitles.size() == 1) {
        notes << QStringLiteral("One subtitle kept its name. ") + result.keptSubtitles.front() + u'.';
    } else if (result.keptSubtitles.size() > 1) {
        notes << QString::number(result.keptSubtitles.size()) +
                     QStringLiteral(" subtitles kept their names, for example ") + result.keptSubtitles.front() + u'.';
    }
    if (result.notRenamed.isEmpty())
        notes << QStringLiteral("Undo it from Track Record if it was not what you wanted.");
    return notes;
}

ComplianceRenameResult renameComplianceFindings(LibraryDatabase& database, SwitchingYardState& state,
                                                BatchRenameRun& run, const QList<ComplianceFinding>& findings) {
    ComplianceRenameResult result;
    if (state.isRenaming()) {
        result.message = anotherRenameRunningMessage();
        return result;
    }
    QList<qint64> ids;
    try {
        insertTemporaryItems(database, findings, result, ids);
        // Every finding was refused at insertion, or there were none: the run is not started, and
        // the tally alone explains the result.
        if (ids.isEmpty()) return result;
        QFuture<int> renamed = run.renameReady(ids);
        // Blocks until the run ends and rethrows an exception the future carries, which is why the
        // call sits inside the `try`.
        result.renamed = renamed.result();
    } catch (...) {
        // `ids` is declared outside the `try` so that it is still readable here, holding whatever
        // was inserted before the failure.
        removeLeftItems(database, ids, result);
        throw;
    }
    removeLeftItems(database, ids, result);
    // With nothing renamed, the Yard's own notice takes the place of the summary; after even one
    // rename the summary stands.
    if (result.renamed == 0) result.message = state.renameNotice();
    for (const SidecarRenameOutcome& issue : run.lastSidecarIssues()) {
        result.keptSubtitles.append(lastSegmentOfPath(issue.from) + QStringLiteral(": ") +
                                    issue.reason.value_or(QStringLiteral("left as it is")));
    }
    return result;
}

}  // namespace vlx
