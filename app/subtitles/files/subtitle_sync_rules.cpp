#include "app/subtitles/files/subtitle_sync_rules.h"

#include <QFileInfo>

#include <algorithm>
#include <cmath>

namespace vlx {

using namespace Qt::StringLiterals;

bool isTextSubtitleTrack(const MediaTrack& track) {
    static const QStringList kTextCodecs{u"subrip"_s,   u"srt"_s,    u"ass"_s, u"ssa"_s,
                                         u"mov_text"_s, u"webvtt"_s, u"text"_s};
    return kTextCodecs.contains(track.codec.toLower());
}

bool isPictureSubtitleTrack(const MediaTrack& track) {
    return !isTextSubtitleTrack(track);
}

bool shouldCacheSyncResult(const std::optional<QString>& error) {
    return !error || (*error != u"FFmpeg not available" && *error != u"Subtitle file not found");
}

Result<void> checkManualAlignmentFiles(const QString& subtitlePath, const QString& videoPath) {
    if (!QFileInfo(subtitlePath).isFile())
        return tl::make_unexpected(u"Subtitle file not found: %1"_s.arg(subtitlePath));
    if (!QFileInfo(videoPath).isFile()) return tl::make_unexpected(u"Video file not found: %1"_s.arg(videoPath));
    return {};
}

double nudgedAlignmentOffset(double current, double step) {
    constexpr double kLimit = 30.0;
    return std::round(std::clamp(current + step, -kLimit, kLimit) * 20) / 20;
}

}  // namespace vlx
