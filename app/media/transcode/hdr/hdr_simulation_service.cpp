/*
 * Builds an HdrAnalysis from a file's quality report and two ffprobe runs. analyzeNow takes the
 * kind and the Dolby Vision facts from the report, then has readColourTags and readLightLevels
 * fill their own fields of the same object, the second only if the first returns true. Both start
 * ffprobe through runFfprobe, which adds the common options, the time limit and the stop token. A
 * read that fails leaves its fields absent and the analysis goes on.
 */
#include "app/media/transcode/hdr/hdr_simulation_service.h"

#include "app/catalog/scan/probe_runner.h"
#include "app/core/media_tool_input.h"
#include "app/media/transcode/hdr/hdr_probe_output.h"

#include <QDebug>
#include <QtConcurrent/QtConcurrentRun>

namespace vlx {

namespace {

void logHdrAnalysisError(const QString& error) {
    qWarning().noquote() << QStringLiteral("HdrSimulationService.analyze error: ") + error;
}

// A run that did not end on its own says nothing about the file, and the next
// probe of the same file would fare no better.
bool hdrProbeEndedOnItsOwn(const ProcessResult& result) {
    if (result.status == ProcessStatus::Finished) {
        return true;
    }
    logHdrAnalysisError(result.errorMessage);
    return false;
}

}  // namespace

HdrSimulationService::HdrSimulationService(MediaProbe& probe, FfmpegLocator locator, ProcessRunner runner,
                                           std::chrono::milliseconds probeTimeLimit)
    : probe_(probe), locator_(std::move(locator)), runner_(std::move(runner)), probeTimeLimit_(probeTimeLimit) {}

HdrAnalysis HdrSimulationService::analyzeNow(const QString& path, std::stop_token stop) const {
    const std::optional<QString> ffprobe = locator_.ffprobePath();
    // A file the quality probe cannot read counts as SDR.
    const MediaQualityReport report = probe_.scoreFile(path, stop).value_or(MediaQualityReport{});

    HdrAnalysis analysis;
    analysis.path = path;
    analysis.kind = report.hdr;
    // Without ffprobe the result carries only the path, the kind and the explanation; the profile,
    // fallback and compatibility rows keep their defaults even when the report could fill them.
    if (!ffprobe) {
        analysis.explanation = QStringLiteral("FFprobe not available — cannot analyze HDR metadata.");
        return analysis;
    }
    // True means the first run ended by itself, not that it found tags. A time-out thus costs one
    // time limit rather than two, and the fields below are still filled from the report.
    if (readColourTags(*ffprobe, analysis, stop)) {
        readLightLevels(*ffprobe, analysis, stop);
    }
    analysis.dolbyVisionProfile = report.dolbyVisionProfile;
    analysis.hasHdr10Fallback = hasHdr10Fallback(report.dolbyVisionProfile);
    analysis.compatibility = deviceCompatibilityRows(report.hdr, report.dolbyVisionProfile);
    analysis.explanation = hdrExplanation(report.hdr, report.dolbyVisionProfile, report);
    return analysis;
}

QFuture<HdrAnalysis> HdrSimulationService::analyze(const QString& path) const {
    // The default stop token is never triggered, so cancelling the future does not end a running
    // ffprobe.
    return QtConcurrent::run(&probeThreadPool(), [this, path] { return analyzeNow(path); });
}

bool HdrSimulationService::readColourTags(const QString& ffprobe, HdrAnalysis& analysis, std::stop_token stop) const {
    // "%+1" has ffprobe read just the first second, so the run stays short however long the video
    // is.
    const ProcessResult result = runFfprobe(
        ffprobe,
        QStringList{QStringLiteral("-select_streams"), QStringLiteral("v:0"), QStringLiteral("-show_entries"),
                    QStringLiteral("stream=color_primaries,color_transfer,color_space,codec_tag_string,profile"),
                    QStringLiteral("-show_entries"), QStringLiteral("frame=side_data_list"),
                    QStringLiteral("-read_intervals"), QStringLiteral("%+1"), QStringLiteral("-of"),
                    QStringLiteral("default=noprint_wrappers=1")} +
            localInput(analysis.path),
        stop);
    if (!hdrProbeEndedOnItsOwn(result)) {
        return false;
    }
    // A non-zero exit code leaves both tags absent but still returns true: ffprobe ran to its end,
    // so the light levels are worth a try.
    if (result.exitCode == 0) {
        StreamColourTags tags = readStreamColourTags(result.standardOutput);
        analysis.colorPrimaries = std::move(tags.colorPrimaries);
        analysis.colorTransfer = std::move(tags.colorTransfer);
    }
    return true;
}

void HdrSimulationService::readLightLevels(const QString& ffprobe, HdrAnalysis& analysis, std::stop_token stop) const {
    const ProcessResult result = runFfprobe(
        ffprobe,
        QStringList{QStringLiteral("-select_streams"), QStringLiteral("v:0"), QStringLiteral("-show_frames"),
                    QStringLiteral("-read_intervals"), QStringLiteral("%+1"), QStringLiteral("-show_entries"),
                    QStringLiteral("frame=side_data_list"), QStringLiteral("-of"), QStringLiteral("json")} +
            localInput(analysis.path),
        stop);
    // Unlike an unfinished run, a non-zero exit code is not logged; both levels simply stay
    // absent.
    if (!hdrProbeEndedOnItsOwn(result) || result.exitCode != 0) {
        return;
    }
    const Result<ContentLightLevels> levels = readContentLightLevels(result.standardOutput);
    if (!levels) {
        logHdrAnalysisError(levels.error());
        return;
    }
    analysis.maxCll = levels->maxCll;
    analysis.maxFall = levels->maxFall;
}

ProcessResult HdrSimulationService::runFfprobe(const QString& ffprobe, QStringList arguments,
                                               std::stop_token stop) const {
    // Each prepend goes in front of the last, so "quiet" is added first to give "-v quiet" before
    // the caller's arguments.
    arguments.prepend(QStringLiteral("quiet"));
    arguments.prepend(QStringLiteral("-v"));
    ProcessRequest request(ffprobe, std::move(arguments), probeTimeLimit_);
    request.tracked = true;
    request.stopToken = stop;
    return runner_.run(request);
}

}  // namespace vlx
