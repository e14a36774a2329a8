#include "app/db/page_size_migration.h"

#include "app/core/file_io.h"
#include "app/db/database_copy.h"
#include "app/db/database_files.h"
#include "app/db/keyed_file_open.h"
#include "app/db/open_time_work.h"
#include "app/platform/crash_points.h"

#include <QDebug>
#include <QFileInfo>

namespace vlx {

namespace {

// The suffixes of a copy's own files: SQLCipher writes the copy with a
// rollback journal, and the checking connection may leave the log files.
const QStringList kRepagingCompanions{QString(), QStringLiteral("-journal"), QStringLiteral("-wal"),
                                      QStringLiteral("-shm")};

struct LegacyFileFacts {
    QMap<QString, qint64> rowCounts;
    int schemaVersion = 0;
};

// Copies the legacy file's log back, takes its facts and writes the copy; the
// connection closes on return, the last one of the file, which removes the
// log.
Result<LegacyFileFacts> exportFromLegacyFile(const QString& databaseFile, const QString& tempPath,
                                             const QByteArray& keyHex) {
    // An attached file is made only by a connection that may make files; the
    // caller has seen the file there.
    auto opened = openKeyedFileWithPages(databaseFile, keyHex, SqliteConnection::FileCreation::createWhenMissing,
                                         CipherPageSize::legacy);
    if (!opened) return tl::make_unexpected(opened.error().message);
    SqliteConnection& legacy = **opened;
    // Nothing else has the file open, so the copy is complete or refused.
    bool complete = false;
    auto copied = legacy.query("PRAGMA wal_checkpoint(TRUNCATE);", {}, [&](const ResultRow& row) {
        complete = row.integer(0) == 0;
        return false;
    });
    if (!copied) return tl::make_unexpected(copied.error().message);
    if (!complete) return tl::make_unexpected(QStringLiteral("its log could not be copied back in full"));
    LegacyFileFacts facts;
    auto counts = tableRowCounts(legacy);
    if (!counts) return tl::make_unexpected(counts.error());
    facts.rowCounts = *counts;
    facts.schemaVersion = readUserVersion(legacy);
    if (auto exported = exportKeyedCopy(legacy, tempPath, keyHex); !exported)
        return tl::make_unexpected(exported.error());
    crashPoint("repage-after-export");
    return facts;
}

// Why the copy may not take the file's place; nothing when it may.
std::optional<QString> copyProblem(const QString& tempPath, const QByteArray& keyHex, const LegacyFileFacts& legacy) {
    auto opened = openKeyedFileWithPages(tempPath, keyHex, SqliteConnection::FileCreation::existingOnly,
                                         CipherPageSize::standard);
    if (!opened) return QStringLiteral("the copy does not open: ") + opened.error().message;
    SqliteConnection& copy = **opened;
    if (const int version = readUserVersion(copy); version != legacy.schemaVersion) {
        return QStringLiteral("the copy has schema version %1 where the file has %2")
            .arg(version)
            .arg(legacy.schemaVersion);
    }
    auto counts = tableRowCounts(copy);
    if (!counts) return counts.error();
    if (auto difference = copyDifference(legacy.rowCounts, *counts)) return difference;
    return integrityProblem(copy);
}

Result<void> moveFailed(const QString& databaseFile, const QString& cause) {
    removeRepagingLeftovers(databaseFile);
    return tl::make_unexpected(cause);
}

}  // namespace

QString repagingTempPath(const QString& databaseFile) {
    return databaseFile + QStringLiteral(".repaging.tmp");
}

void removeRepagingLeftovers(const QString& databaseFile) {
    const QString tempPath = repagingTempPath(databaseFile);
    for (const QString& suffix : kRepagingCompanions) {
        const QString leftover = tempPath + suffix;
        if (!QFileInfo::exists(leftover)) continue;
        if (auto removed = removeOwnFileIfPresent(leftover); removed) {
            qInfo().noquote() << "[db-pages] removed the leftover" << leftover;
        } else {
            qWarning().noquote() << "[db-pages]" << removed.error();
        }
    }
}

Result<void> moveToStandardPages(const QString& databaseFile, const QByteArray& keyHex) {
    const QString tempPath = repagingTempPath(databaseFile);
    if (!QFileInfo(databaseFile).isFile()) return tl::make_unexpected(QStringLiteral("the database file is missing"));
    removeRepagingLeftovers(databaseFile);
    if (QFileInfo::exists(tempPath)) return tl::make_unexpected(QStringLiteral("an earlier copy is still there"));

    auto legacy = exportFromLegacyFile(databaseFile, tempPath, keyHex);
    if (!legacy) return moveFailed(databaseFile, legacy.error());
    // A log left beside the file would be read as the copy's once it is in
    // place, and spoil it; the shared-memory file is rebuilt from the log.
    const QString log = databaseFile + QStringLiteral("-wal");
    if (QFileInfo(log).size() > 0) {
        return moveFailed(databaseFile, QStringLiteral("the file's log was still there after its connection closed"));
    }
    if (auto problem = copyProblem(tempPath, keyHex, *legacy)) return moveFailed(databaseFile, *problem);
    if (auto synced = syncFileToDisk(tempPath); !synced) return moveFailed(databaseFile, synced.error());
    // Each removal and the swap flush the folder themselves.
    for (const QString& suffix : databaseCompanionSuffixes()) {
        if (auto removed = removeOwnFileIfPresent(databaseFile + suffix); !removed)
            return moveFailed(databaseFile, removed.error());
    }
    crashPoint("repage-before-swap");
    // One rename replaces the file: a kill leaves either the old file or the
    // checked copy under its name.
    if (auto placed = replaceOwnFile(tempPath, databaseFile); !placed) return moveFailed(databaseFile, placed.error());
    crashPoint("repage-after-swap");
    removeRepagingLeftovers(databaseFile);
    qInfo().noquote() << "[db-pages] the database now has pages of" << static_cast<int>(CipherPageSize::standard)
                      << "bytes";
    return {};
}

}  // namespace vlx
