/*
 * Maps free-form resolution texts and codec names onto the few groups that transcode planning
 * compares. Everything is lower-cased first, so the patterns and word lists need only lower-case
 * forms.
 */
#include "app/catalog/media/resolution_tiers.h"

#include "app/core/contains_any.h"

#include <QRegularExpression>

namespace vlx {
namespace {

QString tierOfHeight(int height) {
    // The limits lie below the nominal heights, so moderately cropped pictures keep their tier:
    // 1920x1040 is still 1080p. Width plays no part, so 3840x1600 is 1440p.
    if (height >= 1800) return QStringLiteral("2160p");
    if (height >= 1300) return QStringLiteral("1440p");
    if (height >= 900) return QStringLiteral("1080p");
    if (height >= 650) return QStringLiteral("720p");
    return QStringLiteral("sd");
}

}  // namespace

QString resolutionTierOf(const std::optional<QString>& resolution) {
    // ASCII digits only: a height is never written in other scripts' digits.
    static const QRegularExpression size(QStringLiteral(u"([0-9]{3,5})\\s*[x×]\\s*([0-9]{3,5})"));
    static const QRegularExpression label(QStringLiteral("([0-9]{3,4})[pi]"));
    const QString text = resolution.value_or(QString()).toLower();
    // A full size wins over a label, and its second number is the height.
    if (const auto match = size.match(text); match.hasMatch()) return tierOfHeight(match.captured(2).toInt());
    if (const auto match = label.match(text); match.hasMatch()) return tierOfHeight(match.captured(1).toInt());
    // Missing or empty text also ends up here and becomes 1080p.
    return containsAny(text, {"4k", "uhd"}) ? QStringLiteral("2160p") : QStringLiteral("1080p");
}

QString normalizeResolutionLabel(const QString& label) {
    const QString text = label.toLower();
    if (text == QLatin1StringView("4k") || text == QLatin1StringView("2160p")) return QStringLiteral("2160p");
    if (text == QLatin1StringView("1440p") || text == QLatin1StringView("1080p") || text == QLatin1StringView("720p")) {
        return text;
    }
    return QStringLiteral("sd");
}

bool sameCodecFamily(const QString& source, const QString& target) {
    const QString from = source.toLower();
    const QString to = target.toLower();
    if (from == to) return true;
    using L = QLatin1StringView;
    // "hev1" is recognised only as a source name, not as an encoder.
    if (containsAny(from, {"hevc", "h265", "hev1"}) && containsAny(to, {"hevc", "h265"})) return true;
    if (containsAny(from, {"h264", "avc"}) && containsAny(to, {"h264", "avc"})) return true;
    return containsAny(from, {"av1", "av01"}) && to.contains(L("av1"));
}

}  // namespace vlx
