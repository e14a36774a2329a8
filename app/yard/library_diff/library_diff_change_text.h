#pragma once

#include <QString>

#include <optional>

namespace vlx {

enum class LibraryDiffChange { added, removed, reclassified, metadataChanged };

// One file that differs between the two newest library snapshots.
struct LibraryDiffEntry {
    QString path;
    std::optional<QString> storedName;  // the name the library stored, when it has one
    QString kind;                       // the kind now
    LibraryDiffChange change = LibraryDiffChange::added;
    QString kindBefore;  // for a reclassified file
    std::optional<qint64> sizeBefore;
    std::optional<qint64> sizeNow;
    std::optional<QString> matchBefore;
    std::optional<QString> matchNow;
};

// A size in bytes as the diff shows how much a file grew or shrank: bytes,
// whole KB, MB with one decimal, GB with two (units of 1024).
QString librarySizeDifferenceText(qint64 bytes);

// The one line that stands for a change in its section: a sign, the file's
// name and what changed.
QString libraryDiffChangeText(const LibraryDiffEntry& entry);

}  // namespace vlx
