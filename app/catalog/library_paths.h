#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace vlx {

// Paths that several features compare or derive. Each path is read in its own
// style (pathStyleOf): a POSIX path keeps its letter case, since /media/TV and
// /media/tv are two folders here; a Windows path ("D:\TV") ignores it.

// The form in which two watch-folder paths are compared: repeated separators,
// "." and ".." parts resolved; a Windows path is lower-cased as well.
QString pathCompareKey(const QString& path);

// The first root in the list that is the path or holds it, after the path and
// each root are made absolute and normalised; nothing when none does. A folder
// whose name merely begins with a root's name ("/media/TV2" for "/media/TV")
// is not inside it.
std::optional<QString> rootContainingPath(const QString& path, const QStringList& roots);

// The part of a path inside a root, from the separator after the root's own
// folder ("/Season 1/x.mkv" of "/mnt/s3/TV/Season 1/x.mkv" in "/mnt/s3/TV"):
// what names a file's kind, season or show, since the folders a library lies
// in (a mount such as "s3" or "Series 2") say nothing of it. The whole path
// when it does not begin with the root's text.
QString pathBelowRoot(const QString& path, const QString& rootPath);

// Where a speech boost writes its result: beside the source, the source's name
// with ".speech_boost" before its last extension ("film.mkv" gives
// "film.speech_boost.mkv"); nothing when the file name has no extension.
std::optional<QString> speechBoostOutputPath(const QString& sourcePath);

}  // namespace vlx
