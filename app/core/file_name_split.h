#pragma once

#include <QString>
#include <QStringView>

namespace vlx {

// A file name taken apart at the dot that begins its extension: the last "."
// of the name, unless that dot is the name's first character (".hidden" and
// ".mkv" are names without an extension). These read a file name, never a
// path: a caller with a path takes its last segment first, so that a dot in a
// folder name ("/Films.2024/film") never begins an extension. A trailing dot
// ("film.") splits into the stem "film" and an empty extension (dotted: "."),
// so stem and dotted extension always put the name back together.

// The index of the dot that begins the extension, -1 when there is none.
inline qsizetype extensionDotOf(QStringView fileName) {
    const qsizetype dot = fileName.lastIndexOf(u'.');
    return dot > 0 ? dot : -1;
}

// "film.2024.mkv" gives "film.2024"; a name without an extension is its own stem.
inline QString fileStemOf(const QString& fileName) {
    const qsizetype dot = extensionDotOf(fileName);
    return dot < 0 ? fileName : fileName.left(dot);
}

// "film.MKV" gives "MKV" (the case kept); empty without an extension.
inline QString fileExtensionOf(const QString& fileName) {
    const qsizetype dot = extensionDotOf(fileName);
    return dot < 0 ? QString() : fileName.mid(dot + 1);
}

// "film.MKV" gives ".MKV"; empty without an extension.
inline QString dottedExtensionOf(const QString& fileName) {
    const qsizetype dot = extensionDotOf(fileName);
    return dot < 0 ? QString() : fileName.mid(dot);
}

// The extension of a "/" path's file name: "/a.b/film.MKV" gives "MKV",
// "/a.b/.srt" and "/a.b/film" give none.
inline QString pathExtensionOf(const QString& path) {
    return fileExtensionOf(path.mid(path.lastIndexOf(u'/') + 1));
}

// A "/" path without its file name's extension: "/a.b/film.mkv" gives
// "/a.b/film", "/a.b/film" stays as it is.
inline QString pathWithoutExtension(const QString& path) {
    const qsizetype nameStart = path.lastIndexOf(u'/') + 1;
    const qsizetype dot = extensionDotOf(QStringView(path).sliced(nameStart));
    return dot < 0 ? path : path.left(nameStart + dot);
}

}  // namespace vlx
