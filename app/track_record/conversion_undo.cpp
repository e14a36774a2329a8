// Undo of video conversions: the converted file goes to the trash and the
// original comes back from where the conversion kept it; a copy made beside
// its original goes to the trash.
#include "app/db/library_database.h"
#include "app/db/tables/preserved_originals.h"
#include "app/file_changes/journalled/journalled_file_op.h"
#include "app/file_changes/later_changes_index.h"
#include "app/platform/crash_points.h"
#include "app/platform/file_ops/path_access_check.h"
#include "app/track_record/conversion_entries.h"
#include "app/track_record/conversion_undo_steps.h"
#include "app/track_record/entry_details.h"
#include "app/track_record/file_product_steps.h"
#include "app/track_record/file_product_undos.h"
#include "app/track_record/undo_step.h"
#include "app/trash/trash_service.h"

#include <QDebug>
#include <QFileInfo>

namespace vlx {
namespace {

// A sentence ending that starts with a comma: the texts it follows must stop without a full stop.
const QString kNothingChanged = QStringLiteral(", so nothing was changed.");

QString lastSegment(const QString& path) {
    return QFileInfo(path).fileName();
}

// The sentence is left open because its ending depends on the moment: nothing changed yet, or the
// converted file already in the trash.
QString nameTaken(const QString& path) {
    return QStringLiteral("Another file is now called \"%1\"").arg(lastSegment(path));
}

const QString kConversionOutsideLibrary = QStringLiteral("This folder is no longer part of the library, so nothing was changed.");

// The paths a conversion's undo changes may all be changed still.
bool conversionMayChange(const QString& first, const QString& second) {
    // One refused path of the pair is enough to refuse the undo.
    return checkFileOperationAccess(first, second).has_value();
}

QString keptOutsideSentence(const QString& kept, const QString& original) {
    return QStringLiteral("The original is kept at \"%1\", outside the folders VLX may change, so nothing was "
                          "changed. To undo this by hand, move it back to \"%2\" in place of the converted file.")
        .arg(kept, QFileInfo(original).path());
}

// A later conversion took the converted file as its original.
bool convertedAgainLater(const TrackRecordEntry& conversion, const std::vector<TrackRecordEntry>& entries) {
    // Paths are compared in canonical form, and a higher id counts as later, which also keeps the
    // conversion from matching itself. If entry 5 made film.mkv and entry 9 converted film.mkv
    // again, entry 5 is held back until entry 9 is reverted.
    const QString converted = canonicalPathOf(conversion.targetPath);
    return std::any_of(entries.cbegin(), entries.cend(), [&](const TrackRecordEntry& later) {
        return later.id > conversion.id && later.changeType == u"transcode-replace" && !later.revertedAt &&
               canonicalPathOf(later.sourcePath) == converted;
    });
}

// After the converted file went to the trash and the original could not
// follow: the converted file takes its place again when that is still free,
// its trash step closing as never taken. Otherwise it stays in the trash, its
// step recorded.
QString putConvertedFileBack(JournalledFileOp& change, const QString& why, const QString& trashed) {
    // Both conditions matter: the rename must have succeeded and the change must hold no step that
    // still waits for its record. Only then is it true to say that nothing was changed, and only
    // then may the note about the trashed file go.
    if (change.putBack().outcome == RenameOutcome::Done && change.unrecorded().empty()) {
        removeTrashNote(trashed);
        return why + kNothingChanged;
    }
    // The file stays in the trash, so its step is recorded without marking the conversion undone.
    // A failed record is only logged, since the user needs the trash path in either case.
    if (auto recorded = change.record(stepsOnlyRecord()); !recorded) {
        qWarning().noquote() << "TranscodeUndoService: the trash move of" << trashed
                             << "is not recorded yet:" << recorded.error().message;
    }
    return why + QStringLiteral(", and the converted file could not be put back: it is in the VLX trash at \"%1\".")
                     .arg(trashed);
}

// The kept original's record in the register of preserved originals goes
// once the original has left its kept place.
void removeKeptOriginalRecord(LibraryDatabase& database, std::optional<qint64> relatedId, const QString& kept) {
    // While something still lies at the kept place the register entry stays. A database error is
    // only logged, as the file has already been moved by then.
    if (existsAtAll(kept)) return;
    auto removed =
        database.run([&](DbSession& session) { return deletePreservedOriginalsOf(session, relatedId, kept); });
    if (!removed) {
        qWarning().noquote() << QStringLiteral("TranscodeUndoService: kept-original record not removed: %1")
                                    .arg(removed.error().message);
    }
}

// Refusals are made out for the entry the user asked about, while the paths and facts come from
// the conversion; the two differ when the undo was started from the original's own entry. The
// checks up to the journalled change touch no file, so a refusal there leaves the disk as it was.
// After that the order is fixed: converted file to the trash, original back, kept place tidied,
// undo recorded.
FileProductUndo undoReplacingConversion(const FileProductUndoContext& context, const TrackRecordEntry& asked,
                                        const TrackRecordEntry& conversion) {
    const QString& original = conversion.sourcePath;
    const QString& converted = conversion.targetPath;
    const std::optional<ConversionOriginalFate> fate = conversionOriginalFate(conversion, context.entries);
    const QString noPlace = QStringLiteral("This entry does not say where the original went, so nothing was changed.");
    if (!fate) return refusedUndo(asked, noPlace);
    if (fate->kind == u"deleted") {
        return refusedUndo(asked, QStringLiteral("The original was deleted when this file was converted, so there is "
                                                 "nothing to put back."));
    }
    if (fate->place.isEmpty()) return refusedUndo(asked, noPlace);
    QString kept = fate->place;
    QString keptIn = fate->kind;
    std::optional<TrackRecordEntry> related = fate->related;
    // Cut off before its record, the set-aside original went to the trash
    // at the next start, under its own trash entry.
    if (keptIn == u"aside" && !isPlainFileAt(kept)) {
        // All three values change together: the later checks, the wording of a refusal and the
        // list of undone entries must describe the trash copy, not the set-aside name.
        if (const std::optional<TrackRecordEntry> trashed = recoveredSetAsideInTrash(context.entries, conversion)) {
            kept = trashed->targetPath;
            keptIn = QStringLiteral("trash");
            related = trashed;
        }
    }
    // Going back past a newer conversion would trash the file that one took as its original, so
    // conversions of one file are undone newest first.
    if (convertedAgainLater(conversion, context.entries)) {
        return refusedUndo(asked,
                           QStringLiteral("This file was converted again afterwards. Undo that conversion first; "
                                          "nothing was changed."));
    }
    if (!conversionMayChange(original, converted)) return refusedUndo(asked, kConversionOutsideLibrary);
    // This is checked apart from the other two paths because the original may be kept outside the
    // library; the user is then told where it lies and where to move it by hand.
    if (!checkFileOperationAccess(kept)) return refusedUndo(asked, keptOutsideSentence(kept, original));
    if (!isPlainFileAt(converted)) {
        return refusedUndo(
            asked, QStringLiteral("The converted file is no longer at \"%1\"").arg(converted) + kNothingChanged);
    }
    // A different file may have taken the converted file's path since, and that one must not be
    // moved to the trash.
    if (const std::optional<QString> other = notTheFileItMade(conversion)) return refusedUndo(asked, *other);
    if (!isPlainFileAt(kept)) {
        if (keptIn == u"trash") return refusedUndo(asked, originalGoneFromTrash(context) + kNothingChanged);
        return refusedUndo(asked, QStringLiteral("The original is no longer at \"%1\"").arg(kept) + kNothingChanged);
    }
    // When film.mkv was converted to film.mkv, the file at the original's path is the converted
    // one and will make room itself. When film.avi became film.mkv, anything now at film.avi is a
    // foreign file and blocks the undo.
    const bool samePlace = canonicalPathOf(original) == canonicalPathOf(converted);
    if (!samePlace && existsAtAll(original)) return refusedUndo(asked, nameTaken(original) + kNothingChanged);

    ConversionUndoFacts facts;
    // The conversion and the entry about its original are marked undone together, so that neither
    // can be undone a second time alone.
    facts.undone.push_back(conversion.id);
    if (related) facts.undone.push_back(related->id);
    facts.converted = converted;
    facts.original = original;
    facts.kept = kept;
    facts.keptInTrash = keptIn == u"trash";
    facts.keptRecordOf = related ? std::optional(related->id) : std::nullopt;
    // The size is read now, while the original still lies at its kept place; after the move this
    // path would no longer give it.
    facts.keptSize = QFileInfo(kept).size();
    // One change: a kill between its steps is finished or taken back at the
    // next start from what the trash step holds.
    JournalledFileOp change(context.database, undoStepOrigin(conversion));
    // The facts travel with the trash step, so a restart has what it needs to finish the undo. The
    // result has two levels: an outer failure means that the move did not work, an empty inner
    // value that there was no file left to move.
    const auto trashed =
        takeTrashStep(change, converted, libraryRootPathsOf(context.database), conversionUndoStepFacts(facts));
    if (!trashed) {
        return refusedUndo(asked, QStringLiteral("The converted file could not be moved to the trash, so nothing was "
                                                 "changed."));
    }
    if (!*trashed) {
        return refusedUndo(
            asked, QStringLiteral("The converted file is no longer at \"%1\"").arg(converted) + kNothingChanged);
    }
    const QString& trashedPath = **trashed;
    crashPoint("conversion-undo-after-trash");
    // Looked at again because something may have taken the name since the first check. For a
    // conversion in place this is the first time the name can be tested, as the converted file has
    // only now left it.
    if (existsAtAll(original)) return refusedUndo(asked, putConvertedFileBack(change, nameTaken(original), trashedPath));
    // Back under its own name, the original is the file the entries that
    // named the converted one (an earlier rename of it) know again.
    const std::optional<QString> inPlaceOf = samePlace ? std::optional(trashedPath) : std::nullopt;
    // A returned text means failure. The converted file is already in the trash here, so this path
    // has to try to bring it back before it refuses.
    if (const std::optional<QString> failed =
            takeKeptFileBack(change, undoStepDetails(conversion), kept, original, inPlaceOf)) {
        qWarning().noquote()
            << QStringLiteral("TranscodeUndoService: original not put back from %1: %2").arg(kept, *failed);
        return refusedUndo(asked, putConvertedFileBack(change, QStringLiteral("The original could not be put back"),
                                                       trashedPath));
    }
    crashPoint("conversion-undo-after-original");
    tidyKeptPlace(facts);
    FileChangeRecord record{QDateTime::currentDateTimeUtc(), std::nullopt, {}, false};
    // The list handed in is emptied and the undo is written through the given session instead. The
    // callback reads the time from the record it belongs to, by reference, so that record must
    // live until change.record returns.
    record.also = [&](DbSession& session, std::vector<TrackRecordEntry>& entries) -> DbResult<void> {
        entries.clear();
        return recordConversionUndoIn(session, facts, record.changedAt);
    };
    if (auto recorded = change.record(record); !recorded) {
        // The steps stay open: the next start records this undo.
        return refusedUndo(asked, QStringLiteral("the change was put back, but could not be marked undone: %1")
                                      .arg(recorded.error().message));
    }
    return FileProductUndo{std::nullopt, facts.undone};
}

// An original archived by a conversion that is not undone with it.
FileProductUndo undoArchivedOriginal(const FileProductUndoContext& context, const TrackRecordEntry& entry) {
    // Reached when no active conversion claims this archive entry, so there is no converted file
    // to move away and only the original is brought back.
    const QString& archived = entry.targetPath;
    const QString& original = entry.sourcePath;
    if (!checkFileOperationAccess(original)) return refusedUndo(entry, kConversionOutsideLibrary);
    if (!checkFileOperationAccess(archived)) return refusedUndo(entry, keptOutsideSentence(archived, original));
    if (!isPlainFileAt(archived)) {
        return refusedUndo(entry,
                           QStringLiteral("The original is no longer at \"%1\"").arg(archived) + kNothingChanged);
    }
    // There is no converted file to make room here, so whatever exists under the original's name
    // blocks the move.
    if (existsAtAll(original)) return refusedUndo(entry, nameTaken(original) + kNothingChanged);
    if (const std::optional<QString> failed = moveKeptFileBack(context.database, entry, archived, original)) {
        qWarning().noquote()
            << QStringLiteral("TranscodeUndoService: original not put back from %1: %2").arg(archived, *failed);
        return refusedUndo(entry, QStringLiteral("The original could not be put back") + kNothingChanged);
    }
    // These two steps follow the move because they depend on it: the folder can only be empty, and
    // the register entry only goes, once the original has left the archive.
    removeEmptyArchiveFolder(archived);
    removeKeptOriginalRecord(context.database, entry.id, archived);
    return markProductUndone(context, entry, {entry.id});
}

FileProductUndo undoConversionCopy(const FileProductUndoContext& context, const TrackRecordEntry& entry) {
    const QString& copy = entry.targetPath;
    // Used twice: when the copy is missing at the start, and when it vanishes between the checks
    // and the trash move.
    const QString gone = QStringLiteral("The converted copy is no longer at \"%1\"").arg(copy) + kNothingChanged;
    if (!checkFileOperationAccess(copy)) return refusedUndo(entry, kConversionOutsideLibrary);
    if (!isPlainFileAt(copy)) return refusedUndo(entry, gone);
    if (const std::optional<QString> other = notTheFileItMade(entry)) return refusedUndo(entry, *other);
    // The copy must never be the last one of the film: it stays unless its
    // original is still there.
    if (canonicalPathOf(copy) == canonicalPathOf(entry.sourcePath)) {
        return refusedUndo(entry,
                           QStringLiteral("This conversion wrote over its original, so the converted file is the "
                                          "only copy and was kept; nothing was changed."));
    }
    // The original may have been renamed or moved by later entries, so its path is followed from
    // this entry onwards. If film.avi was later renamed to old.avi, it is old.avi that must exist.
    const QString source = context.laterChanges.follow(entry.sourcePath, entry.id).path;
    if (!isPlainFileAt(source)) {
        return refusedUndo(entry,
                           QStringLiteral("The original is no longer at \"%1\", so the converted copy is the only "
                                          "one left and was kept; nothing was changed.")
                               .arg(source));
    }
    const auto trashed = moveProductToTrash(context.database, copy, libraryRootPathsOf(context.database));
    if (!trashed) {
        return refusedUndo(entry, QStringLiteral("The converted copy could not be moved to the trash, so nothing was "
                                                 "changed."));
    }
    if (!*trashed) return refusedUndo(entry, gone);
    // The database rows of the copy go only after the file has left its place; a refused or failed
    // move keeps them.
    removeCopyRows(context.database, copy);
    return markProductUndone(context, entry, {entry.id});
}

}  // namespace

// The order of the tests matters. Conversions are handled directly; any other entry is first
// matched to an active conversion, so that undoing the trash or archive entry of an original
// undoes the whole conversion. The refusal for a deleted original and the plain archive undo apply
// only when no such conversion is found, and a trash entry without one ends at the last refusal.
FileProductUndo undoConversionEntry(const FileProductUndoContext& context, const TrackRecordEntry& entry) {
    const QString& type = entry.changeType;
    if (type == u"transcode-create") return undoConversionCopy(context, entry);
    if (type == u"transcode-replace" || type == u"metadata_embed") return undoReplacingConversion(context, entry, entry);
    if (const std::optional<TrackRecordEntry> owner = conversionOwnerOf(entry, context.entries)) {
        return undoReplacingConversion(context, entry, *owner);
    }
    if (type == u"transcode-delete-original") {
        return refusedUndo(entry, QStringLiteral("The original was deleted when this file was converted, so there is "
                                                 "nothing to put back."));
    }
    if (type == u"transcode-archive-original") return undoArchivedOriginal(context, entry);
    return refusedUndo(entry, QStringLiteral("This is not a conversion."));
}

}  // namespace vlx
