/*
 * Replaces a subtitle's bytes while a copy of the old ones stays beside it, as one change that can
 * be undone. The rewrite first asks the database which backup names active Track Record entries
 * still need, then walks the numbered names and hands the first free one to the journalled
 * replacement. That replacement calls back to place the backup before the new bytes go in. A name
 * lost to another file leads to the next number, while other failures end the rewrite with an
 * error.
 */
#include "app/subtitles/files/review/subtitle_backup.h"

#include "app/db/library_database.h"
#include "app/db/tables/table_helpers.h"
#include "app/file_changes/journalled/new_sidecar_file.h"
#include "app/file_changes/recovery/journalled_content_replacement.h"
#include "app/platform/crash_points.h"

#include <QCryptographicHash>
#include <QDebug>
#include <QFile>
#include <QFileInfo>

#include <nlohmann/json.hpp>

#include <optional>

namespace vlx {
namespace {

constexpr int kLastBackupNumber = 9999;
constexpr qsizetype kLongestBackupNameBytes = 255;

// For "a.srt" the names run "a.srt.bak", "a.srt.2.bak", "a.srt.3.bak"; the first carries no
// number.
QString backupNameFor(const QString& subtitlePath, int n) {
    return n == 1 ? subtitlePath + QStringLiteral(".bak") : QStringLiteral("%1.%2.bak").arg(subtitlePath).arg(n);
}

}  // namespace

// A name stays reserved even if no file has it now, because a new backup there could be mistaken
// for the one an older undo expects. Entries already reverted release their names.
DbResult<QSet<QString>> reservedBackupPaths(DbSession& session, const QString& subtitlePath) {
    auto entries = selectWhere<TrackRecordEntries>(
        session,
        "WHERE change_type IN ('subtitle_offset', 'subtitle_replace') AND reverted_at IS NULL AND target_path = ?",
        {subtitlePath});
    if (!entries) return tl::make_unexpected(entries.error());
    QSet<QString> taken;
    for (const TrackRecordEntry& entry : *entries) {
        taken.insert(entry.sourcePath);
        // Parsing without exceptions turns missing or malformed details into a value that is not
        // an object, so such an entry reserves just its source path.
        const auto details = nlohmann::json::parse(entry.details.value_or(QString()).toStdString(), nullptr, false);
        if (details.is_object() && details.contains("backupPath") && details["backupPath"].is_string()) {
            taken.insert(QString::fromStdString(details["backupPath"].get<std::string>()));
        }
    }
    return taken;
}

Result<SubtitleBackup> rewriteSubtitleKeepingBackup(
    LibraryDatabase& database, const QString& subtitlePath, const QByteArray& before, const QByteArray& after,
    const FileIdentity& expected, const QString& recordSource,
    const std::function<TrackRecordEntry(const SubtitleBackup&)>& entryFor) {
    const auto inUse = database.run([&](DbSession& session) { return reservedBackupPaths(session, subtitlePath); });
    if (!inUse) return tl::make_unexpected(inUse.error().message);
    // Tested with the longest number, so a name that passes fits for each number of the loop, and
    // a failure comes before anything is written.
    if (QFile::encodeName(QFileInfo(backupNameFor(subtitlePath, kLastBackupNumber)).fileName()).size() >
        kLongestBackupNameBytes) {
        return tl::make_unexpected(
            QStringLiteral("The name of %1 is too long to keep a backup beside it.").arg(subtitlePath));
    }
    const QString folder = QFileInfo(subtitlePath).absolutePath();
    const QString sha256 = QString::fromLatin1(QCryptographicHash::hash(before, QCryptographicHash::Sha256).toHex());
    for (int n = 1; n <= kLastBackupNumber; ++n) {
        const QString candidate = backupNameFor(subtitlePath, n);
        if (inUse->contains(candidate) || fileIdentity(candidate)) continue;
        const SubtitleBackup made{candidate, sha256, before.size()};
        // Made within the rewrite's step, so that no kill leaves the backup
        // behind without a step that tells the next start whose it is.
        std::optional<NewSidecarFile> backup;
        // Set inside the callback, which can return no more than an error text; this is how the
        // loop tells a lost name from a real failure.
        bool nameTaken = false;
        ContentStepRecord record;
        // The entry can be made before the backup exists, since its path, hash and size come from
        // the candidate name and `before`.
        record.entry = entryFor(made);
        record.preparedFile = candidate;
        record.prepare = [&]() -> Result<void> {
            backup.emplace(database, folder, before, recordSource);
            const PlacementOutcome placed = backup->placeAt(candidate);
            if (placed == PlacementOutcome::Taken) {
                nameTaken = true;
                return tl::make_unexpected(QStringLiteral("%1 was taken meanwhile").arg(candidate));
            }
            if (placed == PlacementOutcome::Failed) return tl::make_unexpected(backup->message());
            crashPoint("subtitle-after-backup");
            return {};
        };
        const ContentReplacementResult replaced =
            replaceJournalledFileContent(database, subtitlePath, after, expected, recordSource, record);
        if (replaced.outcome == ContentReplacementOutcome::Replaced) {
            // Left open, the backup's step is closed by the next start.
            if (auto closed = backup->record({}); !closed) {
                qWarning().noquote() << "Subtitle backup: the step of" << candidate
                                     << "stays open:" << closed.error().message;
            }
            return made;
        }
        // The copy must go before another number is tried, or each failed attempt would leave one
        // behind. `backup` is empty when the replacement failed before it called `prepare`.
        if (backup && backup->placedPath() && !backup->withdraw()) {
            return tl::make_unexpected(
                QStringLiteral("%1 (%2 could not be taken away again; the next start removes it)")
                    .arg(replaced.message, QFileInfo(candidate).fileName()));
        }
        if (nameTaken) continue;
        return tl::make_unexpected(replaced.message);
    }
    return tl::make_unexpected(QStringLiteral("There are too many backups of %1 already.").arg(subtitlePath));
}

}  // namespace vlx
