#pragma once

#include "app/platform/file_ops/file_removal.h"

#include <QString>

namespace vlx {

class LibraryDatabase;
struct DeleteStepFacts;
struct FileChangeOrigin;

// What a delete for good came to.
struct PermanentDeleteResult {
    // The file layer's answer; Failed with the journal's message when the
    // step could not be written down (then nothing was touched).
    RemovalResult removal;
    bool recorded = true;  // false when the file is gone and its records wait for the next start
};

// Removes the file (or link) at `path` for good as one journalled step: a
// trashed file's note goes after it, and the step's record takes the library
// row the facts name out of the library in the transaction that closes it, so
// a kill at any moment leaves the file there or gone with its records written
// by the next start. Blocking.
PermanentDeleteResult deleteForGood(LibraryDatabase& database, const QString& path, const DeleteStepFacts& facts,
                                    const FileChangeOrigin& origin);

}  // namespace vlx
