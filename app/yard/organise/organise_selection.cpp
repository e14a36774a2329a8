/*
 * Turns rows of the library tables into items a plan can be built from, and works out which
 * library roots and base folders suit them. Paths are looked up in three tables and each row
 * becomes a selection item; a later step makes that a plan item, laying the user's chosen names
 * over the stored ones. The root helpers compare paths with the roots in list order, and their
 * default root serves as both root and destination when the folders already in use are looked for.
 */
#include "app/yard/organise/organise_selection.h"

#include "app/browse/movies/movie_facts.h"
#include "app/db/tables/library_episodes.h"
#include "app/db/tables/library_media_items.h"
#include "app/db/tables/library_movies.h"
#include "app/db/tables/library_roots_ignored_files.h"
#include "app/db/tables/table_helpers.h"
#include "app/naming/chosen_names.h"
#include "app/yard/organise/organise_plan.h"

#include <QFileInfo>
#include <QHash>

namespace vlx {

// Missing database values become empty text or zero, but a missing season leaves the item's season
// untouched. No genre is set here: an episode gets its show's genre in `makeOrganiseItem`.
OrganiseSelectionItem organiseSelectionOf(const LibraryEpisode& episode) {
    OrganiseSelectionItem item;
    item.kind = OrganiseKind::Episode;
    item.id = episode.id;
    item.path = episode.filePath;
    item.fileName = episode.fileName;
    item.showName = episode.showName.value_or(QString());
    if (episode.season) item.season = static_cast<int>(*episode.season);
    item.seriesTvdbId = episode.seriesTvdbId;
    item.seriesTmdbId = episode.seriesTmdbId;
    item.sizeBytes = episode.fileSize.value_or(0);
    item.subtitlePath = episode.subtitlePath.value_or(QString());
    return item;
}

namespace {

// Paths bound per statement: well inside SQLite's parameter limit however long the list.
constexpr qsizetype kPathsPerQuery = 400;

// The rows of `Table` whose file is one of `paths`, each made an item and kept
// under its path; a row read later takes the place of one read earlier.
template <class Table>
DbResult<void> collectRowsAt(DbSession& session, const QStringList& paths,
                             QHash<QString, OrganiseSelectionItem>& byPath) {
    // Only question marks go into the statement, three paths giving `IN (?, ?, ?)`; the paths
    // themselves are bound, so quotes in a file name cannot break it.
    QByteArray where = "WHERE \"file_path\" IN (";
    SqlParams params;
    for (qsizetype i = 0; i < paths.size(); ++i) {
        where += i == 0 ? "?" : ", ?";
        params.emplace_back(paths[i]);
    }
    const auto rows = selectWhere<Table>(session, where + ')', params);
    if (!rows) return tl::make_unexpected(rows.error());
    for (const auto& row : *rows) byPath.insert(row.filePath, organiseSelectionOf(row));
    return {};
}

// The items read for `paths`, put back at the paths' positions; a path that
// no table holds is left out.
QList<OrganiseSelectionItem> placeResolvedEntries(const QStringList& paths,
                                                  const QHash<QString, OrganiseSelectionItem>& byPath) {
    QList<OrganiseSelectionItem> items;
    // Walking the paths instead of the hash restores the caller's order, since a hash has none. A
    // path listed twice gives its item twice, and the lookup needs the exact spelling stored in
    // the row.
    for (const QString& path : paths) {
        const auto found = byPath.constFind(path);
        if (found != byPath.constEnd()) items << *found;
    }
    return items;
}

}  // namespace

// Reads the paths in chunks, 1000 of them as 400, 400 and 200, all into one hash. The tables are
// read in a fixed order, so for a path held by several, home media wins over a movie and a movie
// over an episode. The first failing read ends the call with its error and no partial list; an
// empty list runs no query.
DbResult<QList<OrganiseSelectionItem>> organiseSelectionForPaths(DbSession& session, const QStringList& paths) {
    QHash<QString, OrganiseSelectionItem> byPath;
    for (qsizetype start = 0; start < paths.size(); start += kPathsPerQuery) {
        const QStringList chunk = paths.mid(start, kPathsPerQuery);
        if (auto read = collectRowsAt<LibraryEpisodes>(session, chunk, byPath); !read)
            return tl::make_unexpected(read.error());
        if (auto read = collectRowsAt<LibraryMovies>(session, chunk, byPath); !read)
            return tl::make_unexpected(read.error());
        if (auto read = collectRowsAt<LibraryMediaItems>(session, chunk, byPath); !read)
            return tl::make_unexpected(read.error());
    }
    return placeResolvedEntries(paths, byPath);
}

OrganiseSelectionItem organiseSelectionOf(const LibraryMediaItem& media) {
    OrganiseSelectionItem item;
    item.kind = OrganiseKind::Media;
    item.id = media.id;
    item.path = media.filePath;
    item.fileName = media.fileName;
    item.title = media.title.value_or(QString());
    item.sizeBytes = media.fileSize.value_or(0);
    return item;
}

// The first genre of the parsed list counts as the primary one; `value(0)` gives an empty text
// when there is none.
OrganiseSelectionItem organiseSelectionOf(const LibraryMovie& movie) {
    OrganiseSelectionItem item;
    item.kind = OrganiseKind::Movie;
    item.id = movie.id;
    item.path = movie.filePath;
    item.fileName = movie.fileName;
    item.title = movie.title.value_or(QString());
    item.year = movie.year.value_or(QString());
    item.genres = parseGenres(movie.genresJson);
    item.primaryGenre = item.genres.value(0);
    item.tmdbId = movie.tmdbId;
    item.tvdbId = movie.tvdbId;
    item.sizeBytes = movie.fileSize.value_or(0);
    item.subtitlePath = movie.subtitlePath.value_or(QString());
    return item;
}

RootKind organiseRootKind(OrganiseKind kind) {
    switch (kind) {
        case OrganiseKind::Episode:
            return RootKind::Tv;
        case OrganiseKind::Movie:
            return RootKind::Movie;
        case OrganiseKind::Media:
            break;
    }
    return RootKind::Home;
}

QString organiseKindNoun(OrganiseKind kind) {
    switch (kind) {
        case OrganiseKind::Episode:
            return QStringLiteral("TV shows");
        case OrganiseKind::Movie:
            return QStringLiteral("movies");
        case OrganiseKind::Media:
            break;
    }
    return QStringLiteral("home media");
}

// Roots of the kind itself come first, in their given order. Mixed roots stand in for them when
// there are none; otherwise a mixed root is added only if it holds a selected path. With one movie
// root and two mixed ones, of which one holds a selected film, the result is the movie root and
// that mixed root. Home media never gets a mixed root.
std::vector<LibraryRoot> organiseRootsForKind(const std::vector<LibraryRoot>& roots, OrganiseKind kind,
                                              const QStringList& selectedPaths) {
    const RootKind wanted = organiseRootKind(kind);
    std::vector<LibraryRoot> ofKind;
    std::vector<LibraryRoot> mixed;
    for (const LibraryRoot& root : roots) {
        if (root.path.trimmed().isEmpty()) continue;
        if (root.type == wanted) ofKind.push_back(root);
        if (root.type == RootKind::Mixed) mixed.push_back(root);
    }
    if (kind == OrganiseKind::Media) return ofKind;
    if (ofKind.empty()) return mixed;
    for (const LibraryRoot& root : mixed) {
        const bool holdsOne = std::any_of(selectedPaths.begin(), selectedPaths.end(), [&](const QString& path) {
            // An empty relative path means the path is the root itself, which does not count as
            // lying inside it.
            const std::optional<QString> relative = relativeFolderPath(root.path, path);
            return relative && !relative->isEmpty();
        });
        if (holdsOne) ofKind.push_back(root);
    }
    return ofKind;
}

// Copies the selection and then settles name and genre by kind. A chosen name replaces the show
// name of an episode or the title of a movie, and the stored one stays when nothing was chosen;
// home media is not looked up. `showGenre` matters to episodes alone, the other kinds use their
// own primary genre.
OrganiseItem makeOrganiseItem(const OrganiseSelectionItem& selected, const std::optional<QString>& showGenre,
                              const ChosenNames& chosen) {
    OrganiseItem item;
    item.path = selected.path;
    item.fileName = selected.fileName;
    item.kind = selected.kind;
    item.id = selected.id;
    item.season = selected.season;
    item.year = selected.year;
    item.genres = selected.genres;
    item.sizeBytes = selected.sizeBytes;
    item.subtitlePath = selected.subtitlePath;
    item.seriesTvdbId = selected.seriesTvdbId;
    item.seriesTmdbId = selected.seriesTmdbId;
    item.showName = selected.showName;
    item.title = selected.title;
    if (selected.kind == OrganiseKind::Episode) {
        if (const auto name = chosen.showName(selected.seriesTvdbId, selected.seriesTmdbId)) item.showName = *name;
        item.genre = showGenre.value_or(QString());
    } else {
        if (selected.kind == OrganiseKind::Movie) {
            if (const auto name = chosen.filmName(selected.tmdbId, selected.tvdbId)) item.title = *name;
        }
        item.genre = selected.primaryGenre;
    }
    return item;
}

// The default is the first root in list order that holds the first item, so with nested roots the
// order decides, not the depth. If none holds it the first root is taken, or an empty text when
// the list is empty.
OrganiseRootPaths::OrganiseRootPaths(QStringList paths, const QString& firstItemPath) : paths_(std::move(paths)) {
    for (const QString& root : paths_) {
        const std::optional<QString> relative = relativeFolderPath(root, firstItemPath);
        if (relative && !relative->isEmpty()) {
            defaultRootPath_ = root;
            return;
        }
    }
    defaultRootPath_ = paths_.value(0);
}

// Falls back to the default root for a path outside all roots, so a result does not prove that the
// root holds the path; `holds` answers that.
QString OrganiseRootPaths::rootForPath(const QString& path) const {
    for (const QString& root : paths_) {
        if (relativeFolderPath(root, path)) return root;
    }
    return defaultRootPath_;
}

bool OrganiseRootPaths::holds(const QString& path) const {
    return std::any_of(paths_.begin(), paths_.end(),
                       [&](const QString& root) { return relativeFolderPath(root, path).has_value(); });
}

// Shows a path from its root's folder name on: `/media/Films/Alien` under the root `/media/Films`
// becomes `Films/Alien`. The root itself and a path outside the roots are shown in full.
QString OrganiseRootPaths::displayPathInRoot(const QString& path) const {
    for (const QString& root : paths_) {
        const std::optional<QString> relative = relativeFolderPath(root, path);
        if (!relative) continue;
        if (relative->isEmpty()) return root;
        return QFileInfo(organisePathKey(root)).fileName() + u'/' + *relative;
    }
    return path;
}

QStringList existingBaseFolders(const QList<OrganiseItem>& items, OrganiseLayout layout,
                                const OrganiseRootPaths& roots) {
    // The values are matched to the request's fields by position, so a change to the field order
    // must be carried over here.
    const OrganisePlanRequest request{items,         layout, roots.defaultRootPath(), roots.defaultRootPath(),
                                      roots.paths(), true};
    const QList<std::optional<QString>> ownFolders = existingFoldersForItems(request);
    const QSet<QString> layoutNames = layoutFolderNames(items);
    QStringList found;
    QSet<QString> seen;
    for (qsizetype i = 0; i < items.size(); ++i) {
        // `ownFolders` runs parallel to `items`, hence the shared index. An item with no folder to
        // follow adds nothing, so the result can be empty.
        const std::optional<QString> base = followedBaseFolder(request, items[i], ownFolders.value(i), layoutNames);
        if (!base) continue;
        const QString key = organisePathKey(*base);
        if (seen.contains(key)) continue;
        seen.insert(key);
        // Folders are compared and returned in key form, each once, in the order the items first
        // led to them.
        found << key;
    }
    return found;
}

}  // namespace vlx
