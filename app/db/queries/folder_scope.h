#pragma once

#include "app/core/path_style.h"
#include "app/db/sql_value.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

namespace vlx {

// The folder with its separator at the end, as the start of the paths under it.
QString folderPrefix(const QString& folder, PathStyle style);
// The same after collapsing "." and ".." parts and repeated separators (in the
// Windows style "/" also becomes "\").
QString normalisedFolderPrefix(const QString& folder, PathStyle style);

// A condition on a column with its own parameters, ready for a WHERE clause.
struct SqlCondition {
    QByteArray sql;
    SqlParams params;
};

// `column` begins with `prefix`: an exact range in the POSIX style (so that
// /media/TV and /media/tv stay apart), a LIKE that ignores ASCII letter case
// in the Windows style; "%" and "_" in the prefix are ordinary characters.
SqlCondition beginsWith(const QByteArray& column, const QString& prefix, PathStyle style);

// The most folders one condition of underFolders takes (two parameters each).
inline constexpr int kMaxFoldersPerCondition = 400;

// `column` lies under one of `folders` (each normalised in its own style, as
// a range): no list is always true, an empty list always false.
SqlCondition underFolders(const std::optional<QStringList>& folders, const QByteArray& column = "file_path");

}  // namespace vlx
