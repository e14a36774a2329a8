#pragma once

#include <QRegularExpression>
#include <QString>

namespace vlx {

// The path the file system reports for `path`: links resolved, when the
// resolved path is the given one written another way; otherwise the given
// folder with the last component in the letter case stored on disk. The input
// unchanged when it cannot be resolved (it does not exist, for one). Never
// fails. Touches the disk: call it off the UI thread.
QString canonicalPath(const QString& path);

// A folder named "_originals", ".vlx-trash" or ".vlx_trash" (any case)
// somewhere in a path, with a separator on both sides.
const QRegularExpression& appFolderPattern();

}  // namespace vlx
