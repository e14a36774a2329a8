/*
 * Keeps the replaced version of an installed tool in a subfolder of its install folder, with a
 * JSON record of its file names and SHA-256 digests. To keep a version, preparePreviousDir empties
 * the place and makes the folder, and writeKeptRecord then adds the record. To find it again,
 * readKeptRecord picks the newest matching record and verifyKeptFiles compares the files with it.
 * The record is read from disk as untrusted input, so parseKeptRecord refuses it whole when a
 * required field is wrong.
 */
#include "app/safety/tools/kept_versions.h"

#include "app/core/file_hash.h"
#include "app/core/file_io.h"
#include "app/core/json.h"
#include "app/core/text_sanitizer.h"
#include "app/core/untrusted_json.h"
#include "app/safety/tools/tool_manifest.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTimeZone>

namespace vlx::tools {

namespace {

constexpr qsizetype kMaxRecordBytes = 65'536;
constexpr qsizetype kMaxRecordFiles = 200;

// A missing field and one of another type both give none, while empty text is returned as it is
// and left to the caller.
std::optional<QString> textField(const Json& object, const char* name) {
    const auto found = object.find(name);
    if (found == object.end() || !found->is_string()) return std::nullopt;
    return QString::fromStdString(found->get<std::string>());
}

// Names from the record are later joined to the kept folder, so a separator or ".." would lead out
// of it. A name that sanitizing would alter is refused rather than changed, since the changed name
// would be a different file.
bool isPlainFileName(const QString& name) {
    return !name.isEmpty() && name.size() <= 255 && sanitizeDisplayText(name, 255) == name && !name.contains(u'/') &&
           !name.contains(u'\\') && name != u"." && name != u".." && isAllowedMemberName(name);
}

}  // namespace

std::optional<KeptVersionRecord> parseKeptRecord(const QByteArray& json) {
    if (json.size() > kMaxRecordBytes) return std::nullopt;
    const Json root = parseUntrustedJson<Json>(json);
    if (!root.is_object()) return std::nullopt;
    // An absent field compares unequal to the text, so this also refuses a record without a
    // schema.
    if (textField(root, "schema") != QStringLiteral("vlx-binary-previous")) return std::nullopt;
    const auto version = root.find("version");
    if (version == root.end() || !version->is_number_integer() || version->get<std::int64_t>() != 1) {
        return std::nullopt;
    }
    const auto key = textField(root, "key");
    const auto label = textField(root, "binaryVersion");
    if (!key || !label) return std::nullopt;
    KeptVersionRecord record;
    record.key = sanitizeDisplayText(*key, 64);
    record.binaryVersion = sanitizeDisplayText(*label, 64);
    // Tested after sanitizing, because a text can be non-empty before it and have nothing left.
    if (record.key.isEmpty() || record.binaryVersion.isEmpty()) return std::nullopt;
    const auto files = root.find("files");
    if (files == root.end() || !files->is_object() || files->empty() || files->size() > kMaxRecordFiles) {
        return std::nullopt;
    }
    static const QRegularExpression hex(QStringLiteral("^[0-9a-fA-F]{64}$"));
    for (const auto& [name, hash] : files->items()) {
        const QString fileName = QString::fromStdString(name);
        if (!isPlainFileName(fileName) || !hash.is_string()) return std::nullopt;
        const QString digest = QString::fromStdString(hash.get<std::string>());
        if (!hex.match(digest).hasMatch()) return std::nullopt;
        // verifyKeptFiles compares digests as exact text, so they are held in one letter case.
        record.files.append({fileName, digest.toLower()});
    }
    const auto stamp = textField(root, "exportedAt");
    record.exportedAt = stamp ? QDateTime::fromString(*stamp, Qt::ISODateWithMs) : QDateTime();
    // A bad time does not fail the record. The epoch makes it lose against a record with any later
    // time in readKeptRecord.
    if (!record.exportedAt.isValid()) record.exportedAt = QDateTime::fromMSecsSinceEpoch(0, QTimeZone::utc());
    return record;
}

// Checks nothing itself: a record with no files, or with more than 200, is written but refused by
// parseKeptRecord when read back.
QByteArray keptRecordJson(const KeptVersionRecord& record) {
    Json files = Json::object();
    for (const auto& [name, hash] : record.files) files[name.toStdString()] = hash.toStdString();
    const Json root{{"schema", "vlx-binary-previous"},
                    {"version", 1},
                    {"exportedAt", record.exportedAt.toUTC().toString(Qt::ISODateWithMs).toStdString()},
                    {"key", record.key.toStdString()},
                    {"binaryVersion", record.binaryVersion.toStdString()},
                    {"files", files}};
    return QByteArray::fromStdString(root.dump());
}

// Everything kept before is deleted, whatever tool or version it belongs to, so call it only when
// the old copy may go. On failure, entries already removed stay removed.
Result<QString> preparePreviousDir(const QString& installFolder, const QString& label) {
    QDir previous(QDir(installFolder).filePath(QLatin1String(kPreviousFolderName)));
    if (previous.exists()) {
        // Hidden and system entries are listed too, so dot files and broken links do not stay
        // behind.
        for (const QFileInfo& entry : previous.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                                             QDir::NoDotAndDotDot)) {
            // A link to a folder is removed as a link; removing it recursively would delete the
            // contents of the folder it points to.
            const bool removed = entry.isDir() && !entry.isSymLink() ? QDir(entry.filePath()).removeRecursively()
                                                                     : QFile::remove(entry.filePath());
            if (!removed) return tl::make_unexpected(QStringLiteral("could not empty %1").arg(previous.path()));
        }
    }
    const QString folder = previous.filePath(toolFolderToken(label));
    if (!QDir().mkpath(folder)) return tl::make_unexpected(QStringLiteral("could not create %1").arg(folder));
    return folder;
}

