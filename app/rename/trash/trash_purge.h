#pragma once

#include <QString>
#include <QStringList>

namespace vlx {

// Removes the date folders of the roots' trash folders that are `days` old or
// older and returns the number of trashed files they held (sidecars not
// counted). Blocking.
int purgeExpiredTrash(const QStringList& rootPaths, int days);

struct TrashEmptyResult {
    int filesRemoved = 0;       // trashed files removed (sidecars not counted)
    QStringList failedFolders;  // trash folders that could not be emptied completely
};
// Removes everything inside the roots' ".vlx-trash" folders, keeping the
// folders. Blocking.
TrashEmptyResult emptyTrash(const QStringList& rootPaths);

}  // namespace vlx
