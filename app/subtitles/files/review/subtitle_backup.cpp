#include "app/subtitles/files/review/subtitle_backup.h"

#include "app/db/library_database.h"
#include "app/db/tables/table_helpers.h"
#include "app/rename/journalled/new_sidecar_file.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>

#include <nlohmann/json.hpp>

namespace vlx {
namespace {

constexpr int kLastBackupNumber = 9999;
constexpr qsizetype kLongestBackupNameBytes = 255;

QString backupNameFor(const QString& subtitlePath, int n) {
    return n == 1 ? subtitlePath + QStringLiteral(".bak") : QStringLiteral("%1.%2.bak").arg(subtitlePath).arg(n);
}

}  // namespace

DbResult<QSet<QString>> reservedBackupPaths(DbSession& session, const QString& subtitlePath) {
    auto entries = selectWhere<TrackRecordEntries>(
        session,
        "WHERE change_type IN ('subtitle_offset', 'subtitle_replace') AND reverted_at IS NULL AND target_path = ?",
        {subtitlePath});
    if (!entries) return tl::make_unexpected(entries.error());
    QSet<QString> taken;
    for (const TrackRecordEntry& entry : *entries) {
        taken.insert(entry.sourcePath);
        const auto details = nlohmann::json::parse(entry.details.value_or(QString()).toStdString(), nullptr, false);
        if (details.is_object() && details.contains("backupPath") && details["backupPath"].is_string()) {
            taken.insert(QString::fromStdString(details["backupPath"].get<std::string>()));
        }
    }
    return taken;
}

Result<SubtitleBackup> createSubtitleBackup(
    LibraryDatabase& database, const QString& subtitlePath, const QByteArray& bytes, const QString& recordSource,
    const std::function<void(const SubtitleBackup&, std::vector<TrackRecordEntry>&)>& records) {
    const auto inUse = database.run([&](DbSession& session) { return reservedBackupPaths(session, subtitlePath); });
    if (!inUse) return tl::make_unexpected(inUse.error().message);
    if (QFile::encodeName(QFileInfo(backupNameFor(subtitlePath, kLastBackupNumber)).fileName()).size() >
        kLongestBackupNameBytes) {
        return tl::make_unexpected(
            QStringLiteral("The name of %1 is too long to keep a backup beside it.").arg(subtitlePath));
    }
    NewSidecarFile backup(database, QFileInfo(subtitlePath).absolutePath(), bytes, recordSource);
    for (int n = 1; n <= kLastBackupNumber; ++n) {
        const QString candidate = backupNameFor(subtitlePath, n);
        if (inUse->contains(candidate)) continue;
        const PlacementOutcome placed = backup.placeAt(candidate);
        if (placed == PlacementOutcome::Taken) continue;
        if (placed == PlacementOutcome::Failed) return tl::make_unexpected(backup.message());
        const SubtitleBackup made{
            candidate, QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex()),
            bytes.size()};
        auto recorded = backup.record([&](DbSession&, std::vector<TrackRecordEntry>& entries) -> DbResult<void> {
            if (records) records(made, entries);
            return {};
        });
        if (!recorded) {
            return tl::make_unexpected(QStringLiteral("The backup %1 was made, but could not be recorded: %2")
                                           .arg(candidate, recorded.error().message));
        }
        return made;
    }
    return tl::make_unexpected(QStringLiteral("There are too many backups of %1 already.").arg(subtitlePath));
}

}  // namespace vlx
