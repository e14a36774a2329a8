#pragma once

#include "app/base/result.h"
#include "app/platform/file_ops/rename_no_replace.h"

#include <QString>

namespace vlx {

// Whether `newName` can be given to the file at `filePath` inside its folder,
// without renaming anything: it can when nothing is at the target or what is
// there is the file itself (its own name in another letter case on a
// case-insensitive folder); otherwise the refusal is the text to show (another
// file, a folder, a link even when it points nowhere, or a name that is not
// one plain entry of the folder).
[[nodiscard]] Result<void> checkNameFreeInFolder(const QString& filePath, const QString& newName);

// Renames `source` to `target` in the same folder when they may differ only in
// letter case. The file system decides: when nothing is at the target (a
// case-sensitive folder), one rename without replace; when the target is the
// source itself (a case-insensitive folder), two renames without replace
// through a temporary name, then a check that the folder lists the new
// spelling; when the target is another file, nothing happens and the result is
// Taken. Failures are returned, never thrown. A failed second step puts the
// file back under its old name; only when that fails too does it stay under
// the temporary name, which the message gives.
RenameResult renameCaseSafe(const QString& source, const QString& target);

// Whether the folder lists an entry spelled exactly `name` (bytes compared).
// On a folder that ignores letter case every spelling of an entry opens it,
// so only the listing tells which spelling the folder keeps.
bool folderListsExactly(const QString& folder, const QString& name);

// The temporary name of a two-step case change: "<target>.vlxcase<µs>.tmp", or
// "<folder>/.vlxcase-<µs>.tmp" when that name would pass 255 bytes.
QString caseChangeTemporaryPath(const QString& target, qint64 microseconds);

}  // namespace vlx
