/*
 * Puts converted pictures on disk in two ways: as a new copy under a free name, or in the place of
 * the original. On both paths the bytes are handed over for writing before a final name is tried,
 * the naming step is journalled with a Track Record entry of its own, and the full entry is saved
 * afterwards with the stamp of the file that was left. The replacing path passes its steps as
 * callbacks to swapInPlaceOfSetAside, and they share the row id and entry id through local
 * variables. Failures reach the user as a plain sentence.
 */
#include "app/media/photos/photo_placement.h"

#include "app/catalog/scan/file_kinds.h"
#include "app/core/file_name_split.h"
#include "app/db/file_op_journal.h"
#include "app/db/library_database.h"
#include "app/db/queries/library_file_queries.h"
#include "app/db/sql_value.h"
#include "app/db/tables/track_record_audit_log.h"
#include "app/file_changes/journalled/carried_entry.h"
#include "app/file_changes/journalled/journalled_file_op.h"
#include "app/file_changes/journalled/journalled_partial_file.h"
#include "app/file_changes/journalled/left_file_stamp.h"
#include "app/file_changes/journalled/new_sidecar_file.h"
#include "app/file_changes/rename_records.h"
#include "app/media/replacement/set_aside_swap.h"
#include "app/track_record/file_product_steps.h"
#include "app/trash/aside_disposal.h"
#include "app/trash/originals/preserved_originals_service.h"
#include "app/trash/trash_service.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStorageInfo>

#include <cerrno>

#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <unistd.h>

