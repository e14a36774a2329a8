#pragma once

#include "app/catalog/names/parsed_context.h"
#include "app/db/tables/library_roots_ignored_files.h"

#include <QString>

#include <optional>
#include <vector>

namespace vlx {

// What a root's kind says its videos are before any name is read: episodes
// in a TV root, films in a Movies root; none for the other kinds, where each
// name and the folders below the root decide (a Home root's videos are Home
// media, which the scan settles before it asks).
std::optional<MediaKind> videoKindDeclaredBy(RootKind kind);

// Whether a video is an episode (TV) or a film (Movie), the root's kind
// first: a TV or Movies root decides for every file in it; otherwise the
// name and the folders of the path below the root (`pathBelowRoot`) do, so
// that the folders the library lies in, a mount named `s3` or `Series 2`,
// say nothing. `rootPath` empty (a file in no root) reads the whole path.
MediaKind episodeOrFilm(RootKind rootKind, const QString& fileName, const QString& path, const QString& rootPath);

// The same decision for a file that may lie in one of the library's roots:
// the first root that is the path or holds it gives its kind and folder; a
// path in no root is read whole.
struct VideoInLibrary {
    MediaKind kind = MediaKind::Movie;
    // The path the file's names are read from: the part below its root.
    QString namesPath;
};
VideoInLibrary episodeOrFilmIn(const std::vector<LibraryRoot>& roots, const QString& fileName, const QString& path);

}  // namespace vlx
