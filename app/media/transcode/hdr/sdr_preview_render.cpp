/*
 * Makes the SDR clip in one blocking pass: find FFmpeg, read the duration, create a temporary
 * folder, run FFmpeg into it and turn the result into a clip or a message. The folder object
 * decides who owns the files: a return deletes them unless a good run has switched off
 * auto-removal, and from then on the caller has to. During the run, two line callbacks report
 * progress and keep the last error lines for the failure text.
 */
#include "app/media/transcode/hdr/hdr_simulation_service.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <deque>

namespace vlx {

namespace {

QString keptErrorLines(const std::deque<QString>& lines) {
    QStringList joined(lines.begin(), lines.end());
    return joined.join(QLatin1Char('\n'));
}

}  // namespace

SdrPreviewOutcome HdrSimulationService::generateToneMapPreview(const QString& path, const PreviewProgress& progress,
                                                               std::stop_token stop) const {
    const std::optional<QString> ffmpeg = locator_.ffmpegPath();
    if (!ffmpeg) {
        return {std::nullopt,
                QStringLiteral("VLX could not find its FFmpeg, which makes the preview. Reinstalling VLX restores it."),
                std::nullopt};
    }
    const Result<MediaQualityReport> report = probe_.scoreFile(path, stop);
    // Without a duration there is no middle to cut from, so unlike analyzeNow this gives up when
    // the report fails.
    if (!report || !report->durationSeconds || *report->durationSeconds <= 0) {
        return {std::nullopt,
                QStringLiteral("VLX could not read how long this file is, so it cannot pick a part to preview. The "
                               "file may be damaged or its drive disconnected."),
                std::nullopt};
    }
    const int clipSeconds = sdrPreviewClipLength(*report->durationSeconds);
    const int startSeconds = sdrPreviewStart(*report->durationSeconds, clipSeconds);

    // QTemporaryDir replaces the X's with a unique ending; the prefix must stay in front, as the
    // deleting functions check it.
    QTemporaryDir folder(QDir(QDir::tempPath()).filePath(kSdrPreviewFolderPrefix + QStringLiteral("XXXXXX")));
    if (!folder.isValid()) {
        qWarning().noquote() << QStringLiteral("HdrSimulationService.generateToneMapPreview error: ") +
                                    folder.errorString();
        return {std::nullopt, QStringLiteral("VLX could not start FFmpeg to make the preview."), folder.errorString()};
    }
    const QString output = folder.filePath(kSdrPreviewFileName);

    std::deque<QString> errorLines;
    ProcessRequest request(*ffmpeg, sdrPreviewArgs(hdrFormatName(report->hdr), path, output, clipSeconds, startSeconds),
                           kPreviewTimeLimit);
    request.tracked = true;
    request.stopToken = stop;
    // Both callbacks capture locals by reference, which relies on run not calling them after it
    // returns.
    request.onStandardOutputLine = [&](const QString& line) {
        const std::optional<double> seconds = parseProgressSeconds(line);
        // A time of 10.02 for a 10-second clip is reported as 10.
        if (seconds && progress) progress(std::clamp(*seconds, 0.0, static_cast<double>(clipSeconds)), clipSeconds);
    };
    request.onStandardErrorLine = [&](const QString& line) {
        errorLines.push_back(line);
        // The 31st line pushes out the first.
        if (errorLines.size() > static_cast<std::size_t>(kSdrPreviewKeptErrorLines)) errorLines.pop_front();
    };
    const ProcessResult result = runner_.run(request);
    const QString detail = keptErrorLines(errorLines);

    if (result.status == ProcessStatus::Finished && result.exitCode == 0 && QFileInfo::exists(output)) {
        // Without this the folder's destructor would delete the clip on return.
        folder.setAutoRemove(false);
        return {SdrPreviewClip{output, startSeconds, clipSeconds}, std::nullopt, std::nullopt};
    }
    // The temporary folder goes with `folder`.
    if (result.status == ProcessStatus::FailedToStart) {
        qWarning().noquote() << QStringLiteral("HdrSimulationService.generateToneMapPreview error: ") +
                                    result.errorMessage;
        return {std::nullopt, QStringLiteral("VLX could not start FFmpeg to make the preview."), result.errorMessage};
    }
    if (result.status == ProcessStatus::Cancelled) {
        return {std::nullopt, QStringLiteral("The preview was stopped."), detail};
    }
    // Reached only when the output file is missing, since the success test above took the other
    // case.
    if (result.status == ProcessStatus::Finished && result.exitCode == 0) {
        return {std::nullopt, QStringLiteral("FFmpeg finished but wrote no preview file."), detail};
    }
    // Only the time limit leaves the run without an exit code.
    const std::optional<int> exitCode =
        result.status == ProcessStatus::TimedOut ? std::nullopt : std::optional<int>(result.exitCode);
    // The cause is searched in the kept lines alone, so one pushed out by later lines may leave
    // just the sentence with the exit code.
    return {std::nullopt, sdrPreviewFailureText(exitCode, detail), detail};
}

}  // namespace vlx
