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

// `column` holds a path below `folder` (the folder itself is not below it),
// compared by the rules of `style`: in the POSIX style an exact range that the
// column's index serves (so that /media/TV, /media/TV2 and /media/tv stay
// apart), in the Windows style a LIKE that ignores ASCII letter case and reads
// "%" and "_" as ordinary characters. The text comes in parentheses, ready to
// join with AND or OR. The one place that writes this test.
SqlCondition underFolder(const QByteArray& column, const QString& folder, PathStyle style);

// The most folders one condition of underFolders takes (two parameters each).
inline constexpr int kMaxFoldersPerCondition = 400;

// `column` lies under one of `folders`, each normalised and compared in its
// own style (underFolder): no list is always true, an empty list always false.
// The text comes in parentheses, as underFolder's does.
SqlCondition underFolders(const std::optional<QStringList>& folders, const QByteArray& column = "file_path");

}  // namespace vlx
