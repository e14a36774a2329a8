/*
 * Decides whether a video is an episode or a film. A TV or Movie root settles it, and otherwise
 * guessMediaKind reads the name and the path below the root; episodeOrFilmIn first finds the root.
 */
#include "app/catalog/scan/episode_or_film.h"

#include "app/catalog/library_paths.h"
#include "app/catalog/names/media_name_parser.h"

#include <algorithm>

namespace vlx {

std::optional<MediaKind> videoKindDeclaredBy(RootKind kind) {
    if (kind == RootKind::Tv) return MediaKind::TV;
    if (kind == RootKind::Movie) return MediaKind::Movie;
    return std::nullopt;
}

MediaKind episodeOrFilm(RootKind rootKind, const QString& fileName, const QString& path, const QString& rootPath) {
    if (const std::optional<MediaKind> declared = videoKindDeclaredBy(rootKind)) return *declared;
    return guessMediaKind(fileName, pathBelowRoot(path, rootPath));
}

VideoInLibrary episodeOrFilmIn(const std::vector<LibraryRoot>& roots, const QString& fileName, const QString& path) {
    QStringList rootPaths;
    for (const LibraryRoot& root : roots) rootPaths << root.path;
    const std::optional<QString> rootPath = rootContainingPath(path, rootPaths);
    // The lookup gives only a path, so the record is searched again for its kind; with no path
    // found, nothing matches and the result is end().
    const auto root = std::find_if(roots.begin(), roots.end(),
                                   [&](const LibraryRoot& each) { return rootPath && each.path == *rootPath; });
    // Mixed declares no kind, so the guess decides here.
    if (root == roots.end()) return {episodeOrFilm(RootKind::Mixed, fileName, path, QString()), path};
    return {episodeOrFilm(root->type.value(), fileName, path, root->path), pathBelowRoot(path, root->path)};
}

}  // namespace vlx
