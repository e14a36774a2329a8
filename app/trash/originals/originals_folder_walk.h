#pragma once

#include <QDateTime>
#include <QString>

#include <functional>
#include <set>
#include <stop_token>
#include <utility>
#include <vector>

#include "app/base/result.h"

#include <sys/types.h>

namespace vlx {

class ScanFileSystem;

// Finds the folders named exactly "_originals" below library roots. The walk
// never follows a link (a link to a folder is passed over, so it cannot lead
// out of a root or round in a loop) and enters each folder once over all the
// roots it walks (a root inside another root, a folder mounted twice).
class OriginalsFolderFinder {
public:
    explicit OriginalsFolderFinder(const ScanFileSystem& disk) : disk_(disk) {}

    // Calls `visit` with every "_originals" folder below `root` not entered
    // before. A folder below the root that cannot be listed is handed to
    // `skipped` and the walk goes on (a "lost+found" of another user); a root
    // that cannot be listed is the error. A stop request ends the walk between
    // two folders. Blocking.
    Result<void> walk(const QString& root, const std::function<void(const QString& folder)>& visit,
                                     const std::function<void(const QString& folder, const QString& error)>& skipped,
                                     std::stop_token stop = {});

private:
    const ScanFileSystem& disk_;
    std::set<std::pair<dev_t, ino_t>> entered_;
};

struct OriginalsFolderFile {
    QString path;
    QDateTime changedAt;  // the later of its last-modified and status-change times
};

// The regular files directly inside `folder` (links are not files here)
// whose extension is one of the video extensions the clean-up looks at. A
// file that goes while it is looked at is passed over. Blocking.
Result<std::vector<OriginalsFolderFile>> videoFilesIn(const ScanFileSystem& disk, const QString& folder);

}  // namespace vlx
