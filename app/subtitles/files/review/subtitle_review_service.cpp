/*
 * Carries out the actions on the review queue: it writes freshly generated subtitles, approves or
 * rejects an item and stores edited text. The actions on an item take its lock, read its row
 * afresh, do their work on files if there is any, and then save the row. Approval writes under a
 * free name, puts back a missing generated file or replaces the one that is there. New files and
 * replacements get a Track Record entry with the hash of what was written, by which an undo can
 * tell whether the file was edited later.
 */
#include "app/subtitles/files/review/subtitle_review_service.h"

#include "app/db/library_database.h"
#include "app/file_changes/journalled/new_sidecar_file.h"
#include "app/platform/crash_points.h"
#include "app/platform/file_ops/file_identity.h"
#include "app/subtitles/files/review/review_content.h"
#include "app/subtitles/files/review/review_item_locks.h"
#include "app/subtitles/files/review/review_library_links.h"
#include "app/subtitles/files/review/review_sidecar_names.h"
#include "app/subtitles/files/review/subtitle_backup.h"
#include "app/subtitles/files/subtitle_file_text.h"
#include "app/trash/trash_service.h"

#include <QCryptographicHash>
#include <QFileInfo>

#include <nlohmann/json.hpp>

namespace vlx {
namespace {

constexpr int kGeneratedNameAttempts = 1000;
constexpr int kReviewNameAttempts = 999;
const QString kReviewRecordSource = QStringLiteral("Subtitle review");

// Hashes are compared as plain strings, so a stored hash has to be lower-case hex, as `toHex`
// writes it, to match.
QString reviewSha256Hex(const QByteArray& bytes) {
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

bool anythingAtPath(const QString& path) { return fileIdentity(path).has_value(); }

tl::unexpected<QString> itemBusy() {
    return tl::make_unexpected(
        QStringLiteral("This subtitle is being saved or reviewed right now. Wait for that to finish, then try again."));
}

// An error means the database failed, while an empty optional means the row no longer exists.
// Callers have to test for both, in that order, before they use the item.
Result<std::optional<SubtitleReviewItem>> readReviewItem(LibraryDatabase& database, qint64 id) {
    auto item = database.run([&](DbSession& session) { return subtitleReviewItemById(session, id); });
    if (!item) return tl::make_unexpected(item.error().message);
    return *item;
}

Result<void> saveReviewItem(LibraryDatabase& database, SubtitleReviewItem& item) {
    auto saved = saveSubtitleReviewItem(database, item);
    if (!saved) return tl::make_unexpected(saved.error().message);
    return {};
}

// The source is the backup and the target is the subtitle. `reservedBackupPaths` finds the entry
// by its change type and target path, so altering either would release the backup's name while the
// undo still needs it.
TrackRecordEntry replacementEntry(const SubtitleBackup& backup, const QString& subtitle, const QByteArray& result) {
    TrackRecordEntry entry;
    entry.sourcePath = backup.path;
    entry.targetPath = subtitle;
    entry.originalFileName = QFileInfo(backup.path).fileName();
    entry.newFileName = QFileInfo(subtitle).fileName();
    entry.sourceDirectory = QFileInfo(subtitle).absolutePath();
    entry.changedAt = QDateTime::currentDateTimeUtc();
    entry.source = kReviewRecordSource;
    entry.changeType = QStringLiteral("subtitle_replace");
    // The undo puts the backup back only while the subtitle still holds what
    // the approval wrote, so that later edits are never lost.
    const nlohmann::ordered_json details{{"backupPath", backup.path.toStdString()},
                                         {"backupSha256", backup.sha256.toStdString()},
                                         {"backupSize", backup.size},
                                         {"reason", "approve"},
                                         {"schemaVersion", 1},
                                         {"resultSha256", reviewSha256Hex(result).toStdString()}};
    entry.details = QString::fromStdString(details.dump());
    return entry;
}

// A subtitle written under a new name, generated or approved: undone by
// taking the file to the trash while it still holds what was written.
TrackRecordEntry generatedEntry(const QString& path, const QByteArray& bytes, const QString& source) {
    TrackRecordEntry entry;
    // Source and target are the same path, because the file is new and replaced nothing.
    entry.sourcePath = path;
    entry.targetPath = path;
    entry.originalFileName = QFileInfo(path).fileName();
    entry.newFileName = entry.originalFileName;
    entry.sourceDirectory = QFileInfo(path).absolutePath();
    entry.changedAt = QDateTime::currentDateTimeUtc();
    entry.source = source;
    entry.changeType = QStringLiteral("subtitle_generate");
    entry.details = QString::fromStdString(
        nlohmann::ordered_json{{"resultSha256", reviewSha256Hex(bytes).toStdString()}}.dump());
    return entry;
}

// Closes the placement of a new file with its Track Record entry; a step
// left open costs the next start a look at one folder.
void recordPlacedReviewSidecar(NewSidecarFile& file, const QString& path, const QByteArray& bytes, const QString& source) {
    const auto recorded = file.record([&](DbSession&, std::vector<TrackRecordEntry>& entries) -> DbResult<void> {
        entries.push_back(generatedEntry(path, bytes, source));
        return {};
    });
    // A failure is logged and not returned, because the file already stands under its name and the
    // caller's write has succeeded.
    if (!recorded) {
        qWarning().noquote() << "SubtitleReviewService: the step of" << path << "stays open:" << recorded.error().message;
    }
}

}  // namespace

Result<QString> SubtitleReviewService::writeGeneratedSidecar(const QString& videoPath,
                                                             const std::optional<QString>& language,
                                                             const QString& srtText) {
    const QString source = QStringLiteral("Subtitle generation");
    const QByteArray bytes = srtText.toUtf8();
    // One object serves all attempts, so the same bytes are offered under each name in turn.
    NewSidecarFile file(database_, QFileInfo(videoPath).absolutePath(), bytes, source);
    for (int attempt = 0; attempt < kGeneratedNameAttempts; ++attempt) {
        // The name is looked up anew in each pass, since something else can take it between the
        // lookup and the placement. `Taken` therefore leads to another lookup, up to 1000 times.
        auto name = freeGeneratedSidecarName(videoPath, language);
        if (!name) return tl::make_unexpected(name.error());
        const PlacementOutcome placed = file.placeAt(*name);
        if (placed == PlacementOutcome::Taken) continue;
        if (placed == PlacementOutcome::Failed) return tl::make_unexpected(file.message());
        recordPlacedReviewSidecar(file, *name, bytes, source);
        return *name;
    }
    return tl::make_unexpected(QStringLiteral("Could not find a free name beside %1.").arg(videoPath));
}

Result<std::optional<ApprovalOutcome>> SubtitleReviewService::approveReviewItem(qint64 itemId,
                                                                                const QString& targetServer) {
    // The lock is taken before the row is read and lives until the function returns. With the
    // order reversed, another action could change the item in between, and saving it below would
    // overwrite that change.
    const std::optional<ReviewItemLock> lock = ReviewItemLock::tryTake(itemId);
    if (!lock) return itemBusy();
    auto read = readReviewItem(database_, itemId);
    if (!read) return tl::make_unexpected(read.error());
    // A missing row is a success without an outcome, which `approvalNotice` words as its own
    // message; an error would read like a failed write.
    if (!*read) return std::optional<ApprovalOutcome>{};
    SubtitleReviewItem item = **read;
    // A video renamed or moved since generation took its generated subtitle
    // along; writing beside the old name would leave the reviewed text where
    // nobody looks and the moved file unreviewed.
    if (!QFileInfo(item.videoPath).isFile()) {
        return tl::make_unexpected(
            QStringLiteral("The video is no longer at %1, so the subtitle was not written. If it was renamed or "
                           "moved, generate its subtitle again where it is now.")
                .arg(item.videoPath));
    }
    QString content = item.subtitleContent;
    // With no offset, or one of 0.0, the stored text is left exactly as it is. `replaceGenerated`
    // relies on that: it hashes the bytes to tell whether the text was edited, so a needless
    // rewrite would look like an edit.
    if (item.timeshiftOffset && *item.timeshiftOffset != 0.0) {
        content = shiftedReviewContent(content, item.format, *item.timeshiftOffset);
    }
    // The file is written before the row changes, so a failed write leaves the item with its text
    // and offset, ready to be approved again. If the program stops between the two, a repeat with
    // the same text finds the bytes in place and writes no second file.
    auto written = writeApproved(item, content, targetServer);
    if (!written) return tl::make_unexpected(written.error());
    crashPoint("review-after-write");
    // The offset is inside the written times now; keeping it would shift the
    // text a second time at the next approval.
    item.subtitleContent = content;
    item.timeshiftOffset.reset();
    item.status = ReviewStatus::Approved;
    item.reviewedAt = QDateTime::currentDateTimeUtc();
    if (auto saved = saveReviewItem(database_, item); !saved) return tl::make_unexpected(saved.error());
    // The link needs the path that was really written, which for a downloaded subtitle is known
    // only after the search for a name.
    if (auto linked = linkApprovedSubtitle(database_, item.videoPath, reviewLanguage(item.language),
                                           written->writtenPath);
        !linked) {
        return tl::make_unexpected(linked.error().message);
    }
    return std::optional<ApprovalOutcome>{*written};
}

Result<ApprovalOutcome> SubtitleReviewService::writeApproved(const SubtitleReviewItem& item, const QString& content,
                                                             const QString& targetServer) {
    const QByteArray bytes = content.toUtf8();
    const std::optional<QString> target = generatedSidecarPath(item);
    // An item without a generated path has no fixed name yet. Here alone the target server
    // matters, as its convention shapes the name; a generated subtitle keeps the name it has.
    if (!target) {
        return writeUnderFreeName(item, bytes, reviewLanguage(item.language),
                                  namingConventionForServer(targetServer));
    }
    if (anythingAtPath(*target)) return replaceGenerated(item, *target, bytes);
    // The generated file is gone, so the reviewed text goes back under the same name, with nothing
    // to back up.
    NewSidecarFile file(database_, QFileInfo(*target).absolutePath(), bytes, kReviewRecordSource);
    const PlacementOutcome placed = file.placeAt(*target);
    // No other name is tried, since the item belongs to this one. On the next approval the path is
    // occupied, so that run goes through `replaceGenerated`, which compares the contents and backs
    // them up before replacing them.
    if (placed == PlacementOutcome::Taken) {
        return tl::make_unexpected(QStringLiteral("Another file took the name %1 while it was written; approve it "
                                                  "again.")
                                       .arg(QFileInfo(*target).fileName()));
    }
    if (placed == PlacementOutcome::Failed) return tl::make_unexpected(file.message());
    recordPlacedReviewSidecar(file, *target, bytes, kReviewRecordSource);
    return ApprovalOutcome{*target, std::nullopt, false, false};
}

Result<ApprovalOutcome> SubtitleReviewService::writeUnderFreeName(const SubtitleReviewItem& item,
                                                                  const QByteArray& bytes,
                                                                  const std::optional<QString>& language,
                                                                  const QString& convention) {
    NewSidecarFile file(database_, QFileInfo(item.videoPath).absolutePath(), bytes, kReviewRecordSource);
    for (int n = 1; n <= kReviewNameAttempts; ++n) {
        auto name = reviewSidecarName(n, item.format, language, convention, item.videoPath);
        if (!name) return tl::make_unexpected(name.error());
        const QFileInfo there(*name);
        // A folder can hold the name too; it has no text to compare, so the next number is tried.
        if (there.isDir()) continue;
        if (anythingAtPath(*name)) {
            // A file that holds exactly this text already is this subtitle.
            const auto held = readSubtitleBytes(*name);
            // Reusing the file keeps a repeated approval from adding numbered copies. Nothing was
            // written, so no Track Record entry is made either.
            if (held && *held == bytes && there.isFile()) return ApprovalOutcome{*name, std::nullopt, false, false};
            continue;
        }
        const PlacementOutcome placed = file.placeAt(*name);
        // The name was free a moment ago and is now taken; the search moves on to the next number.
        if (placed == PlacementOutcome::Taken) continue;
        if (placed == PlacementOutcome::Failed) return tl::make_unexpected(file.message());
        recordPlacedReviewSidecar(file, *name, bytes, kReviewRecordSource);
        return ApprovalOutcome{*name, std::nullopt, false, false};
    }
    return tl::make_unexpected(QStringLiteral("There is no free name for this subtitle."));
}

Result<ApprovalOutcome> SubtitleReviewService::replaceGenerated(const SubtitleReviewItem& item, const QString& target,
                                                                const QByteArray& bytes) {
    // The identity is taken before the bytes are read. If the file is exchanged in between, the
    // rewrite is given the identity of the old file, which no longer matches. The other way round,
    // old bytes could be paired with the new file's identity, and the backup would not hold what
    // was replaced.
    const std::optional<FileIdentity> identity = fileIdentity(target);
    auto onDisk = readSubtitleBytes(target);
    if (!onDisk || !identity) {
        return tl::make_unexpected(onDisk ? QStringLiteral("%1 could not be read").arg(target) : onDisk.error());
    }
    ApprovalOutcome outcome{target, std::nullopt, false, false};
    // The disk already holds the approved text, so there is neither a backup nor an entry, and the
    // outcome says nothing of earlier changes.
    if (*onDisk == bytes) return outcome;
    const std::optional<QString> generatedHash = generatedContentHash(item);
    // Say the generated text hashes to A. Disk A with reviewed text B is replaced; disk C with
    // text A is kept as it is; disk C with text B is replaced and the change reported. Without a
    // stored hash both flags are true, so the file is replaced and its old bytes are backed up. A
    // time shift alters the bytes and so counts as an edit.
    outcome.changedSinceGeneration = !generatedHash || reviewSha256Hex(*onDisk) != *generatedHash;
    const bool editedInReview = !generatedHash || reviewSha256Hex(bytes) != *generatedHash;
    if (outcome.changedSinceGeneration && !editedInReview) {
        outcome.keptAsIs = true;
        return outcome;
    }
    // The entry is made through a callback because the backup's name is not settled yet: the
    // rewrite may go through several candidates and needs an entry that names the current one.
    auto backup =
        rewriteSubtitleKeepingBackup(database_, target, *onDisk, bytes, *identity, kReviewRecordSource,
                                     [&](const SubtitleBackup& made) { return replacementEntry(made, target, bytes); });
    if (!backup) return tl::make_unexpected(backup.error());
    outcome.backupPath = backup->path;
    return outcome;
}

Result<RejectionOutcome> SubtitleReviewService::rejectReviewItem(qint64 itemId) {
    const std::optional<ReviewItemLock> lock = ReviewItemLock::tryTake(itemId);
    if (!lock) return itemBusy();
    auto read = readReviewItem(database_, itemId);
    if (!read) return tl::make_unexpected(read.error());
    if (!*read) return RejectionOutcome{};
    SubtitleReviewItem item = **read;
    RejectionOutcome outcome;
    const std::optional<QString> generated = generatedSidecarPath(item);
    // For a downloaded item, or a generated file that is already gone, no file is touched and the
    // rejection just changes the item's status.
    if (generated && QFileInfo(*generated).isFile()) {
        TrashMoveOptions options;
        options.source = kReviewRecordSource;
        // This assignment has to precede the next call, which adds the library row's details to
        // the same object; afterwards it would wipe them out.
        options.extraDetails = nlohmann::ordered_json{{"reviewItemId", itemId}};
        // Noted before the move, while the library row still names the subtitle; the relink below
        // makes it name another or none, and an undo could not tell what it had been.
        if (auto noted = noteRowNamingRejected(database_, item.videoPath, *generated, options.extraDetails); !noted) {
            return tl::make_unexpected(noted.error().message);
        }
        auto trashed = moveToTrash(database_, *generated, options);
        if (!trashed) return tl::make_unexpected(trashed.error().text());
        // An empty result means that nothing was moved. The outcome then names no path and the
        // library row stays as it is, but the item is still marked as rejected.
        if (*trashed) {
            outcome.removedPath = *generated;
            outcome.trashPath = (*trashed)->path;
            // The relink looks for other subtitles beside the video, so it has to wait until the
            // rejected one has left the folder, or it could pick that one again.
            if (auto relinked = relinkAfterReject(database_, item.videoPath, *generated); !relinked) {
                return tl::make_unexpected(relinked.error().message);
            }
        }
    }
    // The status is set after the file work, so an error above leaves the item as it was. A
    // repeated rejection that finds the file already gone goes straight to this step.
    item.status = ReviewStatus::Rejected;
    item.reviewedAt = QDateTime::currentDateTimeUtc();
    if (auto saved = saveReviewItem(database_, item); !saved) return tl::make_unexpected(saved.error());
    return outcome;
}

Result<void> SubtitleReviewService::saveEditedContent(qint64 itemId, const QString& srtText) {
    const std::optional<ReviewItemLock> lock = ReviewItemLock::tryTake(itemId);
    if (!lock) return itemBusy();
    auto read = readReviewItem(database_, itemId);
    if (!read) return tl::make_unexpected(read.error());
    // Unlike in approval and rejection, a missing row is an error here: the edited text has
    // nowhere to go, and the caller must not take it for saved.
    if (!*read) return tl::make_unexpected(QStringLiteral("That subtitle is no longer in the review queue"));
    SubtitleReviewItem item = **read;
    // The new text goes into the row alone; the file beside the video keeps its content until the
    // item is approved. The status is not touched.
    item.subtitleContent = srtText;
    // The text handed in is SRT whatever the item held before. Approval uses the format both to
    // shift the times and to choose the name's extension, so the old value would no longer fit.
    item.format = QStringLiteral("srt");
    // The edited text replaces the one the offset was meant for; a leftover offset would move its
    // times at the next approval.
    item.timeshiftOffset.reset();
    return saveReviewItem(database_, item);
}

}  // namespace vlx
