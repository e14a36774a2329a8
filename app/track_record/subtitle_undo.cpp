// Undo of subtitle and NFO changes: a subtitle whose timing was shifted or
// which was replaced, or an NFO file that was rewritten, gets the bytes of its
// backup again, and a rescued subtitle or a new NFO file goes to the trash;
// never when the file was edited since.
#include "app/core/file_io.h"
#include "app/db/library_database.h"
#include "app/file_changes/later_changes_index.h"
#include "app/file_changes/recovery/journalled_content_replacement.h"
#include "app/platform/file_ops/content_replacement.h"
#include "app/track_record/entry_details.h"
#include "app/track_record/file_product_steps.h"
#include "app/track_record/file_product_undos.h"
#include "app/track_record/undo_step.h"
#include "app/trash/trash_service.h"

#include <QCryptographicHash>
#include <QDebug>
#include <QFileInfo>

namespace vlx {
namespace {

// The digest is lower-case hex and is compared as text with recorded ones, so those must have the
// same form.
QString sha256Of(const QByteArray& bytes) {
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

bool isSubtitleChange(const TrackRecordEntry& entry) {
    return entry.changeType == u"subtitle_offset" || entry.changeType == u"subtitle_replace";
}

bool isNfoEntry(const TrackRecordEntry& entry) {
    return entry.changeType.startsWith(u"nfo_");
}

// Changes of the same kind of file: a subtitle's timing and replacements go
// together, an NFO's rewrites together.
bool sameFamily(const TrackRecordEntry& a, const TrackRecordEntry& b) {
    // `a` decides the rule: subtitle_offset and subtitle_replace count as one family, while two
    // different nfo_ types do not.
    return isNfoEntry(a) ? a.changeType == b.changeType : isSubtitleChange(b);
}

// How the sentences name the file.
QString fileNoun(const TrackRecordEntry& entry) {
    return isNfoEntry(entry) ? QStringLiteral("NFO file") : QStringLiteral("subtitle");
}

FileProductUndo refused(const QString& name, const QString& reason) {
    // The empty id list tells the caller that no entry was undone.
    return {QStringLiteral("%1: %2").arg(name, reason), {}};
}

// The active changes of the same subtitle from `entry` on, at its recorded
// path or where it is now, newest last.
std::vector<TrackRecordEntry> changesFrom(const TrackRecordEntry& entry, const QString& current,
                                          const std::vector<TrackRecordEntry>& entries) {
    std::vector<TrackRecordEntry> changes;
    for (const TrackRecordEntry& other : entries) {
        // Ids stand for age. With active changes 5, 8 and 9, undoing 8 collects 8 and 9, and 5
        // stays out.
        if (other.id < entry.id || other.revertedAt || !sameFamily(entry, other)) continue;
        // A later change may be recorded under the file's present path instead of the old one, so
        // either path matches. `entry` itself needs no path match.
        if (other.id != entry.id && other.targetPath != entry.targetPath && other.targetPath != current) continue;
        changes.push_back(other);
    }
    std::sort(changes.begin(), changes.end(), [](const auto& a, const auto& b) { return a.id < b.id; });
    return changes;
}

}  // namespace

// The backup holds the content from before `entry`, so restoring it also takes away the later
// changes stacked on top. That is why the file is checked against the newest change's result, and
// why the ids of the whole stack are marked and returned. Every check comes before the rewrite, so
// a refusal up to that point leaves the file as it was.
FileProductUndo undoSubtitleChange(const FileProductUndoContext& context, const TrackRecordEntry& entry) {
    const QString& name = entry.originalFileName;
    const QString noun = fileNoun(entry);
    const FileProductUndo missing =
        refused(name, QStringLiteral("%1 undo failed (backup missing or already reverted)").arg(noun));
    if (!detailsAreReadable(entry)) return missing;
    const nlohmann::json details = detailsObjectOf(entry);
    const std::optional<QString> backupPath = textMember(details, "backupPath");
    if (!backupPath || !isPlainFileAt(*backupPath)) return missing;
    const auto backup = readWholeFile(*backupPath);
    if (!backup) return missing;
    const std::optional<qint64> backupSize = integerMember(details, "backupSize");
    const std::optional<QString> backupSha = textMember(details, "backupSha256");
    // Size and digest are each compared only if they were recorded; one mismatch is enough to
    // refuse, since other bytes would be written over the file.
    if ((backupSize && *backupSize != backup->size()) || (backupSha && *backupSha != sha256Of(*backup))) {
        return refused(name, QStringLiteral("its backup, %1, has changed since VLX made it, so it was not restored. "
                                            "The %2 is as it is now.")
                                 .arg(QFileInfo(*backupPath).fileName(), noun));
    }

    const FollowedPlace place = context.laterChanges.follow(entry.targetPath, entry.id);
    if (place.refusal) return {place.refusal, {}};
    // Taken before the content is read and hashed, then passed to the replacement, so that the
    // file rewritten is tied to the file checked here.
    const std::optional<FileIdentity> identity = fileIdentity(place.path);
    if (!isPlainFileAt(place.path) || !identity) {
        return refused(name,
                       QStringLiteral("the %1 is no longer at \"%2\", so nothing was changed.").arg(noun, place.path));
    }
    const std::vector<TrackRecordEntry> changes = changesFrom(entry, place.path, context.entries);
    // The newest active change describes how the file should look now. The list is empty if
    // `entry` is already undone and nothing later is active; that, or a newest change without a
    // digest, ends in the refusal below, even when older changes have one.
    const std::optional<QString> lastResult =
        changes.empty() ? std::nullopt : textMember(detailsObjectOf(changes.back()), "resultSha256");
    if (!lastResult) {
        return refused(name, QStringLiteral("this change did not record how the %1 looked afterwards, so VLX "
                                            "cannot tell whether it was edited since; nothing was changed.")
                                 .arg(noun));
    }
    const auto current = readWholeFile(place.path);
    if (!current) return refused(name, current.error());
    const QString editedSince = QStringLiteral(
                                    "the %1 was edited after this change, so it was not restored. "
                                    "The %1 is as it is now.")
                                    .arg(noun);
    // With changes 5 and 8 active, the content must match the result of 8. Matching the result of
    // 5 is not enough and counts as an edit.
    if (sha256Of(*current) != *lastResult) return refused(name, editedSince);
    std::vector<qint64> ids;
    for (const TrackRecordEntry& change : changes) ids.push_back(change.id);
    // The rewrite is the undo's step: its record marks the changes undone, and
    // a kill after the rewrite settles as this undo at the next start.
    std::optional<QString> notMarked;
    // The ids go in twice: in the step's journal details and in the record that marks them undone.
    // `notMarked` is filled when the content was replaced but that marking failed.
    const ContentReplacementResult replaced =
        replaceJournalledFileContent(context.database, place.path, *backup, *identity, undoStepOrigin(entry),
                                     undoStepDetails(ids), undoRewriteRecord(ids), &notMarked);
    // The file can still change between the hash above and the replacement; this gives the same
    // answer as a failed hash comparison.
    if (replaced.outcome == ContentReplacementOutcome::Changed) return refused(name, editedSince);
    if (replaced.outcome == ContentReplacementOutcome::Failed) {
        qWarning().noquote()
            << QStringLiteral("SubtitleTrackRecordService: undo failed for %1: %2").arg(entry.id).arg(replaced.message);
        return refused(name, replaced.message);
    }
    // The backup's bytes are already in place here, but no ids are returned because the entries
    // are not marked.
    if (notMarked) {
        return refused(name, QStringLiteral("the %1 was put back, but could not be marked undone yet: %2")
                                 .arg(noun, *notMarked));
    }
    return {std::nullopt, ids};
}

// The entry stands for a file that was newly created, so there is no earlier content to restore
// and the undo removes the file. The order is check, trash, relink, mark: the entry is marked only
// after the move succeeded, so a failed move leaves it open to another undo.
FileProductUndo undoSubtitleRescue(const FileProductUndoContext& context, const TrackRecordEntry& entry) {
    const QString& name = entry.newFileName;
    // Prepared once for two exits: no plain file at the followed path, or nothing there for the
    // trash to take.
    const FileProductUndo gone =
        refused(name, QStringLiteral("the saved %1 is already gone or this row was undone before").arg(fileNoun(entry)));
    const QString current = context.laterChanges.follow(entry.targetPath, entry.id).path;
    if (!isPlainFileAt(current)) return gone;
    // The edit check depends on a recorded digest; an entry without one goes straight on to the
    // trash.
    if (const std::optional<QString> saved = textMember(detailsObjectOf(entry), "resultSha256")) {
        const auto bytes = readWholeFile(current);
        if (!bytes) return refused(name, bytes.error());
        if (sha256Of(*bytes) != *saved) {
            return refused(name, QStringLiteral("the saved %1 was changed after it was saved, so it was left "
                                                "where it is.")
                                     .arg(fileNoun(entry)));
        }
    }
    TrashMoveOptions options;
    options.source = QStringLiteral("Track Record");
    const auto trashed = moveToTrash(context.database, current, options);
    if (!trashed) {
        qWarning().noquote() << QStringLiteral("SubtitleRescueService: undo failed for %1: %2")
                                    .arg(entry.id)
                                    .arg(trashed.error().reason);
        return refused(name, trashed.error().text());
    }
    // The call succeeded but moved nothing, which is answered like a missing file.
    if (!*trashed) return gone;
    // The hook may be empty, and it concerns rows that name subtitles, so NFO files pass it by. It
    // receives the path the file had before the move; its failure is logged and the undo goes on.
    if (context.subtitleLinks.trashed && !isNfoEntry(entry)) {
        if (auto followed = context.subtitleLinks.trashed(context.database, current); !followed) {
            qWarning().noquote() << QStringLiteral("SubtitleRescueService: %1 is in the trash, but the library rows "
                                                   "that named it were not updated: %2")
                                        .arg(current, followed.error().message);
        }
    }
    if (auto marked = markEntriesUndone(context.database, {entry.id}); !marked) {
        return refused(name, QStringLiteral("the %1 went to the trash, but this row could not be marked "
                                            "undone: %2")
                                 .arg(fileNoun(entry), marked.error().message));
    }
    return {std::nullopt, {entry.id}};
}

}  // namespace vlx
