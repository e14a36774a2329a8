#include "app/media/player/segment_texts.h"

#include <cmath>

namespace vlx {

quint32 segmentKindColor(const MediaItemSegment& segment, bool darkTheme, quint32 accentRgb) {
    if (segment.kind == QLatin1String("intro") || segment.kind == QLatin1String("recap")) return accentRgb & 0xFFFFFF;
    if (segment.kind == QLatin1String("outro") || segment.kind == QLatin1String("credits")) {
        return darkTheme ? 0xFCD34D : 0x92400E;
    }
    return darkTheme ? 0xFCA5A5 : 0x991B1B;
}

QString segmentTooltipText(const MediaItemSegment& segment) {
    const QString separator = QStringLiteral("  ·  ");
    // Rounded as a double and printed without a cast, so a stored value far
    // outside 0..1 cannot overflow an integer.
    const double percent = std::floor(segment.confidence * 100.0 + 0.5);
    return segment.kind + separator + formatSegmentTime(segment.startMs) + QStringLiteral(" → ") +
           formatSegmentTime(segment.endMs) + separator + QString::number(percent, 'f', 0) +
           QStringLiteral("% confidence");
}

QString formatSegmentTime(qint64 ms) {
    // Before the start of the video there is nothing to name; the minus signs
    // the divisions would give ("0:-1") are not a time.
    if (ms < 0) ms = 0;
    const qint64 hours = ms / 3'600'000;
    const qint64 totalSeconds = ms / 1000;
    const qint64 minutes = (totalSeconds - hours * 3600) / 60;
    const qint64 seconds = totalSeconds - (ms / 60'000) * 60;
    const QString ss = QStringLiteral("%1").arg(seconds, 2, 10, QLatin1Char('0'));
    if (hours == 0) return QStringLiteral("%1:%2").arg(minutes).arg(ss);
    return QStringLiteral("%1:%2:%3").arg(hours).arg(minutes, 2, 10, QLatin1Char('0')).arg(ss);
}

}  // namespace vlx
