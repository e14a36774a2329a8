#pragma once

#include <QString>
#include <QStringView>

namespace vlx {

// Whether `path` is absolute and already as QDir::cleanPath leaves it on this
// system (no empty, "." or ".." part, no "/" at the end), so its parts can be
// read from the text as it is: a batch takes tens of thousands of such paths
// apart, and the clean-up costs more than the rest of the work on each.
bool isCleanAbsolutePath(QStringView path);

// `path` as QDir::cleanPath gives it, without the clean-up when it is already
// clean and absolute.
QString cleanedPath(const QString& path);

// The folder holding `path` (absolute, clean), as
// QFileInfo(QDir::cleanPath(path)).absolutePath() gives it; read from the
// text when the path is clean and absolute.
QString cleanFolderOf(const QString& path);

}  // namespace vlx