namespace vlx {
namespace {

// Names tried before a copy gives up on finding a free one.
constexpr int kNamesTried = 1000;

// Below 2 the name stays bare, so counting from 1 gives "beach.jpg", "beach (2).jpg", "beach
// (3).jpg". The extension must bring its own dot.
QString candidatePath(const QString& folder, const QString& name, const QString& extension, int k) {
    const QString stem = k < 2 ? name : QStringLiteral("%1 (%2)").arg(name).arg(k);
    return QDir(folder).filePath(stem + extension);
}

// Builds the entry without saving it. The source path joins the folder of `sourcePath` with
// `fileName`, the same way replaceOriginalWithSmaller forms the path it swaps, so the entry and
// the swap name the same file.
TrackRecordEntry photoEntry(const PhotoConvertItem& item, const QString& changeType, const QString& target,
                            const nlohmann::ordered_json& details) {
    const QString source = QDir(QFileInfo(item.sourcePath).path()).filePath(item.fileName);
    TrackRecordEntry entry;
    entry.sourcePath = source;
    entry.targetPath = target;
    entry.originalFileName = item.fileName;
    entry.newFileName = QFileInfo(target).fileName();
    entry.sourceDirectory = QFileInfo(source).path();
    entry.changedAt = QDateTime::currentDateTime();
    entry.source = kPhotoConvertSource;
    entry.changeType = changeType;
    entry.details = QString::fromStdString(details.dump());
    entry.batchId = item.batchId;
    return entry;
}

void logPhoto(const QString& text) { qWarning().noquote() << QStringLiteral("PhotoConvertService: ") + text; }

// The library row of a replaced picture describes the smaller one: its size,
// its path when the extension changed, and its pixel size where the row holds
// one as width by height. Only those columns are written.
DbResult<std::optional<qint64>> updateReplacedRow(DbSession& session, const QString& original, const QString& placed,
                                                  qint64 size, std::optional<PixelSize> pixelSize) {
    // The path is looked up as given first, then in its canonical form, since the row may be
    // stored under either. A picture with no row is a success with an empty id, so pictures
    // outside the library can be replaced too.
    auto row = libraryMediaItemAtPath(session, original);
    if (row && !*row) row = libraryMediaItemAtPath(session, canonicalLibraryPath(original));
    if (!row) return tl::make_unexpected(row.error());
    if (!*row) return std::optional<qint64>();
    const qint64 id = (*row)->id;
    // Follows the rename from the path the row itself holds, which may differ in form from
    // `original`. The update below goes by id and so does not depend on the path.
    if (placed != original) {
        if (auto followed = followRenameInLibraryIn(session, (*row)->filePath, placed); !followed)
            return tl::make_unexpected(followed.error());
    }
    static const QRegularExpression widthByHeight(QStringLiteral("^\\d+\\s*[x×]\\s*\\d+$"));
    const std::vector<TableChange> changes{TableChange{QStringLiteral("library_media_items")}};
    // With a new size of 2000 by 1500, "4000 x 3000" becomes "2000x1500", while a text such as
    // "1080p" does not match and is kept. A row that had no resolution gets none.
    QString resolution = (*row)->resolution.value_or(QString()).trimmed();
    if (pixelSize && widthByHeight.match(resolution).hasMatch())
        resolution = QStringLiteral("%1x%2").arg(pixelSize->width).arg(pixelSize->height);
    auto written = session.write("UPDATE library_media_items SET file_size = ?, resolution = ? WHERE id = ?",
                                 {size, (*row)->resolution ? SqlValue(resolution) : SqlValue(std::monostate{}), id}, changes);
    if (!written) return tl::make_unexpected(written.error());
    return std::optional<qint64>(id);
}

// The item id is left out while it is unknown: the journalled step is described before the library
// row has been looked up, the final entry after.
nlohmann::ordered_json shrinkDetails(const QString& kept, std::optional<qint64> itemId, qint64 originalBytes,
                                     qint64 newBytes) {
    nlohmann::ordered_json details{{"schemaVersion", 1}, {"trashPath", kept.toStdString()}};
    if (itemId) details["itemId"] = *itemId;
    details["originalBytes"] = originalBytes;
    details["newBytes"] = newBytes;
    return details;
}

}  // namespace

// Looks at the folder after the write has failed, so the answer reflects its state now. The
// permission check comes first. Any other error from it, such as a missing folder, falls through
// to the drive check.
QString pictureWriteFailure(const QString& folder, qint64 bytes) {
    const QByteArray native = QFile::encodeName(folder);
    // The effective identity, as the write itself met it.
    if (::faccessat(AT_FDCWD, native.constData(), W_OK, AT_EACCESS) != 0 && (errno == EACCES || errno == EPERM))
        return QStringLiteral("VLX was not allowed to write in that folder.");
    // A drive that cannot tell its free space reports a negative number, which must not pass for a
    // full disk.
    const QStorageInfo drive(folder);
    if (drive.isValid() && drive.bytesAvailable() >= 0 && drive.bytesAvailable() < bytes)
        return QStringLiteral("The disk is full.");
    return QStringLiteral("The picture could not be saved.");
}

QString folderCreationFailure(const QString& folder) {
    // Climbs until a folder exists or the path has no parent left. For "/p/a/b" where just "/p" is
    // there, the question is put to "/p", the folder in which the creation had to start.
    QString existing = folder;
    while (!QFileInfo(existing).isDir() && QFileInfo(existing).path() != existing)
        existing = QFileInfo(existing).path();
    // With 0 bytes asked for, the disk-full sentence cannot come up; the answer is either the
    // permission sentence or the general one.
    return pictureWriteFailure(existing, 0);
}

// The link check is needed because `exists` follows links: a link whose target is gone counts as
// absent but still holds the name. The answer is just a look at the folder, so a caller must be
// ready to find the name taken when it gets there.
QString freeOutputPath(const QString& folder, const QString& name, const QString& extension) {
    for (int k = 1;; ++k) {
        const QString path = candidatePath(folder, name, extension, k);
        if (!QFileInfo::exists(path) && !QFileInfo(path).isSymLink()) return path;
    }
}

Result<QString> placeConvertedCopy(const PhotoConvertItem& item, const QString& folder, const QString& baseName,
                                   const QString& extension, const QByteArray& bytes) {
    NewSidecarFile copy(*item.database, folder, bytes, kPhotoConvertSource, kFileOpPhotoCopy);
    if (copy.writeError()) {
        logPhoto(item.sourcePath + QStringLiteral(": ") + *copy.writeError());
        return tl::make_unexpected(pictureWriteFailure(folder, bytes.size()));
    }
    const QString first = freeOutputPath(folder, baseName, extension);
    // Finds the number behind the free path again, so that retries go on from there. With
    // "beach.jpg" and "beach (2).jpg" taken, `first` is "beach (3).jpg" and k becomes 3; if that
    // is lost meanwhile, 4 comes next.
    int k = 1;
    while (candidatePath(folder, baseName, extension, k) != first) ++k;
    const nlohmann::ordered_json details{{"schemaVersion", 1},
                                         {"format", photoFormatValueName(item.spec.format).toStdString()}};
    std::optional<QString> placed;
    // An outcome that is neither Placed nor Failed moves on to the next number. `tries` bounds the
    // attempts apart from k, so a folder already full of numbered copies still gets all its
    // attempts.
    for (int tries = 0; tries < kNamesTried && !placed; ++tries, ++k) {
        const QString target = candidatePath(folder, baseName, extension, k);
        // The entry is built anew for each attempt because it names the target being tried.
        const PlacementOutcome outcome =
            copy.placeAt(target, stepDetailsCarrying(photoEntry(item, QStringLiteral("photo_convert"), target, details)));
        if (outcome == PlacementOutcome::Placed) placed = target;
        if (outcome == PlacementOutcome::Failed) {
            logPhoto(item.sourcePath + QStringLiteral(": ") + copy.message());
            return tl::make_unexpected(pictureWriteFailure(folder, bytes.size()));
        }
    }
    if (!placed) return tl::make_unexpected(QStringLiteral("The picture could not be saved."));
    // Stamped only now, because the stamp describes the file as it stands under its final name.
    TrackRecordEntry entry = photoEntry(item, QStringLiteral("photo_convert"), *placed, details);
    stampLeftFile(entry);
    auto recorded = copy.record([&](DbSession& session, std::vector<TrackRecordEntry>&) -> DbResult<void> {
        if (auto saved = saveTrackRecordEntry(session, entry); !saved) return tl::make_unexpected(saved.error());
        return {};
    });
    // A failed record does not undo the copy: the file is already in place, so its path is still
    // returned and the failure goes to the log.
    if (!recorded) logPhoto(QStringLiteral("track record write failed: ") + recorded.error().message);
    return *placed;
}

PhotoConvertResult replaceOriginalWithSmaller(const PhotoConvertItem& item, const QByteArray& bytes,
                                              const QString& extension, const std::optional<QString>& note,
                                              std::optional<PixelSize> pixelSize) {
    PhotoConvertResult result;
    result.originalBytes = item.originalBytes;
    result.newBytes = bytes.size();
    const QString folder = QFileInfo(item.sourcePath).path();
    const QString original = QDir(folder).filePath(item.fileName);
    const QString sourceExtension = dottedExtensionOf(item.fileName);
    // Equal size counts as no gain. This returns before anything is written or moved, so the
    // original is untouched. The extension comparison ignores case, so "A.JPG" converted to ".jpg"
    // gets the first sentence.
    if (bytes.size() >= item.originalBytes) {
        result.leftAsIs = true;
        result.note = sourceExtension.compare(extension, Qt::CaseInsensitive) == 0
                          ? QStringLiteral("Already as small as it gets.")
                          : QStringLiteral("The converted file would be bigger than the original, so the original was "
                                           "kept. To have both, send the results to a \"Converted\" folder instead.");
        return result;
    }
    LibraryDatabase& database = *item.database;
    JournalledFileOp change(database, FileChangeOrigin{kPhotoConvertSource, item.batchId, std::nullopt});
    // The smaller picture under a temporary name of the program's in its
    // folder until it takes its name; removed when it never does.
    JournalledPartialFile smaller(database, folder, bytes, kPhotoConvertSource);
    // Unlike the comparison above, this one minds case: "A.JPG" saved with ".jpg" counts as a new
    // name and takes the route of the free names.
    const bool sameName = sourceExtension == extension;
    const QString base = fileStemOf(item.fileName);
    // Filled by `recordIn` and read by `disposeOf`, which capture them by reference. They stay
    // empty when the record fails, and `itemId` also when the picture has no library row.
    std::optional<qint64> itemId;
    std::optional<qint64> entryId;

    SetAsideSwapSteps steps;
    steps.crashPrefix = "photo";
    if (smaller.written()) steps.replacement = *smaller.written();
    // Gives the smaller picture its final name while the original is set aside. A write of the
    // temporary file that failed earlier is first reported here, as an error of this step.
    steps.placeNew = [&](JournalledFileOp& op, const QString& aside) -> Result<QString> {
        if (!smaller.written()) return tl::make_unexpected(smaller.written().error());
        // With the same extension there is one acceptable name, the one the original has just
        // left, so a single failure ends the loop. With another extension a taken name moves on to
        // the next number, and other failures still end it.
        for (int k = 1; k <= kNamesTried; ++k) {
            const QString target = sameName ? original : candidatePath(folder, base, extension, k);
            // Cut off before its record, the step's entry names the set-aside
            // original; the start after sends that to the trash, where undo
            // finds it by its own trash entry.
            const QString details = stepDetailsCarrying(photoEntry(
                item, QStringLiteral("photo_shrink"), target,
                shrinkDetails(aside, std::nullopt, item.originalBytes, bytes.size())));
            const RenameResult renamed = op.rename(kFileOpPhotoCopy, *smaller.written(), target, details);
            if (renamed.outcome == RenameOutcome::Done) {
                // Without this the temporary file would still count as unplaced and be removed
                // when `smaller` goes out of scope.
                smaller.markPlaced();
                return target;
            }
            if (renamed.outcome != RenameOutcome::Taken || sameName)
                return tl::make_unexpected(renameFailureText(renamed, target));
        }
        return tl::make_unexpected(QStringLiteral("no free name for the smaller picture"));
    };
    // The row is updated first because its id belongs in the entry. An error from either write is
    // returned, so the caller of this step learns that the record did not succeed.
    steps.recordIn = [&](DbSession& session, const SwappedFiles& swapped) -> DbResult<void> {
        auto row = updateReplacedRow(session, original, swapped.placed, bytes.size(), pixelSize);
        if (!row) return tl::make_unexpected(row.error());
        itemId = *row;
        TrackRecordEntry entry = photoEntry(item, QStringLiteral("photo_shrink"), swapped.placed,
                                            shrinkDetails(swapped.aside, itemId, item.originalBytes, bytes.size()));
        // The original goes to the trash next; a kill before that leaves the
        // move to the next start.
        entry.details = detailsAwaitingDisposal(entry.details.value_or(QString()), swapped.aside, original,
                                                AsideDisposal::trash);
        stampLeftFile(entry);
        if (auto saved = saveTrackRecordEntry(session, entry); !saved) return tl::make_unexpected(saved.error());
        entryId = entry.id;
        return {};
    };
    // Needs the ids that `recordIn` left, so it must run after it. The trash is told the
    // original's path as well as the aside path, since the file currently bears a name it should
    // not be remembered by.
    steps.disposeOf = [&](const SwappedFiles& swapped) {
        // The entry names the trashed original in the trash move's own record.
        auto trashed = writeTrashSidecar(database, swapped.aside, libraryRootPathsOf(database), original, itemId,
                                         nullptr, entryId);
        if (!trashed) logPhoto(QStringLiteral("the trash could not take %1: %2").arg(original, trashed.error()));
        markDisposalDone(database, entryId);
    };

    auto swapped = swapInPlaceOfSetAside(change, original, steps);
    if (!swapped) {
        const SwapError& error = swapped.error();
        // In these cases `outputPath` stays empty and `error` is set. When the put-back failed,
        // the sentence must give the aside path, as that is where the user's original now is.
        switch (error.failure) {
            case SwapFailure::originalGone:
                result.error = QStringLiteral("The file is no longer there.");
                break;
            case SwapFailure::notSetAside:
                logPhoto(original + QStringLiteral(": could not step aside: ") + error.reason);
                result.error = QStringLiteral("The original could not be moved to the trash, so nothing was changed.");
                break;
            case SwapFailure::notPutBack:
                logPhoto(QStringLiteral("put-back of %1 failed: %2").arg(original, error.reason));
                result.error = QStringLiteral("The smaller picture could not be saved, and the original could not be "
                                              "put back. It is at \"%1\".")
                                   .arg(error.aside);
                break;
            case SwapFailure::notPlaced:
                logPhoto(original + QStringLiteral(": ") + error.reason);
                result.error = QStringLiteral("The smaller picture could not be saved, so the original was put back.");
                break;
        }
        return result;
    }
    result.outputPath = swapped->files.placed;
    // The converter's note and the one about undo can both apply, so they are joined by a space.
    // With neither, `note` stays unset.
    QStringList sentences;
    if (note) sentences << *note;
    if (!swapped->recorded) {
        // Unrecorded, the set-aside step stays open and the next start sends
        // the original to the trash: it must still be there then.
        logPhoto(QStringLiteral("track record write failed: ") + swapped->recordError);
        sentences << QStringLiteral("Undo is not available for this one; the original goes to the VLX trash.");
    }
    if (!sentences.isEmpty()) result.note = sentences.join(u' ');
    return result;
}

}  // namespace vlx
