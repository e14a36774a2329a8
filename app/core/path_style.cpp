#include "app/core/path_style.h"

namespace vlx {

PathStyle pathStyleOf(const QString& path) {
    const bool drive = path.size() >= 3 && path.at(0).isLetter() && path.at(0).unicode() < 128 &&
                       path.at(1) == QLatin1Char(':') &&
                       (path.at(2) == QLatin1Char('\\') || path.at(2) == QLatin1Char('/'));
    return drive || path.startsWith(QLatin1String("\\\\")) ? PathStyle::Windows : PathStyle::Posix;
}

QChar separatorOf(PathStyle style) {
    return style == PathStyle::Windows ? QLatin1Char('\\') : QLatin1Char('/');
}

bool isSeparatorIn(PathStyle style, QChar c) {
    return c == QLatin1Char('/') || (style == PathStyle::Windows && c == QLatin1Char('\\'));
}

}  // namespace vlx
