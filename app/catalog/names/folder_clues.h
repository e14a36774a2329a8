#pragma once

#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <optional>

namespace vlx {

// Folder-name patterns that scanning, organising and the library views share.
const QRegularExpression& filmsFolderPattern();  // Movies, Films, Cinema

// Whether a folder name is a structure folder: Season 2, Specials, Disc 1, CD2, Vol 3, Part 1-3, ...
bool isStructureFolderName(const QString& name);

// The season of the deepest segment (file name included) named like "Season 2", "S3" or
// "Show - S2"; none when no segment is.
std::optional<int> seasonFromFolders(const QString& path);

// The number after the first "season" anywhere in the path ("season.2", "Season_12", a year
// such as "Season 2011").
std::optional<int> seasonWordInPath(const QString& path);

// The show name from the folders above a file (at most four levels), skipping season, disc,
// specials and similar folders and dropping "Complete Series" or "Box Set" tails. Empty when
// no folder gives one.
QString showNameFromFolders(const QString& path);

// A folder name tidied into a title: dots to spaces, bracket groups dropped, a trailing
// "(year)" kept.
QString tidyFolderTitle(const QString& text);

// Whether a name is only a word such as "Episode 01", "Video", "Untitled" or "New Folder".
bool isGenericShowName(const QString& name);

// "Show Name S02" or "Show Name Season 2" read from the last segment of a folder path; none
// when nothing stands before the season.
struct FolderShowSeason {
    QString showName;
    int season = 0;
};
std::optional<FolderShowSeason> parseFolderShowSeason(const QString& folderPath);

// Whether a folder (or, for a season folder, its parent) is named after one of the titles.
bool folderMatchesTitles(const QString& folderPath, const QStringList& titles,
                         const std::optional<QString>& title = std::nullopt);

// The show's root folder of a file: its folder, climbing at most three season, specials or
// extras folders.
QString showRootFolder(const QString& filePath);

// Whether a file is named like a TV or film release rather than a home video.
bool looksLikeReleaseName(const QString& fileName, const QString& path);

// Whether the name or the folders carry an episode clue (S01E02, 1x02, a season folder).
bool hasEpisodeClue(const QString& fileName, const QString& path);

}  // namespace vlx
