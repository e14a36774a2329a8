#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace vlx {

// Where a TV episode's show folder is, read from its path alone. A season folder here is
// "Season 2" (spaces optional), "S2" or "S02", "Special" or "Specials", compared without
// regard to case and anchored to the whole folder name: "Off Season 2" is a show, not a
// season. Generic library folders ("TV Shows", "TV", "Series", "Shows") and the root of the
// path are never the show.

// The path of the folder directly above the innermost season folder that has a proper show
// folder above it ("D:\TV\Breaking Bad\Season 2\e.mkv" gives "D:\TV\Breaking Bad", written as
// the path writes it); none without one.
std::optional<QString> showFolderAboveSeason(const QString& filePath);

// The name of that folder ("Breaking Bad"), trimmed, for grouping episodes that carry no show
// name; none without one.
std::optional<QString> showFolderNameOf(const QString& filePath);

// The folder of a show's files for moves and merges: the file's folder, or its parent when
// the file's folder is a season, series, specials, disc, disk, CD, DVD, part or volume folder
// (optionally numbered, or with a number range).
QString showFolderOfPath(const QString& filePath);

// A folder name without a trailing season marker ("Show Name S02", "Show - Season 2",
// "Show.Series.3" give the show's part); the name itself when it has none, when nothing
// stands before the marker, or when the marker does not end the name ("Show - Season 2 -")
// or its "S" stands apart from the number ("Show S 01").
QString withoutTrailingSeason(const QString& folderName);

// The folder that `folderOf` gives for every path, when all agree as paths (letter case
// ignored for Windows paths, "." and ".." parts and trailing separators resolved); the first
// as given.
// None for no paths or as soon as two differ.
std::optional<QString> commonShowFolderOf(const QStringList& paths,
                                          const std::function<QString(const QString&)>& folderOf);

// The show folder a series' episode files share (`showFolderOfPath`), for keeping the whole
// series out of later scans; none when they share none, when it is one of `rootPaths` or
// holds one (excluding it would hide a whole library root).
std::optional<QString> commonShowFolder(const QStringList& episodePaths, const QStringList& rootPaths);

}  // namespace vlx
