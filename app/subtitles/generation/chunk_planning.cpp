#include "app/subtitles/generation/chunk_planning.h"

#include "app/catalog/scan/ffmpeg_tools.h"
#include "app/core/media_tool_input.h"
#include "app/core/process_runner.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace vlx {

namespace {

std::vector<double> millisecondsAfter(const QString& log, const QRegularExpression& pattern) {
    std::vector<double> times;
    for (auto match = pattern.globalMatch(log); match.hasNext();) {
        bool ok = false;
        const double seconds = match.next().captured(1).toDouble(&ok);
        times.push_back(ok ? seconds * 1000.0 : 0.0);
    }
    return times;
}

}  // namespace

std::vector<SilenceSpan> parseSilenceLog(const QString& log) {
    static const QRegularExpression kStart(QStringLiteral(R"(silence_start:\s*([\d.]+))"));
    static const QRegularExpression kEnd(QStringLiteral(R"(silence_end:\s*([\d.]+))"));
    const std::vector<double> starts = millisecondsAfter(log, kStart);
    const std::vector<double> ends = millisecondsAfter(log, kEnd);
    std::vector<SilenceSpan> spans;
    std::size_t next = 0;
    for (double start : starts) {
        while (next < ends.size() && ends[next] < start) ++next;
        if (next == ends.size()) break;
        spans.push_back({std::llround(start), std::llround(ends[next])});
        ++next;
    }
    return spans;
}

std::vector<SilenceSpan> detectSilences(const FfmpegLocator& locator, const QString& videoPath, std::stop_token stop,
                                        std::chrono::seconds limit) {
    const std::optional<QString> ffmpeg = locator.ffmpegPath();
    if (!ffmpeg) return {};
    ProcessRequest request(
        *ffmpeg,
        localInput(videoPath) + QStringList{QStringLiteral("-vn"), QStringLiteral("-af"),
                                            QStringLiteral("silencedetect=n=-35.0dB:d=0.3"), QStringLiteral("-f"),
                                            QStringLiteral("null"), QStringLiteral("-")},
        limit);
    request.tracked = true;
    request.stopToken = std::move(stop);
    const ProcessResult ran = ProcessRunner().run(request);
    // The detector's lines are wanted whatever the exit code; a stopped run's are not.
    if (ran.status != ProcessStatus::Finished && ran.status != ProcessStatus::Crashed) return {};
    return parseSilenceLog(QString::fromLocal8Bit(ran.standardError));
}

SuperChunk makeSuperChunk(qint64 endMs, int index, const ChunkPlanOptions& options, qint64 startMs) {
    SuperChunk chunk{index, startMs, endMs, index == 0 ? startMs : std::max<qint64>(startMs - options.overlapMs, 0), {}};
    const qint64 length = std::max<qint64>(options.subChunkMs, 1);
    for (qint64 at = chunk.audioStartMs; at < endMs;) {
        const qint64 end = std::max(std::min(at + length, endMs), at + 1);
        chunk.subChunks.push_back({at, end});
        at = end;
    }
    return chunk;
}

bool planDependsOnSilences(const ChunkPlanOptions& options, qint64 totalMs) {
    // A negative slack lets no silence move a cut; else one only moves it to
    // within the slack of its target.
    if (totalMs <= options.minSuperChunkMs || options.slackMs < 0) return false;
    return std::clamp<qint64>(options.targetSuperChunkMs - options.slackMs, 1, totalMs) < totalMs;
}

ChunkPlan planChunks(const ChunkPlanOptions& options, const std::vector<SilenceSpan>& silences, qint64 totalMs) {
    if (totalMs < 1) return {};
    std::vector<SilenceSpan> usable;
    std::copy_if(silences.begin(), silences.end(), std::back_inserter(usable), [&](const SilenceSpan& silence) {
        return silence.endMs - silence.startMs >= options.minSilenceDurationMs;
    });
    ChunkPlan plan{totalMs, {}};
    qint64 start = 0;
    int index = 0;
    while (start < totalMs) {
        if (totalMs - start <= options.minSuperChunkMs) {
            plan.superChunks.push_back(makeSuperChunk(totalMs, index, options, start));
            break;
        }
        const qint64 target = start + options.targetSuperChunkMs;
        qint64 cut = target;
        qint64 bestDistance = options.slackMs + 1;
        for (const SilenceSpan& silence : usable) {
            if (silence.endMs <= target - options.slackMs) continue;
            if (silence.startMs >= target + options.slackMs) break;
            const qint64 middle = silence.startMs + (silence.endMs - silence.startMs) / 2;
            if (const qint64 distance = std::abs(middle - target); distance < bestDistance) {
                cut = middle;
                bestDistance = distance;
            }
        }
        // Options read from a stored document are not checked: a cut never
        // falls at or before the running start, so the plan always ends.
        cut = std::clamp(cut, start + 1, totalMs);
        plan.superChunks.push_back(makeSuperChunk(cut, index, options, start));
        start = cut;
        ++index;
    }
    return plan;
}

}  // namespace vlx
