#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QString>

#include "app/base/result.h"

#include <functional>
#include <optional>

namespace vlx {

// Writes `data` to a temporary file of its own beside `path` (created new,
// ".<name>.XXXXXX.tmp", so nothing already there is written through or
// replaced, and two writers never share one), flushes it, renames it onto
// `path` and flushes the folder, so a reader sees either the old or the new
// content, never a mix, and the new one survives a power cut. On failure the
// temporary is gone and `path` is as it was. The error is a plain sentence
// naming what failed.
//
// `mode` is the file's permission bits, given to the temporary right after it
// is created and before any content, so the file never appears under `path`
// with other bits: 0600 (the owner only) unless a caller needs another, such
// as 0755 for a program.
inline constexpr unsigned kOwnerOnlyFileMode = 0600;
Result<void> writeFileAtomically(const QString& path, const QByteArray& data, unsigned mode = kOwnerOnlyFileMode);

// Whether `name`, a folder entry's name, is that of a temporary file the
// writes above make beside `finalName` in the same folder
// (".<finalName>.XXXXXX.tmp", the name cut to fit): a kill before it took
// its name leaves it behind.
bool isAtomicWriteTemporaryOf(const QString& name, const QString& finalName);
// The same for any final name ending with `suffix` (a final name cut to fit
// counts whatever it ended with).
bool isAtomicWriteTemporaryEndingWith(const QString& name, const QString& suffix);

// Writes one part of a file's content; false when it could not be written.
using FilePartWriter = std::function<bool(QByteArrayView part)>;
// The same for content made part by part, so a large text is never held
// whole: `produce` writes the parts in order and returns false to give up
// (when a part could not be written), which fails the write with `path` as it
// was.
Result<void> writeFileAtomicallyInParts(const QString& path,
                                        const std::function<bool(const FilePartWriter& write)>& produce,
                                        unsigned mode = kOwnerOnlyFileMode);

// Puts the program's own finished file `finished` in place of `path` with
// one rename, replacing what is there, and flushes the folder: a kill leaves
// one or the other under the name, and the new one survives a power cut.
// Only for the program's own files: a user's file goes through
// app/platform/file_ops. The error is a plain sentence naming `path`.
Result<void> replaceOwnFile(const QString& finished, const QString& path);

// Reads a whole file. A missing file is an error too; callers that treat it as
// "nothing stored" use readFileIfPresent, which tells it apart from a file
// that could not be looked at.
Result<QByteArray> readWholeFile(const QString& path);

// Reads a whole file when it is there. Only a file that does not exist is
// "nothing stored" (nothing); any other failure to open or read it is an error,
// so a passing fault of the file system (a network home folder that does not
// answer, a loop of links) is never taken for an empty document.
Result<std::optional<QByteArray>> readFileIfPresent(const QString& path);

// The stamp used in names of set-aside files: local ISO-8601 time with every
// ":" and "." replaced by "-".
QString setAsideStamp(const QDateTime& localTime);

// Renames an unreadable document to "<path>.unreadable-<stamp>" and yields the
// new path.
Result<QString> setAsideUnreadable(const QString& path, const QDateTime& localTime);

}  // namespace vlx
