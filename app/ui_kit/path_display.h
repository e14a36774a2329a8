#pragma once

#include <QString>

namespace vlx {

// A path of at most 110 characters for one-line display: the path itself when
// it fits; otherwise its first folder, "…", and as many trailing pieces as fit
// (the file name always). Lengths count Unicode code points. An absolute path
// keeps its leading separator so it never reads as a relative one.
QString shortenPathForDisplay(const QString& path);

}  // namespace vlx
