/*
 * Works out the folder an original is archived in, without creating or moving anything. The choice
 * is first resolved to a destination, from a database row's mount path or from the custom folder,
 * and the original's own folder names are then added below it when the choice asks for that. A
 * choice that yields no destination ends as a default ArchivePlace, which stands for the
 * "_originals" folder.
 */
#include "app/media/transcode/originals/archive_place.h"

#include "app/db/library_database.h"
#include "app/db/tables/storage_tiers_sources.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>

namespace vlx {
namespace {

void logArchivePlace(const QString& text) {
    qWarning().noquote() << QStringLiteral("TranscodeQueueService: ") + text;
}

std::optional<QString> tierMountPath(LibraryDatabase& database, qint64 id) {
    auto tier = database.run([id](DbSession& session) { return storageTierById(session, id); });
    // A failed read and a missing row are treated alike: both are logged and lead to the fallback,
    // so the caller gets no database error.
    if (!tier || !*tier) {
        logArchivePlace(QStringLiteral("tier %1 not found, falling back to _originals").arg(id));
        return std::nullopt;
    }
    return (*tier)->mountPath;
}

std::optional<QString> sourceMountPath(LibraryDatabase& database, qint64 id) {
    auto source = database.run([id](DbSession& session) { return storageSourceConfigById(session, id); });
    if (!source || !*source) {
        logArchivePlace(QStringLiteral("source %1 not found, falling back to _originals").arg(id));
        return std::nullopt;
    }
    return (*source)->mountPath;
}

// The chosen destination folder, before mirroring; none for `_originals`.
std::optional<std::pair<ArchiveKind, QString>> chosenDestination(LibraryDatabase& database,
                                                                 const OriginalHandlingChoice& choice) {
    switch (choice.kind) {
        case OriginalHandling::moveToTier:
            if (!choice.tierId) return std::nullopt;
            if (auto mount = tierMountPath(database, *choice.tierId)) return std::pair{ArchiveKind::tier, *mount};
            return std::nullopt;
        case OriginalHandling::moveToSource:
            if (!choice.sourceId) return std::nullopt;
            if (auto mount = sourceMountPath(database, *choice.sourceId))
                return std::pair{ArchiveKind::remoteSource, *mount};
            return std::nullopt;
        case OriginalHandling::moveToCustomPath: {
            const QString folder = choice.customPath.value_or(QString()).trimmed();
            if (folder.isEmpty()) return std::nullopt;
            // A relative folder would land wherever the program happens to run.
            if (QDir::isRelativePath(folder)) {
                logArchivePlace(QStringLiteral("folder \"%1\" is not a full path, falling back to _originals").arg(folder));
                return std::nullopt;
            }
            return std::pair{ArchiveKind::customFolder, folder};
        }
        // These choices name no archive folder, so they give the same empty result as an unusable
        // one, but without a log line.
        case OriginalHandling::keepLocal:
        case OriginalHandling::deleteOriginal:
        case OriginalHandling::trash:
            return std::nullopt;
    }
    return std::nullopt;
}

}  // namespace

// For "/media/Shows/Season 1/e1.mkv" and the destination "/mnt/archive" the result is
// "/mnt/archive/Shows/Season 1". For "/media/e1.mkv" the folder has one name only, so the result
// is "/mnt/archive".
QString mirroredFolder(const QString& destination, const QString& originalCanonical) {
    const QStringList names =
        QFileInfo(QDir::cleanPath(originalCanonical)).path().split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (names.size() < 2) return QDir::cleanPath(destination);
    return QDir::cleanPath(QDir(destination).filePath(names[names.size() - 2] + QLatin1Char('/') + names.last()));
}

ArchivePlace archivePlaceFor(LibraryDatabase& database, const OriginalHandlingChoice& choice, const QString& original) {
    const auto chosen = chosenDestination(database, choice);
    if (!chosen) return {};
    QString folder = QDir::cleanPath(chosen->second);
    if (choice.keepFolders) {
        // Links are resolved first, so the mirrored names are those of the folder that really
        // holds the file. Qt returns an empty path for a file that does not exist, and then the
        // path is used as given.
        const QString canonical = QFileInfo(original).canonicalFilePath();
        folder = mirroredFolder(folder, canonical.isEmpty() ? original : canonical);
    }
    return ArchivePlace{chosen->first, folder};
}

}  // namespace vlx
