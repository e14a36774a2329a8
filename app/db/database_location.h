#pragma once

#include <QString>

#include "app/base/result.h"

#include <optional>

namespace vlx {

// The folders the database is looked for in.
struct DatabaseFolders {
    QString appDataFolder;
    // The user's Documents folder, or why it could not be determined.
    Result<QString> documentsFolder = tl::make_unexpected(QStringLiteral("not determined"));

    // With the platform's Documents folder.
    static DatabaseFolders withSystemDocuments(QString appDataFolder);
    std::optional<QString> documents() const;
};

// "<application-data folder>/velmora.sqlite".
QString databaseFilePath(const DatabaseFolders& folders);
// The places older builds kept the file, in the order they are tried.
QStringList legacyDatabaseCandidates(const DatabaseFolders& folders);

// The database file. When it does not exist yet, a copy an older build left
// in a legacy place is carried forward (with its "-wal" and "-shm"), and the
// marker ".vlx-bundle-migration" records where it came from for the notice.
// That happens at most once: the lasting marker
// ".vlx-legacy-carry-forward-done" ends it. The file may still not exist
// afterwards. Fails only when the application-data folder cannot be created.
Result<QString> locateDatabaseFile(const DatabaseFolders& folders);

// Records that no legacy copy may be carried forward any more (a fresh start
// sets the database aside and must not get an old copy back in its place).
Result<void> endLegacyCarryForward(const DatabaseFolders& folders);

// The path recorded by the carry-forward marker, consuming the marker: nothing
// without a marker or on any error; an empty text when no line records a path.
std::optional<QString> readLegacyMigrationMarker(const QString& appDataFolder);

}  // namespace vlx
