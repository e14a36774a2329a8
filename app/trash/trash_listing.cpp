/*
 * Finds the trash folders of the library roots, builds an entry for each file in them and deletes
 * single entries through the journal. listTrash takes its folders from trashFoldersOfRoots and its
 * entries from readTrashSidecar. A sidecar's original path is kept only if isAcceptedOriginalPath
 * agrees, while a missing date is filled in from the file itself. deleteFromTrash checks the
 * folders of its path again, whatever the entry's source.
 */
#include "app/trash/trash_listing.h"

#include "app/catalog/scan/file_kinds.h"
#include "app/core/untrusted_json.h"
#include "app/file_changes/journalled/journalled_file_op.h"
#include "app/platform/file_ops/file_removal.h"
#include "app/trash/cleanup_paths.h"
#include "app/trash/permanent_delete.h"
#include "app/trash/trash_records.h"
#include "app/trash/trash_service.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>

namespace vlx {

namespace {

// A sidecar holds five short members; anything far larger is not one.
constexpr qint64 kSidecarSizeLimit = 64 * 1024;

// The values as the sidecar gives them; the original path is not yet checked against the roots.
struct SidecarFields {
    QString originalPath;
    QDateTime deletedAt;
    std::optional<qint64> itemId;
};

// Reads the members in their order; a member of the wrong type ends the read
// with what was taken before it, as the error says.
QString readSidecarFields(const QString& sidecarPath, SidecarFields& fields) {
    QFile file(sidecarPath);
    if (!file.open(QIODevice::ReadOnly)) return file.errorString();
    // Checked before readAll, so an oversized file is never loaded into memory.
    if (file.size() > kSidecarSizeLimit) return QStringLiteral("the file is too large to be a sidecar");
    const auto json = parseUntrustedJson(file.readAll());
    if (json.is_discarded()) return QStringLiteral("it is not JSON");
    if (!json.is_object()) return QStringLiteral("it is not a JSON object");
    const auto schema = json.find("schema");
    const auto version = json.find("version");
    // Another schema is no error: the fields stay empty and nothing is logged. A version above 1
    // is treated the same way below.
    if (schema == json.end() || !schema->is_string() || schema->get<std::string>() != "vlx-trash-entry") return {};
    if (version == json.end() || !version->is_number_integer()) return QStringLiteral("\"version\" is not an integer");
    if (version->get<qint64>() > 1) return {};

    if (const auto original = json.find("originalPath"); original != json.end()) {
        if (!original->is_string()) return QStringLiteral("\"originalPath\" is not a text");
        fields.originalPath = QString::fromStdString(original->get<std::string>());
    }
    if (const auto deleted = json.find("deletedAt"); deleted != json.end()) {
        if (!deleted->is_string()) return QStringLiteral("\"deletedAt\" is not a text");
        const QDateTime parsed =
            QDateTime::fromString(QString::fromStdString(deleted->get<std::string>()), Qt::ISODateWithMs);
        // A text that is not a date is passed over without an error, so the item id is still read
        // and the caller falls back to the file's own time.
        if (parsed.isValid()) fields.deletedAt = parsed;
    }
    if (const auto item = json.find("itemId"); item != json.end()) {
        if (!item->is_number_integer()) return QStringLiteral("\"itemId\" is not an integer");
        fields.itemId = item->get<qint64>();
    }
    return {};
}

}  // namespace

QString TrashEntry::name() const {
    return QFileInfo(path).fileName();
}

QString rootHoldingTrashedFile(const QString& trashedFile, const QStringList& rootPaths) {
    const QString file = QDir::cleanPath(trashedFile);
    QString best;
    for (const QString& root : rootPaths) {
        const QString cleanRoot = QDir::cleanPath(root);
        // With roots /m and /m/tv, the file /m/tv/.vlx-trash/a.mkv matches only /m/tv, because
        // /m/.vlx-trash does not hold it. The size test decides when several roots match.
        if (isInsideFolder(file, cleanRoot + QLatin1Char('/') + kTrashFolderName) && cleanRoot.size() > best.size())
            best = cleanRoot;
    }
    return best;
}

namespace {

// A trash folder is never a place to restore to; an "_originals" folder is:
// a preserved original deleted from the Cleanup page came from there and goes
// back there.
bool liesInATrashFolder(const QString& path) {
    QRegularExpressionMatchIterator folders = appFolderPattern().globalMatch(path);
    while (folders.hasNext()) {
        // Goes through every match, so a path with both an "_originals" and a trash folder in it
        // is still refused.
        if (folders.next().captured(1).compare(QLatin1String("_originals"), Qt::CaseInsensitive) != 0) return true;
    }
    return false;
}

}  // namespace

bool isAcceptedOriginalPath(const QString& trashedFile, const QString& originalPath, const QStringList& rootPaths) {
    // The path must already be in its cleaned form: /m/a/../b is refused, not turned into /m/b.
    if (!originalPath.startsWith(QLatin1Char('/')) || QDir::cleanPath(originalPath) != originalPath) return false;
    const QStringList parts = originalPath.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (parts.contains(QLatin1String(".")) || parts.contains(QLatin1String(".."))) return false;
    const QString root = rootHoldingTrashedFile(trashedFile, rootPaths);
    // An empty root means that no given root's trash holds the file, so no original path is
    // accepted for it.
    return !root.isEmpty() && isInsideFolder(originalPath, root) && !liesInATrashFolder(originalPath);
}

TrashEntry readTrashSidecar(const QString& trashedFile, const QStringList& rootPaths) {
    TrashEntry entry;
    entry.path = trashedFile;
    const QString sidecarPath = trashedFile + kTrashSidecarSuffix;
    // isFile() follows links, so the link test is needed to ignore a sidecar that is a link.
    if (QFileInfo(sidecarPath).isFile() && !QFileInfo(sidecarPath).isSymLink()) {
        SidecarFields fields;
        const QString error = readSidecarFields(sidecarPath, fields);
        // An error does not discard what was read before it: with a good "originalPath" and a
        // "deletedAt" of the wrong type, the path is still used.
        if (!error.isEmpty()) qWarning().noquote() << "TrashService: bad sidecar for" << trashedFile + u": " + error;
        if (!fields.originalPath.isEmpty() && isAcceptedOriginalPath(trashedFile, fields.originalPath, rootPaths))
            entry.originalPath = fields.originalPath;
        else if (!fields.originalPath.isEmpty())
            qWarning().noquote() << "TrashService: not restoring" << trashedFile << "to" << fields.originalPath
                                 << "because that place is not in the library root of its trash";
        entry.deletedAt = fields.deletedAt;
        entry.itemId = fields.itemId;
    }
    const QFileInfo info(trashedFile);
    if (info.exists()) {
        entry.sizeBytes = info.size();
        if (!entry.deletedAt.isValid()) entry.deletedAt = info.lastModified();
    }
    // With neither a recorded date nor a file time, the epoch keeps the date valid for the sort in
    // listTrash.
    if (!entry.deletedAt.isValid()) entry.deletedAt = QDateTime::fromMSecsSinceEpoch(0);
    return entry;
}

bool isInRealTrashFolder(const QString& path) {
    // The climb below works on the text of the path, so the path must be clean first.
    if (QDir::cleanPath(path) != path || !isInTrashFolder(path)) return false;
    // Every folder from the file's own up to the nearest ".vlx-trash" must be a
    // real folder: through a link, the "trashed" file would be somebody else's.
    for (QString folder = QFileInfo(path).path();; folder = QFileInfo(folder).path()) {
        // Comes before the name test, so the trash folder itself must be real too. For
        // /m/.vlx-trash/d/a.mkv the loop checks d, then .vlx-trash, and stops there without
        // looking at /m.
        if (!isRealFolder(folder)) return false;
        if (QFileInfo(folder).fileName() == kTrashFolderName) return true;
        // The top folder is its own parent; without this test the loop would not end there.
        if (folder == QFileInfo(folder).path()) return false;
    }
}

bool deleteFromTrash(LibraryDatabase& database, const TrashEntry& entry) {
    if (!isInRealTrashFolder(entry.path)) return false;
    const PermanentDeleteResult deleted = deleteForGood(database, entry.path, DeleteStepFacts{true, nullptr},
                                                        FileChangeOrigin{QStringLiteral("Trash"), {}, entry.itemId});
    RemovalResult removal = deleted.removal;
    QString failed = entry.path;
    // deleteForGood returns before its note step when the file is absent, so the note is removed
    // here.
    if (removal.outcome == RemovalOutcome::Absent) {
        // The file went before: a note left behind is the program's own.
        failed = entry.path + kTrashSidecarSuffix;
        removal = removeFile(failed);
    }
    // Absent counts as success, so deleting an entry that is already gone returns true.
    if (removal.outcome == RemovalOutcome::Removed || removal.outcome == RemovalOutcome::Absent) return true;
    const QString reason =
        removal.outcome == RemovalOutcome::NotAFile ? QStringLiteral("it is not a file") : removal.message;
    qWarning().noquote() << "TrashService: delete failed for" << failed + u": " + reason;
    return false;
}

QStringList trashFoldersOfRoots(const QStringList& rootPaths) {
    QStringList folders;
    QSet<QString> visited;
    for (const QString& root : rootPaths) {
        const QString folder = QDir::cleanPath(root + QLatin1Char('/') + kTrashFolderName);
        // Cleaning makes /m and /m/ give the same folder. It is marked as visited before the link
        // test, so a repeated root does not repeat the warning.
        if (visited.contains(folder)) continue;
        visited.insert(folder);
        if (QFileInfo(folder).isSymLink()) {
            qWarning().noquote() << "TrashService:" << folder << "is a link, not a trash folder; it was left alone";
            continue;
        }
        if (isRealFolder(folder)) folders << folder;
    }
    return folders;
}

std::vector<TrashEntry> listTrash(const QStringList& rootPaths) {
    std::vector<TrashEntry> entries;
    for (const QString& folder : trashFoldersOfRoots(rootPaths)) {
        // An unreadable folder is skipped with a warning, and the other roots are still listed.
        if (!QFileInfo(folder).isReadable()) {
            qWarning().noquote() << "TrashService: cannot list" << folder + u": permission denied";
            continue;
        }
        QDirIterator walk(folder, QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks,
                          QDirIterator::Subdirectories);
        while (walk.hasNext()) {
            const QString file = walk.next();
            if (isTrashNoteFile(file)) continue;
            entries.push_back(readTrashSidecar(file, rootPaths));
        }
    }
    // Entries with the same time keep the order in which the walk found them.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const TrashEntry& a, const TrashEntry& b) { return a.deletedAt > b.deletedAt; });
    return entries;
}

}  // namespace vlx
