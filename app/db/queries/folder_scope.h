#pragma once

#include "app/db/sql_value.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

namespace vlx {

// How the paths of a library are written: POSIX paths ("/media/TV") separate
// with "/" and tell letter case apart; Windows paths ("D:\TV") separate with
// "\" and ignore the case of ASCII letters.
enum class PathStyle : quint8 { Posix, Windows };

// The style a path carries: Windows for a drive ("D:\", "D:/") or a network
// share ("\\server"), POSIX otherwise.
PathStyle pathStyleOf(const QString& path);
QChar separatorOf(PathStyle style);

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
