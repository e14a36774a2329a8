/*
 * Turns a track plan into the arguments of one ffmpeg stream-copy run, and compares the facts of
 * the resulting file with the source and the same plan. The order in which kept tracks are mapped
 * sets their positions in the output, which the flag arguments then address, and the number of
 * kept tracks is what the check expects to find. The check collects its complaints into one
 * message instead of stopping at the first.
 */
#include "app/media/transcode/surgery/surgery_args.h"

#include "app/core/file_name_split.h"
#include "app/core/media_tool_input.h"

#include <algorithm>
#include <cmath>

namespace vlx {
namespace {

QString countedNoun(qsizetype count, const char* one, const char* many) {
    return QString::fromLatin1(count == 1 ? one : many);
}

// With a sign, ffmpeg adds or removes just this flag and leaves the stream's other flags alone.
// Signed parts can be joined, as in "+default-forced".
QString trackDisposition(bool flagged, const char* flag) {
    return (flagged ? QStringLiteral("+") : QStringLiteral("-")) + QLatin1String(flag);
}

// A surplus is a fault as much as a shortage: 3 found where 2 were kept yields a clause.
std::optional<QString> trackCountClause(qsizetype found, qsizetype kept, const char* kind) {
    if (found == kept) return std::nullopt;
    return QStringLiteral("has %1 %2 %3 where %4 were to be kept")
        .arg(found)
        .arg(QLatin1String(kind), countedNoun(found, "track", "tracks"))
        .arg(kept);
}

}  // namespace

bool isMp4FamilyExtension(const QString& extension) {
    const QString lowered = extension.toLower();
    return lowered == QLatin1String("mp4") || lowered == QLatin1String("m4v") || lowered == QLatin1String("mov");
}

QStringList trackSurgeryArgs(const QString& inputPath, const QString& outputPath, const TrackSurgeryPlan& plan) {
    // The container is judged by the output path's extension, and ffmpeg picks its muxer from that
    // name too, as no -f is given. A temporary output name therefore has to end in the real
    // extension.
    const bool mp4Family = isMp4FamilyExtension(pathExtensionOf(outputPath));
    QStringList args = {QStringLiteral("-hide_banner"), QStringLiteral("-nostdin"), QStringLiteral("-y")};
    args << localInput(inputPath);
    // A capital V leaves cover art out; MP4 muxers keep theirs as a video stream.
    args << QStringLiteral("-map") << (mp4Family ? QStringLiteral("0:v") : QStringLiteral("0:V"));
    for (const TrackInventory* kept : {&plan.keptAudio, &plan.keptSubtitles}) {
        for (const MediaTrack& track : *kept) args << QStringLiteral("-map") << QStringLiteral("0:%1").arg(track.index);
    }
    // The question mark makes this map optional; without it ffmpeg fails on a source that has no
    // attachments.
    if (!mp4Family) args << QStringLiteral("-map") << QStringLiteral("0:t?");
    args << QStringLiteral("-map_metadata") << QStringLiteral("0") << QStringLiteral("-map_chapters")
         << QStringLiteral("0") << QStringLiteral("-c") << QStringLiteral("copy");
    // The number after "a:" is the position among the output's audio streams, not the input index:
    // kept tracks 1 and 3 are mapped as 0:1 and 0:3 but flagged as a:0 and a:1. The minus matters
    // as well, since a copied stream brings its source flag along and two defaults could remain.
    for (qsizetype j = 0; j < qsizetype(plan.keptAudio.size()); ++j) {
        const MediaTrack& track = plan.keptAudio[size_t(j)];
        args << QStringLiteral("-disposition:a:%1").arg(j)
             << trackDisposition(plan.defaultAudioIndex == track.index, "default");
    }
    // An empty defaultSubtitleIndex equals no track, so each kept subtitle then gets "-default".
    for (qsizetype j = 0; j < qsizetype(plan.keptSubtitles.size()); ++j) {
        const MediaTrack& track = plan.keptSubtitles[size_t(j)];
        args << QStringLiteral("-disposition:s:%1").arg(j)
             << trackDisposition(plan.defaultSubtitleIndex == track.index, "default") +
                    trackDisposition(plan.forcedSubtitleIndices.contains(track.index), "forced");
    }
    args << outputPath;
    return args;
}

Result<void> checkSurgeryResult(const StreamSummary& result, const TrackSurgeryPlan& plan, const StreamSummary& source) {
    QStringList clauses;
    // A result without video is refused even if the source had none; more video streams than the
    // source had are accepted.
    if (result.videoStreamCount < source.videoStreamCount || result.videoStreamCount == 0) {
        clauses << QStringLiteral("has %1 of %2 video %3")
                       .arg(result.videoStreamCount)
                       .arg(source.videoStreamCount)
                       .arg(countedNoun(source.videoStreamCount, "stream", "streams"));
    }
    const auto audio = qsizetype(tracksOfKind(result.inventory, QStringLiteral("audio")).size());
    const auto subtitles = qsizetype(tracksOfKind(result.inventory, QStringLiteral("subtitle")).size());
    if (auto clause = trackCountClause(audio, qsizetype(plan.keptAudio.size()), "audio")) clauses << *clause;
    if (auto clause = trackCountClause(subtitles, qsizetype(plan.keptSubtitles.size()), "subtitle"))
        clauses << *clause;
    // Without a known, positive source running time this comparison is skipped, and a result that
    // lacks one passes too.
    if (source.durationSeconds && *source.durationSeconds > 0) {
        // A source of 60 s may differ by 1 s, one of 7200 s by 72 s.
        const double tolerance = std::max(1.0, *source.durationSeconds * 0.01);
        if (!result.durationSeconds) {
            clauses << QStringLiteral("has no running time");
        } else if (std::abs(*result.durationSeconds - *source.durationSeconds) > tolerance) {
            clauses << QStringLiteral("runs %1 where the original runs %2")
                           .arg(runningTimeText(*result.durationSeconds), runningTimeText(*source.durationSeconds));
        }
    }
    if (clauses.isEmpty()) return {};
    return tl::make_unexpected(clauses.join(QStringLiteral(", and ")));
}

QString runningTimeText(double seconds) {
    // Rounding comes before the split into units, so 59.6 becomes 60 and shows as "1:00", not
    // "0:60". Negative, infinite and NaN values show as "0:00"; 3725 gives "1:02:05".
    const qint64 whole = std::isfinite(seconds) ? std::max<qint64>(0, std::llround(seconds)) : 0;
    const qint64 hours = whole / 3600;
    const qint64 minutes = (whole % 3600) / 60;
    const qint64 rest = whole % 60;
    if (hours == 0) return QStringLiteral("%1:%2").arg(minutes).arg(rest, 2, 10, QLatin1Char('0'));
    return QStringLiteral("%1:%2:%3").arg(hours).arg(minutes, 2, 10, QLatin1Char('0')).arg(rest, 2, 10, QLatin1Char('0'));
}

}  // namespace vlx