Result<void> writeKeptRecord(const QString& keptFolder, const QString& key, const QString& label,
                             const QList<std::pair<QString, QString>>& files) {
    // The label must be the one given to preparePreviousDir, because readKeptRecord skips a folder
    // whose name does not match its record.
    const KeptVersionRecord record{QDateTime::currentDateTimeUtc(), key, label, files};
    return writeFileAtomically(QDir(keptFolder).filePath(QLatin1String(kKeptRecordName)), keptRecordJson(record),
                               0644);
}

std::optional<KeptVersion> readKeptRecord(const QString& installFolder, const QString& key) {
    const QDir previous(QDir(installFolder).filePath(QLatin1String(kPreviousFolderName)));
    if (!previous.exists()) return std::nullopt;
    std::optional<KeptVersion> best;
    for (const QFileInfo& folder : previous.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        if (folder.fileName().startsWith(u'.') || folder.isSymLink()) continue;
        const QString recordPath = QDir(folder.filePath()).filePath(QLatin1String(kKeptRecordName));
        // The size is looked at before reading, so an oversized file is never loaded. A missing
        // file has size 0 here and is skipped after the read.
        if (QFileInfo(recordPath).size() > kMaxRecordBytes) continue;
        const auto bytes = readFileIfPresent(recordPath);
        if (!bytes || !*bytes) continue;
        const auto record = parseKeptRecord(**bytes);
        // A record copied into another version's folder fails the name comparison and is passed
        // over.
        if (!record || record->key != key || toolFolderToken(record->binaryVersion) != folder.fileName()) continue;
        // Folders come in name order and only a later time wins, so of two records with equal
        // times the first by name is kept.
        if (!best || record->exportedAt > best->record.exportedAt) best = KeptVersion{folder.filePath(), *record};
    }
    return best;
}

// Returns the names that differ; an empty list means all recorded files match. A missing or
// unreadable file counts as changed, while extra files in the folder are not reported.
QStringList verifyKeptFiles(const KeptVersion& kept) {
    QStringList changed;
    for (const auto& [name, hash] : kept.record.files) {
        const auto actual = sha256OfFile(QDir(kept.folder).filePath(name));
        if (!actual || *actual != hash) changed.append(name);
    }
    return changed;
}

// Tries a real write instead of reading permission bits, and creates the folder if it is missing.
// A probe file that cannot be removed again also gives false.
bool isInstallDirWritable(const QString& folder) {
    if (!QDir().mkpath(folder)) return false;
    const QString probe = QDir(folder).filePath(QStringLiteral(".vlx-write-test"));
    QFile file(probe);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(QByteArray(1, '\0')) != 1) return false;
    file.close();
    return QFile::remove(probe);
}

}  // namespace vlx::tools
