/*
 * Builds the ffmpeg filter chain that turns an HDR picture into BT.709 SDR, choosing the input
 * transfer from the HDR kind in any letter case and giving none when the kind is missing or not
 * listed.
 */
#include "app/media/transcode/tone_map_filter.h"

namespace vlx {

std::optional<QString> toneMapFilter(const std::optional<QString>& hdrKind) {
    if (!hdrKind) return std::nullopt;
    const QString kind = hdrKind->toLower();
    QString transfer;
    if (kind == QLatin1String("hdr10") || kind == QLatin1String("hdr10plus") || kind == QLatin1String("dolbyvision")) {
        transfer = QStringLiteral("smpte2084");
    } else if (kind == QLatin1String("hlg")) {
        transfer = QStringLiteral("arib-std-b67");
    } else {
        return std::nullopt;
    }
    // Tone mapping works on linear light, so the picture is made linear float RGB before it and
    // gets its BT.709 transfer and limited range after it.
    return QStringLiteral("zscale=tin=") + transfer +
           QStringLiteral(":min=bt2020nc:pin=bt2020:t=linear:npl=100,format=gbrpf32le,zscale=p=bt709,"
                          "tonemap=hable:desat=0,zscale=t=bt709:m=bt709:r=tv,format=yuv420p");
}

}  // namespace vlx
