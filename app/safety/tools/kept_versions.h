#pragma once

#include "app/base/result.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>
#include <utility>

namespace vlx::tools {

// The record "kept.json" of a version set aside in ".previous/<token>" of an
// install folder, so the user can go back to it.
struct KeptVersionRecord {
    QDateTime exportedAt;
    QString key;
    QString binaryVersion;                        // "bundled" for the build's own
    QList<std::pair<QString, QString>> files;     // member name, lower-case SHA-256
};

struct KeptVersion {
    QString folder;
    KeptVersionRecord record;
};

inline constexpr auto kPreviousFolderName = ".previous";
inline constexpr auto kKeptRecordName = "kept.json";
inline constexpr auto kBundledLabel = "bundled";

// The record, or none when it breaks any rule (size, schema, version 1,
// names that are plain file names and not protected, 64-digit hashes, at
// most 200 files).
std::optional<KeptVersionRecord> parseKeptRecord(const QByteArray& json);
QByteArray keptRecordJson(const KeptVersionRecord& record);

// Empties ".previous" of `installFolder` and creates the folder for `label`
// in it: an install keeps only the version it replaced.
Result<QString> preparePreviousDir(const QString& installFolder, const QString& label);

// Writes "kept.json" into `keptFolder`, flushed, stamped now.
Result<void> writeKeptRecord(const QString& keptFolder, const QString& key, const QString& label,
                             const QList<std::pair<QString, QString>>& files);

// The newest kept version of `key` in the install folder whose folder name is
// the token of its version; none when there is none.
std::optional<KeptVersion> readKeptRecord(const QString& installFolder, const QString& key);

// Names of the record's files that are missing or changed.
QStringList verifyKeptFiles(const KeptVersion& kept);

// True when the folder exists or could be made and a file can be written
// and removed in it.
bool isInstallDirWritable(const QString& folder);

}  // namespace vlx::tools
