#pragma once

#include <QDateTime>
#include <QString>

#include <functional>
#include <vector>

#include <tl/expected.hpp>

namespace vlx {

class ScanFileSystem;

// Calls `visit` with every folder named exactly "_originals" below `root`.
// The walk never follows a link (a link to a folder is passed over, so it
// cannot lead out of the root or round in a loop) and enters each folder once.
// A folder below the root that cannot be listed is handed to `skipped` and the
// walk goes on (a "lost+found" of another user); a root that cannot be listed
// is the error. Blocking.
tl::expected<void, QString> forEachOriginalsFolder(
    const ScanFileSystem& disk, const QString& root, const std::function<void(const QString& folder)>& visit,
    const std::function<void(const QString& folder, const QString& error)>& skipped);

struct OriginalsFolderFile {
    QString path;
    QDateTime changedAt;  // the later of its last-modified and status-change times
};

// The regular files directly inside `folder` (links are not files here)
// whose extension is one of the video extensions the clean-up looks at. A
// file that goes while it is looked at is passed over. Blocking.
tl::expected<std::vector<OriginalsFolderFile>, QString> videoFilesIn(const ScanFileSystem& disk, const QString& folder);

}  // namespace vlx
