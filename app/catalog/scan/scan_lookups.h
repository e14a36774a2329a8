#pragma once

#include "app/catalog/scan/scan_rows.h"
#include "app/db/db_error.h"

#include <QSet>
#include <QString>

#include <vector>

namespace vlx {

class DbSession;

// An indexed series as the show-name lookup reads it.
struct IndexedSeriesName {
    QString name;
    QString folderPath;
};

// What the workers of one root scan look up, read before they start.
struct ScanLookups {
    std::vector<IndexedSeriesName> indexedSeries;
    ExistingRowSnapshots existing;
    QSet<QString> mediaItemPaths;
    // Home videos under the root that hold only what the scanner derived;
    // read only for roots that are not Home media roots.
    QSet<QString> homeDerivedPaths;
    // A row under the root lacks its display path.
    bool collectDisplayPaths = false;
    // A row under the root may lie in a kept-originals or trash folder (the
    // scan itself never stores one there).
    bool rowsMayLieInKeptFolders = false;
    // Rows of desktop junk files removed on the way.
    int junkRowsRemoved = 0;
};

// Reads the lookups of a scan of `rootPath` with one pass over each library
// table: a full pass over the wide rows of a table costs far more than what
// is read from them, so every fact is taken from the same pass. Rows of
// desktop junk files ("._" names, Thumbs.db, desktop.ini, .DS_Store), which
// only older versions stored, are deleted in one transaction, under every
// root, and left out of the lookups.
DbResult<ScanLookups> readScanLookups(DbSession& session, const QString& rootPath, bool homeRoot);

}  // namespace vlx
