#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace vlx {

class LibraryDatabase;
class SettingsStore;

// A folder the application depends on, met under one or more settings.
struct WatchedFolder {
    QString path;                    // the first spelling met, trimmed
    QStringList labels;              // "Library folder", "Watch folder destination", ... without repeats
    bool networkHint = false;        // a missing drive reads as a share that does not answer
    bool holdsLibraryFiles = false;  // an empty folder is compared with the library index

    bool operator==(const WatchedFolder&) const = default;
};

// Every configured folder, once each, in the order: library folders, storage
// tiers, storage sources, enabled watch folders and their destinations, the
// backup folder and the scheduled-pipeline folders, enabled pipeline
// triggers' folders. A source that cannot be read is logged and skipped.
std::vector<WatchedFolder> collectWatchedFolders(LibraryDatabase& database, const SettingsStore& settings);

// The number of present library files stored under `path` (0 when the count
// fails, which is logged).
qint64 countIndexedFiles(LibraryDatabase& database, const QString& path);

}  // namespace vlx
