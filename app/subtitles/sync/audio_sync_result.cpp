#include "app/subtitles/sync/audio_sync_result.h"

#include <QLocale>

#include <cmath>

namespace vlx {

bool DriftSegment::needsCorrection() const { return std::abs(localOffsetSec) >= kMinSyncOffsetSeconds; }

QString DriftSegment::textForm() const {
    return QStringLiteral("DriftSegment(%1s-%2s, offset=%3s, confidence=%4%, needsCorrection=%5)")
        .arg(QString::number(startSec, 'f', 0), QString::number(endSec, 'f', 0),
             QString::number(localOffsetSec, 'f', 2), QString::number(confidence * 100, 'f', 0),
             needsCorrection() ? QStringLiteral("true") : QStringLiteral("false"));
}

bool AudioSyncResult::needsSync() const {
    return suggestedOffset != 0 && std::abs(suggestedOffset) >= kMinSyncOffsetSeconds &&
           confidence >= kMinSyncConfidence;
}

QString AudioSyncResult::textForm() const {
    return QStringLiteral("AudioSyncResult(offset=%1s, confidence=%2%, pairs=%3/%4)")
        .arg(shortestDecimal(suggestedOffset), QString::number(confidence * 100, 'f', 0))
        .arg(matchedPairs)
        .arg(totalCues);
}

QString shortestDecimal(double value) {
    QString text = QString::number(value, 'g', QLocale::FloatingPointShortest);
    if (!std::isfinite(value)) return text;
    if (text.contains(QLatin1Char('e'))) text = QString::number(value, 'f', QLocale::FloatingPointShortest);
    if (!text.contains(QLatin1Char('.'))) text += QStringLiteral(".0");
    return text;
}

}  // namespace vlx
