#pragma once

#include "app/catalog/names/parsed_context.h"

#include <QString>

#include <optional>

namespace vlx {

// The kind of a file that is not a video.
enum class LibraryFileKind { photo, audio, other };

// "photo", "audio" or "other": the kind as the naming settings name it.
QString libraryFileKindName(LibraryFileKind kind);

// The part of the last path segment from its last dot on, dot included, as
// written; empty when the name has no dot or only a leading one.
QString fileExtension(const QString& path);

// "video", "audio", "image", "document", "archive", "executable" or "other"
// for an extension (any case, dot included).
QString classifyFileByExtension(const QString& extension);
bool isBlockedExtension(const QString& extension);
// The files the scan indexes, by their extension.
enum class IndexedFileKind { video, audio, image };
// The kind of a path's extension when it is not blocked and is a video,
// audio or image extension; nothing otherwise.
std::optional<IndexedFileKind> indexedFileKind(const QString& path);
// Not empty, not blocked, and of kind "video".
bool isLibraryVideoFile(const QString& path);
// Nothing for a video file; otherwise photo (images), audio, or other.
std::optional<LibraryFileKind> nonVideoMediaKind(const QString& path);
// Whether the walk leaves a path alone: system, tool, trash and kept-originals
// folders, desktop junk files, the transcoder's temporary outputs and the
// unfinished copies of moves across file systems (".vlx-partial-"). Takes a
// full path, or a separator followed by a path below a walked folder.
bool isScannerSkippedPath(const QString& path);
// The same rule for a file found under a walked root, in two halves for a
// walk that lists folder by folder: a folder below `root` whose path below the
// root holds a skipped folder (all of its tree is left alone; the root itself
// never is, so a root that sits in a folder with a skipped name, a Windows
// partition mounted at /mnt/Windows or a library under .cache, is still
// scanned), and a file left alone by its name.
bool isScannerSkippedFolderBelow(const QString& root, const QString& folder);
bool isScannerSkippedFileName(const QString& name);
// Names of folder entries that are never media: dot names, recycle bins and
// the like (compared in lower case).
bool isJunkEntryName(const QString& name);

QString trimLower(const QString& text);
// The piece after the last "/" or "\"; empty when the path ends with one.
QString lastSegmentOfPath(const QString& path);

// The key form of a path in the library tables: absolute, "." and ".."
// resolved, "/" separators, letter case kept (two names that differ only in
// case are two files).
QString canonicalLibraryPath(const QString& path);
// The canonical folder followed by one "/"; the prefix of everything inside it.
QString ensureTrailingSeparator(const QString& folder);
// Whether `path` lies strictly below `folder` (both canonical).
bool isInsideFolder(const QString& path, const QString& folder);

}  // namespace vlx
