#pragma once

#include "app/match_audit/issue_file_rename.h"

#include <QString>

namespace vlx {

class LibraryDatabase;

// The Match Checker's rename of one file to the name it suggested, in the
// same folder: one journalled rename that never replaces another file (a
// change of letter case alone through the case-safe rename), then the
// sidecars, the library row, the Track Record entry ("rename", source "Match
// Checker") and the audit line follow it. Blocking on the disk and the
// database: call it on a worker.
match_audit::FileRenameOutcome renameMatchCheckerFile(LibraryDatabase& database, const QString& oldPath,
                                                      const QString& newPath);

}  // namespace vlx
