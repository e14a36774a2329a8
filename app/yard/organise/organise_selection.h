#pragma once

#include "app/db/db_error.h"
#include "app/db/tables/root_kind_words.h"
#include "app/yard/organise/organise_items.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace vlx {

class ChosenNames;
class DbSession;
struct LibraryEpisode;
struct LibraryMediaItem;
struct LibraryMovie;
struct LibraryRoot;

// One library file a screen hands to the Organise dialog, as its library row
// has it: before the user's chosen names and the show genres are applied.
struct OrganiseSelectionItem {
    OrganiseKind kind = OrganiseKind::Episode;
    qint64 id = 0;
    QString path;
    QString fileName;
    QString showName;
    std::optional<int> season;
    QString title;
    QString year;
    QString primaryGenre;
    QStringList genres;  // films only
    std::optional<qint64> seriesTvdbId;
    std::optional<qint64> seriesTmdbId;
    std::optional<qint64> tmdbId;  // films
    std::optional<qint64> tvdbId;  // films
    qint64 sizeBytes = 0;
    QString subtitlePath;
};

OrganiseSelectionItem organiseSelectionOf(const LibraryEpisode& episode);
OrganiseSelectionItem organiseSelectionOf(const LibraryMovie& movie);
// A Home media file, organised by its own name.
OrganiseSelectionItem organiseSelectionOf(const LibraryMediaItem& media);

// The library rows of these files, in the order of the paths (a path given
// twice comes twice): read 400 paths at a time, episodes, then films, then
// Home media, a row read later taking the place of one read earlier for the
// same path; paths without a row are left out.
DbResult<QList<OrganiseSelectionItem>> organiseSelectionForPaths(DbSession& session, const QStringList& paths);

// The root kind that takes files of a kind: TV, Movie or Home.
RootKind organiseRootKind(OrganiseKind kind);
// "TV shows", "movies" or "home media": how the texts name the files of a kind.
QString organiseKindNoun(OrganiseKind kind);

// The library folders Organise may move files of `kind` into: the roots of that
// kind, else the mixed roots; followed, for shows and films, by every mixed
// root that holds one of the selected files. Roots without a path are left out.
std::vector<LibraryRoot> organiseRootsForKind(const std::vector<LibraryRoot>& roots, OrganiseKind kind,
                                              const QStringList& selectedPaths);

// The OrganiseItem of a selected file: the user's chosen show or film name in
// place of the library's when there is one; an episode takes its show's genre.
OrganiseItem makeOrganiseItem(const OrganiseSelectionItem& selected, const std::optional<QString>& showGenre,
                              const ChosenNames& chosen);

// The library folders of one Organise dialog and how it shows paths in them.
class OrganiseRootPaths {
public:
    OrganiseRootPaths() = default;
    // `firstItemPath` picks the default root: the first that holds it, else the first.
    OrganiseRootPaths(QStringList paths, const QString& firstItemPath);

    const QStringList& paths() const { return paths_; }
    const QString& defaultRootPath() const { return defaultRootPath_; }
    // The first root that is or holds `path`, else the default root.
    QString rootForPath(const QString& path) const;
    // The root folder's own name and the path below it; the root itself and a
    // path outside every root in full.
    QString displayPathInRoot(const QString& path) const;
    // Whether `path` is one of the roots or lies inside one.
    bool holds(const QString& path) const;

private:
    QStringList paths_;
    QString defaultRootPath_;
};

// The folders in which the items' own show or film folders already sit, each
// once, in item order: the "Where it already lives" destinations of `layout`.
QStringList existingBaseFolders(const QList<OrganiseItem>& items, OrganiseLayout layout,
                                const OrganiseRootPaths& roots);

}  // namespace vlx
