/*
 * Shortens a long path by leaving out folders from its middle. The path is split into code points
 * first, so no surrogate pair is cut, and then into pieces at either kind of slash. The first and
 * last pieces stay, and others are added from the end backwards while they fit.
 */
#include "app/ui_kit/path_display.h"

#include <QList>

namespace vlx {
namespace {

// Head, ellipsis and tail fill the limit exactly: 36 + 1 + 73 = 110.
constexpr qsizetype kMaxLength = 110;
constexpr qsizetype kHeadLength = 36;
constexpr qsizetype kTailLength = 73;

bool isSeparator(char32_t c) {
    return c == U'/' || c == U'\\';
}

QString fromCodePoints(const QList<uint>& points, qsizetype from, qsizetype count) {
    const QList<uint> part = points.mid(from, count);
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(part.constData()), part.size());
}

}  // namespace

QString shortenPathForDisplay(const QString& path) {
    const QList<uint> points = path.toUcs4();
    if (points.size() <= kMaxLength) return path;

    QList<QString> pieces;
    QList<qsizetype> lengths;  // in code points
    qsizetype start = -1;
    // Goes one step past the end to close the last piece; the end test comes first, so points[i]
    // is not read there. Repeated separators yield no empty pieces.
    for (qsizetype i = 0; i <= points.size(); ++i) {
        const bool boundary = i == points.size() || isSeparator(points[i]);
        if (!boundary && start < 0) start = i;
        if (boundary && start >= 0) {
            pieces.append(fromCodePoints(points, start, i - start));
            lengths.append(i - start);
            start = -1;
        }
    }
    if (pieces.size() < 3) {
        return fromCodePoints(points, 0, kHeadLength) + QStringLiteral("…") +
               fromCodePoints(points, points.size() - kTailLength, kTailLength);
    }
    const QChar separator = path.contains(u'/') && !path.contains(u'\\') ? u'/' : u'\\';
    const QString root = isSeparator(points.first()) ? QString(separator) : QString();
    // The 2 stands for a separator and the ellipsis. For a leading slash and lengths 4, 60, 30, 20
    // the count goes 7, 28, 59; adding 61 would pass 110, so the 60 is dropped.
    qsizetype count = root.size() + lengths.first() + 2;
    qsizetype firstKept = pieces.size() - 1;  // the file name is always kept
    count += lengths.last() + 1;
    while (firstKept - 1 >= 1 && count + lengths[firstKept - 1] + 1 <= kMaxLength) {
        --firstKept;
        count += lengths[firstKept] + 1;
    }
    QStringList kept(pieces.begin() + firstKept, pieces.end());
    return root + pieces.first() + separator + QStringLiteral("…") + separator + kept.join(separator);
}

}  // namespace vlx
