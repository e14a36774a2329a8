#pragma once

#include <QSet>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <functional>
#include <optional>

namespace vlx {

// The folder layouts an Organise run offers, in the order screens list them.
enum class OrganiseLayout { ShowSeason, Flat, NoFolders, Genre, GenreFiles, Year, YearFiles };
// Every layout, in that order.
inline constexpr OrganiseLayout kOrganiseLayouts[] = {
    OrganiseLayout::ShowSeason, OrganiseLayout::Flat, OrganiseLayout::NoFolders, OrganiseLayout::Genre,
    OrganiseLayout::GenreFiles, OrganiseLayout::Year, OrganiseLayout::YearFiles};

// The label, the pattern and the persisted value name ("showSeason", ...) of a layout.
QString organiseLayoutLabel(OrganiseLayout layout);
QString organiseLayoutPattern(OrganiseLayout layout);
QString organiseLayoutName(OrganiseLayout layout);

enum class OrganiseKind { Episode, Movie, Media };

// One library file offered to Organise.
struct OrganiseItem {
    QString path;
    QString fileName;  // as the library row stores it
    OrganiseKind kind = OrganiseKind::Episode;
    qint64 id = 0;
    QString showName;  // episodes: the user's chosen show name, else the library's
    std::optional<int> season;
    QString title;  // films and home media
    QString year;
    QString genre;
    QStringList genres;  // films only
    std::optional<qint64> seriesTvdbId;
    std::optional<qint64> seriesTmdbId;
    qint64 sizeBytes = 0;
    QString subtitlePath;
};

// The row's file name, trimmed, when it names the same file as the path's last
// segment apart from letter case; else the path's last segment.
QString organiseDisplayFileName(const OrganiseItem& item);

// The folder, relative to the base folder, in which the layout places the item
// ("" for the base folder itself), or nothing when the item lacks the facts to
// be placed (an episode without a show name).
std::optional<QString> organiseRelativeFolder(const OrganiseItem& item, OrganiseLayout layout);

// The season a folder name stands for: "Specials" is 0, "Season 2", "S02",
// "series.3" their number; nothing for any other name.
std::optional<int> seasonNumberOfFolder(const QString& name);

using ListSubfolders = std::function<QStringList(const QString& folder)>;

// The season folder to use for the item under `showFolder`: the file's own
// folder when it already is that season's folder, else the first listed
// sub-folder for that season as it is spelled, else "Season NN".
QString seasonFolderFor(const OrganiseItem& item, const QString& showFolder, const ListSubfolders& listSubfolders);

// Whether a folder is a genre, year or "Unsorted" folder; `names` are lower case.
bool isLayoutFolderName(const QString& name, const QSet<QString>& names);
// The built-in genre folder names plus the genres of the items, lower case.
QSet<QString> layoutFolderNames(const QList<OrganiseItem>& items);

// The comparison key of a folder name or title, bracketed parts left out.
QString titleFolderKey(const QString& text);
// Whether a folder is the title folder of that show or film; a year on only
// one side does not stop the match.
bool folderMatchesTitle(const QString& folderName, const QString& title, const std::optional<QString>& year);

// The key under which two paths are the same file: the form the library tables
// store (absolute and cleaned, the letter case kept, because "Show" and "show"
// are two folders here).
QString organisePathKey(const QString& path);

// "" when both name the same folder, the relative path when `path` lies inside
// `base`, else nothing.
std::optional<QString> relativeFolderPath(const QString& base, const QString& path);

}  // namespace vlx
