#pragma once

#include <QChar>
#include <QString>

namespace vlx {

// How a folder's paths are written and compared: POSIX paths ("/media/TV",
// this platform) separate with "/" and tell letter case apart; Windows paths
// ("D:\TV", recorded by a Windows installation) separate with "\" and ignore
// the case of ASCII letters.
enum class PathStyle { Posix, Windows };

// The style a path carries: Windows for a drive ("D:\", "D:/") or a network
// share ("\\server"), POSIX otherwise.
PathStyle pathStyleOf(const QString& path);
QChar separatorOf(PathStyle style);

// Whether `c` separates folders in a path of `style`: "/" in both, "\" in
// Windows paths too.
bool isSeparatorIn(PathStyle style, QChar c);

}  // namespace vlx
