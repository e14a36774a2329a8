#pragma once

#include "app/catalog/roots/library_row_operations.h"

#include <QString>

#include <map>
#include <optional>

namespace vlx {

class ScanFileSystem;
struct MoveCandidateIndex;

// How far apart two names are: 0 when equal, 1 when either is empty, else
// the edit distance divided by the length of the longer (in UTF-16 units).
double nameDistance(const QString& a, const QString& b);

// The file identity hash of each candidate file hashed in one run, or nothing
// when it could not be computed; a file is hashed at most once per run.
using CandidateHashCache = std::map<QString, std::optional<QString>>;

// What a missing entry's row says about its file.
struct MissingEntryFacts {
    QString kind;  // "episode" or "movie"
    qint64 id = 0;
    QString filePath;
    QString fileName;
    std::optional<qint64> fileSize;
    std::optional<QString> fileHash;
};

// Works out where the file of a missing entry went, the first rule that
// concludes winning: a file of the same size and content anywhere in the
// roots (moved); a file of the same name in another folder (moved when that
// name occurs once in the roots and its size matches, else a probable
// rename); without a usable hash, the one file of the same size and type (a
// probable rename); a file renamed in its old folder (probable rename);
// otherwise missing. Touches the disk: call it off the UI thread.
SmartPurgeFinding classifyMissingEntry(const MoveCandidateIndex& index, const MissingEntryFacts& entry,
                                       CandidateHashCache& hashes, const ScanFileSystem& fileSystem);

}  // namespace vlx
