/*
 * Brings an NFO file to a wanted text and keeps whatever different content it held before. The
 * film and episode functions build path and document and pass both to `writeNfoIfChanged`, which
 * does nothing for equal bytes, creates a missing file through `placeNewFile`, or else calls
 * `keepReplacedContent` and then `rewriteFile`. The backup has to succeed before the rewrite
 * starts. The entry for a replacement comes last, since it names the backup. Failures come back as
 * a message in the result.
 */
#include "app/media/metadata_writer/nfo_writer.h"

#include "app/core/file_io.h"
#include "app/core/path_helpers.h"
#include "app/db/library_database.h"
#include "app/db/tables/track_record_audit_log.h"
#include "app/file_changes/journalled/new_sidecar_file.h"
#include "app/file_changes/recovery/journalled_content_replacement.h"
#include "app/platform/file_ops/file_identity.h"
#include "app/track_record/file_product_steps.h"

#include <nlohmann/json.hpp>

#include <QCryptographicHash>
#include <QDateTime>
#include <QFileInfo>

namespace vlx {
namespace {

// Gives 64 lowercase hexadecimal digits, the form stored in the entry's details.
QString nfoSha256(const QByteArray& bytes) {
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

// Source and target, and old and new name, are equal because the file stays where it is. What
// tells one change from another is the change type and the JSON details.
TrackRecordEntry nfoEntry(const QString& path, const QString& changeType, const nlohmann::ordered_json& details) {
    TrackRecordEntry entry;
    entry.sourcePath = path;
    entry.targetPath = path;
    entry.originalFileName = QFileInfo(path).fileName();
    entry.newFileName = entry.originalFileName;
    entry.sourceDirectory = QFileInfo(path).absolutePath();
    entry.changedAt = QDateTime::currentDateTimeUtc();
    entry.source = kNfoRecordSource;
    entry.changeType = changeType;
    entry.details = QString::fromStdString(details.dump());
    return entry;
}

// A new file of ours named `path`, with the caller's entry saved as the step
// closes. Fails when anything took the name meanwhile.
Result<void> placeNewFile(LibraryDatabase& database, const QString& path, const QByteArray& bytes,
                          std::optional<TrackRecordEntry> entry) {
    NewSidecarFile file(database, QFileInfo(path).absolutePath(), bytes, kNfoRecordSource, kFileOpNfoWrite);
    // The caller looked for the file earlier, so another program may have created one since then.
    // That case has its own outcome and message, and the other file keeps the name.
    switch (file.placeAt(path)) {
        case PlacementOutcome::Placed:
            break;
        case PlacementOutcome::Taken:
            return tl::make_unexpected(QStringLiteral("Another file took the name %1 meanwhile; it was left alone.")
                                           .arg(QFileInfo(path).fileName()));
        case PlacementOutcome::Failed:
            return tl::make_unexpected(file.message());
    }
    auto recorded = file.record([&](DbSession& session, std::vector<TrackRecordEntry>&) -> DbResult<void> {
        // Backups are placed without an entry. They are reached through the "backupPath" of the
        // replacement's entry instead.
        if (!entry) return {};
        if (auto saved = saveTrackRecordEntry(session, *entry); !saved) return tl::make_unexpected(saved.error());
        return {};
    });
    if (!recorded) return tl::make_unexpected(recorded.error().message);
    return {};
}

// Rewrites the file of ours or the user's at `path`, which must still be the
// file it was when it was read.
Result<void> rewriteFile(LibraryDatabase& database, const QString& path, const QByteArray& bytes) {
    const std::optional<FileIdentity> identity = fileIdentity(path);
    if (!identity) return tl::make_unexpected(QStringLiteral("%1 could not be looked at.").arg(path));
    const ContentReplacementResult replaced =
        replaceJournalledFileContent(database, path, bytes, *identity, kNfoRecordSource);
    // Any other outcome counts as a failure, and its message is passed on unchanged.
    if (replaced.outcome != ContentReplacementOutcome::Replaced) return tl::make_unexpected(replaced.message);
    return {};
}

// Keeps the bytes the NFO holds now; the path of the backup that holds them.
Result<QString> keepReplacedContent(LibraryDatabase& database, const QString& path, const QByteArray& existing) {
    // Say an NFO goes through the contents A, B, C and D. Replacing A puts A into ".bak".
    // Replacing B finds A there and puts B into ".last.bak", and replacing C writes C over B. A
    // and the newest replaced content survive, while B is dropped.
    const QString first = path + QStringLiteral(".bak");
    if (!existsAtAll(first)) {
        if (auto kept = placeNewFile(database, first, existing, std::nullopt); !kept) return tl::make_unexpected(kept.error());
        return first;
    }
    const auto firstBytes = readWholeFile(first);
    // Content that ".bak" already holds needs no second copy. A ".bak" that cannot be read counts
    // as different, so the content goes to ".last.bak" and the ".bak" is left alone.
    if (firstBytes && *firstBytes == existing) return first;
    const QString last = path + QStringLiteral(".last.bak");
    if (existsAtAll(last)) {
        // Something other than a plain file under this name, a folder for example, cannot take the
        // content. The error returned here also stops the NFO from being rewritten.
        if (!isPlainFileAt(last)) {
            return tl::make_unexpected(QStringLiteral("%1 is not a file, so no backup could be kept.").arg(last));
        }
        if (auto kept = rewriteFile(database, last, existing); !kept) return tl::make_unexpected(kept.error());
    } else if (auto kept = placeNewFile(database, last, existing, std::nullopt); !kept) {
        return tl::make_unexpected(kept.error());
    }
    return last;
}

}  // namespace

Result<NfoWriteOutcome> writeNfoIfChanged(LibraryDatabase& database, const QString& path, const QString& text) {
    // The comparison below works on these bytes, so an existing file with the same text but other
    // line endings or a byte order mark counts as different.
    const QByteArray bytes = text.toUtf8();
    if (!existsAtAll(path)) {
        const nlohmann::ordered_json details{{"resultSha256", nfoSha256(bytes).toStdString()}};
        if (auto placed = placeNewFile(database, path, bytes, nfoEntry(path, QStringLiteral("nfo_write"), details));
            !placed) {
            return tl::make_unexpected(placed.error());
        }
        return NfoWriteOutcome::Created;
    }
    if (!isPlainFileAt(path)) return tl::make_unexpected(QStringLiteral("%1 is not a file.").arg(path));
    // What cannot be read cannot be kept, so it is not replaced either.
    const auto existing = readWholeFile(path);
    if (!existing) return tl::make_unexpected(existing.error());
    // Makes repeated runs harmless: without a change there is no backup, no rewrite and no entry,
    // and ".last.bak" keeps what it has.
    if (*existing == bytes) return NfoWriteOutcome::Unchanged;
    const auto backup = keepReplacedContent(database, path, *existing);
    if (!backup) return tl::make_unexpected(backup.error());
    if (auto rewritten = rewriteFile(database, path, bytes); !rewritten) return tl::make_unexpected(rewritten.error());
    // Describes both sides of the change: size and hash of the old content as kept in the backup,
    // and the hash of the new content.
    const nlohmann::ordered_json details{{"backupPath", backup->toStdString()},
                                         {"backupSize", existing->size()},
                                         {"backupSha256", nfoSha256(*existing).toStdString()},
                                         {"resultSha256", nfoSha256(bytes).toStdString()}};
    TrackRecordEntry entry = nfoEntry(path, QStringLiteral("nfo_replace"), details);
    // Unlike a new file, whose entry is saved as its step closes, a replacement gets its entry in
    // a separate save after the rewrite. An error from here therefore means that the NFO already
    // holds the new text, so a caller must not take every error as "unchanged".
    if (auto saved = saveTrackRecordEntry(database, entry); !saved) {
        return tl::make_unexpected(
            QStringLiteral("%1 was written, but its Track Record entry was not: %2").arg(path, saved.error().message));
    }
    return NfoWriteOutcome::Replaced;
}

Result<NfoWriteOutcome> writeMovieNfo(LibraryDatabase& database, const QString& mediaPath, const MovieNfo& movie) {
    // The NFO is named after the video's spelling on disk: a request for movie.mkv where the disk
    // has Movie.mkv writes Movie.nfo.
    return writeNfoIfChanged(database, nfoPathFor(resolveOnDiskCase(mediaPath)), movieNfoDocument(movie));
}

Result<NfoWriteOutcome> writeEpisodeNfo(LibraryDatabase& database, const QString& mediaPath,
                                        const EpisodeNfo& episode) {
    return writeNfoIfChanged(database, nfoPathFor(resolveOnDiskCase(mediaPath)), episodeNfoDocument(episode));
}

}  // namespace vlx
