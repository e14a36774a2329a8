/*
 * Finds the picture subtitles that a conversion into an MP4-type or WebM file cannot carry, names
 * a Matroska sidecar for a track and builds the ffmpeg arguments that fill it, then words what is
 * still lacking. Nothing here runs ffmpeg or looks at the disk: the caller supplies the test for
 * taken names and the number of sidecars saved. The list of lost tracks also feeds the final track
 * count, so a saved sidecar lowers the number of subtitles expected in the converted file.
 */
#include "app/media/transcode/surgery/picture_subtitles.h"

#include "app/core/file_name_split.h"
#include "app/core/media_tool_input.h"
#include "app/media/transcode/surgery/surgery_args.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>

namespace vlx {
namespace {

constexpr int kLastSidecarNumber = 999;

bool containerDropsPictureSubtitles(const QString& container) {
    return isMp4FamilyExtension(container) || container.toLower() == QLatin1String("webm");
}

QString pluralTracks(int count) {
    return count == 1 ? QStringLiteral("track") : QStringLiteral("tracks");
}

// A surplus is no shortfall: 3 found where 2 were expected yields none. The noun follows the
// expected number, not the found one, hence "1 of 2 audio tracks" but "0 of 1 audio track".
std::optional<QString> shortfallClause(int found, int expected, const char* kind) {
    if (found >= expected) return std::nullopt;
    return QStringLiteral("%1 of %2 %3 %4").arg(found).arg(expected).arg(QLatin1String(kind), pluralTracks(expected));
}

}  // namespace

// Works by exclusion: a subtitle track with an unknown codec name counts as pictures. A further
// text format has to be added to this list, or its tracks are treated as lost to MP4.
bool isPictureSubtitle(const MediaTrack& track) {
    static const QStringList textCodecs = {QStringLiteral("subrip"), QStringLiteral("srt"),     QStringLiteral("ass"),
                                           QStringLiteral("ssa"),    QStringLiteral("mov_text"), QStringLiteral("webvtt"),
                                           QStringLiteral("text")};
    return track.kind == QLatin1String("subtitle") && !textCodecs.contains(track.codec.toLower());
}

// A missing inventory gives the same empty list as a conversion that loses nothing, so the result
// alone does not tell the two apart.
TrackInventory pictureSubtitlesMp4CannotHold(const TranscodeProfile& profile,
                                             const std::optional<TrackInventory>& inventory) {
    TrackInventory lost;
    if (!inventory || profile.subtitleHandling != SubtitleHandling::copy ||
        !containerDropsPictureSubtitles(profile.outputContainer)) {
        return lost;
    }
    for (const MediaTrack& track : *inventory) {
        if (isPictureSubtitle(track)) lost.push_back(track);
    }
    return lost;
}

// The pattern is anchored and knows lower case only, so "pt-BR" and "../x" both become "und", as
// does a track without a language. No slash or dot can pass from the tag into the path built
// below.
QString sidecarLanguageTag(const MediaTrack& track) {
    static const QRegularExpression languageCode(QStringLiteral("^[a-z]{2,3}(-[a-z0-9]+)*$"));
    if (track.language && languageCode.match(*track.language).hasMatch()) return *track.language;
    return QStringLiteral("und");
}

// For /in/Film.mkv, /out/Film.mp4 and an "eng" track the first candidate is /out/Film.eng.mks,
// then /out/Film.eng.2.mks. The name is not reserved: two tracks of one language get the same
// answer unless `taken` also reports names already handed out.
std::optional<QString> pictureSubtitleSidecarPath(const QString& inputPath, const QString& outputPath,
                                                  const MediaTrack& track,
                                                  const std::function<bool(const QString&)>& taken) {
    const QString base = QDir(QFileInfo(outputPath).path()).filePath(fileStemOf(QFileInfo(inputPath).fileName()));
    const QString stem = base + QLatin1Char('.') + sidecarLanguageTag(track);
    const QString first = stem + QStringLiteral(".mks");
    if (!taken(first)) return first;
    for (int n = 2; n <= kLastSidecarNumber; ++n) {
        const QString numbered = QStringLiteral("%1.%2.mks").arg(stem).arg(n);
        if (!taken(numbered)) return numbered;
    }
    return std::nullopt;
}

// streamIndex counts over all streams of the input, not over its subtitles, so 3 becomes "0:3".
// Because -y lets ffmpeg overwrite without asking, a free name has to be chosen before this runs.
QStringList pictureSubtitleExtractArgs(const QString& inputPath, int streamIndex, const QString& sidecarPath) {
    return QStringList{QStringLiteral("-hide_banner"), QStringLiteral("-nostdin"), QStringLiteral("-y")} +
           localInput(inputPath) +
           QStringList{QStringLiteral("-map"),
                       QStringLiteral("0:%1").arg(streamIndex),
                       QStringLiteral("-c"),
                       QStringLiteral("copy"),
                       QStringLiteral("-f"),
                       QStringLiteral("matroska"),
                       sidecarPath};
}

std::optional<QString> unsavedPictureSubtitlesText(int lost, int saved) {
    if (lost - saved < 1) return std::nullopt;
    return QStringLiteral("%1 of %2 picture subtitle %3 could not be saved beside the file")
        .arg(lost - saved)
        .arg(lost)
        .arg(pluralTracks(lost));
}

std::optional<QString> missingTracksText(const TrackInventory& source, const TrackInventory& converted,
                                         const TranscodeProfile& profile, int savedSidecars) {
    const auto countOf = [](const TrackInventory& tracks, const char* kind) {
        return int(tracksOfKind(tracks, QLatin1String(kind)).size());
    };
    const int expectedAudio = profile.audioHandling == AudioHandling::strip ? 0 : countOf(source, "audio");
    int expectedSubtitles = 0;
    if (profile.subtitleHandling == SubtitleHandling::copy) {
        // Sidecars make up only for tracks the container cannot hold. With 3 subtitles, 2 of them
        // lost pictures, one sidecar leaves 2 expected; a count of 5 is clamped to 2 and leaves 1.
        // Where nothing is lost, the count has no effect.
        const int lost = int(pictureSubtitlesMp4CannotHold(profile, source).size());
        expectedSubtitles = countOf(source, "subtitle") - std::clamp(savedSidecars, 0, lost);
    }
    QStringList clauses;
    if (auto clause = shortfallClause(countOf(converted, "audio"), expectedAudio, "audio")) clauses << *clause;
    if (auto clause = shortfallClause(countOf(converted, "subtitle"), expectedSubtitles, "subtitle"))
        clauses << *clause;
    if (clauses.isEmpty()) return std::nullopt;
    return QStringLiteral("only ") + clauses.join(QStringLiteral(" and "));
}

}  // namespace vlx
