/*
 * Gathers the facts for comparing two files through three measurements that overlap in time: the
 * audio probe, the video and container probe, and the statistics of the current frames. Results
 * arrive in continuations bound to the run object, which write them into the shared `analysis_`
 * and emit `changed`. Each measurement has to reach `measurementEnded` exactly once on every path,
 * failures included, because that countdown alone clears `busy` and emits `runFinished`. The two
 * audio runs follow one another, the four video and container runs start together, and the pixel
 * work goes to a thread pool.
 */
#include "app/browse/compare/compare_analysis_run.h"

#include "app/browse/compare/compare_texts.h"
#include "app/core/guarded_continuation.h"
#include "app/identify/content_analysis/analysis_tools.h"

#include <QDebug>
#include <QThreadPool>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <exception>
#include <memory>

namespace vlx {

namespace {

using ProbeOutcomeOf = Result<ProbeResult>;

QStringList streamSelection(const char* stream) {
    return {QStringLiteral("-show_streams"), QStringLiteral("-select_streams"), QLatin1String(stream)};
}

// The facts of one run: empty unless ffprobe ended well.
StreamTable tableOf(const ProbeOutcomeOf& outcome) {
    // A run that failed, or ended with a non-zero exit code, gives an empty table, so assigning
    // the result also wipes the facts of an earlier run.
    if (!outcome || outcome->exitCode != 0) return {};
    return parseKeyValueLines(outcome->standardOutput);
}

// Why a side has no audio facts; empty when it has them. ffprobe ends well
// and prints nothing for a file without an audio stream.
QString audioNoteOf(const ProbeResult& result, std::chrono::milliseconds limit) {
    // Tested before the exit code, so a stopped run is reported as a timeout whatever code or
    // partial output it left. The division is done in double to keep fractions: a limit of 1500 ms
    // reads "1.5 s".
    if (result.timedOut()) {
        return QStringLiteral("ffprobe did not finish within %1 s and was stopped.")
            .arg(static_cast<double>(limit.count()) / 1000.0);
    }
    if (result.exitCode == 0) {
        return parseKeyValueLines(result.standardOutput).isEmpty() ? QStringLiteral("No audio stream") : QString();
    }
    // The text is trimmed before it is split, or a leading line break would make the first line
    // empty: "\nInvalid data\nmore" gives "Invalid data". The second trim drops a carriage return
    // left at the end of that line.
    const QString firstLine = result.standardError.trimmed().section(QLatin1Char('\n'), 0, 0).trimmed();
    return firstLine.isEmpty() ? QStringLiteral("No audio stream") : firstLine;
}

}  // namespace

// What the worker hands back to `applyPixels`. The default kind, `noChange`, leaves the analysis
// as it is; the two tables mean something only for `measured`, and `error` only for `failed`.
struct CompareAnalysisRun::PixelOutcome {
    enum class Kind { noChange, measured, failed } kind = Kind::noChange;
    StreamTable statsA;
    StreamTable statsB;
    QString error;
};

QString missingFfprobeMessage() {
    return QStringLiteral(
               "ffprobe was not found. It is looked for in the \"ffmpeg\" folder beside the application, then in %1; "
               "install FFmpeg there or put ffprobe in the application's ffmpeg folder.")
        .arg(FfmpegLocator::defaultSystemFolder());
}

CompareAnalysisRun::CompareAnalysisRun(QString pathA, QString pathB, CompareFrameSource& frames, Tools tools,
                                       QObject* parent)
    : QObject(parent), pathA_(std::move(pathA)), pathB_(std::move(pathB)), frames_(frames), tools_(std::move(tools)) {}

void CompareAnalysisRun::run() {
    // `busy` is the guard against a second run, which would reset the countdown while the first
    // run's continuations are still due.
    if (analysis_.busy) return;
    analysis_.busy = true;
    // Set before anything starts, since the frame measurement can end synchronously inside
    // `measureFramePixels`, for instance when a player has no frame. A fourth measurement would
    // need this number raised.
    pendingMeasurements_ = 3;
    Q_EMIT changed();
    probeAudioStreams();
    probeVideoAndFormat();
    measureFramePixels();
}

// Counts 3, 2, 1, 0 and acts only on the last call. Callers store their results first, so the
// analysis is complete when `runFinished` is emitted; `busy` is cleared before both signals, so a
// slot sees the run as ended.
void CompareAnalysisRun::measurementEnded() {
    if (--pendingMeasurements_ > 0) return;
    analysis_.busy = false;
    Q_EMIT changed();
    Q_EMIT runFinished();
}

QFuture<ProbeOutcomeOf> CompareAnalysisRun::probe(const QString& ffprobe, const QStringList& selection,
                                                  const QString& path) const {
    // For the video of A this gives `-hide_banner -v quiet -show_streams -select_streams v:0 -of
    // default=noprint_wrappers=1` and then the input. Without the section wrappers the output is
    // plain key=value lines, the form `parseKeyValueLines` is given.
    const QStringList arguments =
        QStringList{QStringLiteral("-hide_banner"), QStringLiteral("-v"), QStringLiteral("quiet")} + selection +
        QStringList{QStringLiteral("-of"), QStringLiteral("default=noprint_wrappers=1")} + localInput(path);
    return runProbe(ffprobe, arguments, tools_.probeLimit);
}

void CompareAnalysisRun::probeAudioStreams() {
    continueOnThreadOf(this, tools_.locator.findLocalFfprobe(), [this](const std::optional<QString>& ffprobe) {
        if (!ffprobe) {
            // The old audio facts go together with the notes, so the message never stands beside
            // values from an earlier run.
            analysis_.audioMessage = missingFfprobeMessage();
            analysis_.audioDetail.reset();
            analysis_.audioNoteA.clear();
            analysis_.audioNoteB.clear();
            analysis_.audioA.clear();
            analysis_.audioB.clear();
            Q_EMIT changed();
            measurementEnded();
            return;
        }
        // B is probed only after A has ended. The path is copied into the continuation because
        // `ffprobe` is a reference that is valid only during this callback.
        continueOnThreadOf(
            this, probe(*ffprobe, streamSelection("a:0"), pathA_),
            [this, ffprobe = *ffprobe](const ProbeOutcomeOf& outcomeA) { probeAudioOfB(ffprobe, outcomeA); });
    });
}

void CompareAnalysisRun::probeAudioOfB(const QString& ffprobe, const ProbeOutcomeOf& outcomeA) {
    continueOnThreadOf(this, probe(ffprobe, streamSelection("a:0"), pathB_),
                       [this, outcomeA](const ProbeOutcomeOf& outcomeB) { applyAudio(outcomeA, outcomeB); });
}

void CompareAnalysisRun::applyAudio(const ProbeOutcomeOf& outcomeA, const ProbeOutcomeOf& outcomeB) {
    // This branch is for a run that gave no result at all, and it blanks both sides even if only
    // one failed. An ffprobe that exited with an error or ran out of time still counts as a result
    // and becomes that side's note below.
    if (!outcomeA || !outcomeB) {
        const QString error = outcomeA ? outcomeB.error() : outcomeA.error();
        qWarning().noquote() << QStringLiteral("CompareAnalysisRun: audio probe failed: ") + error;
        analysis_.audioMessage = QStringLiteral("Could not read the audio stream details.");
        analysis_.audioDetail = error;
        analysis_.audioNoteA.clear();
        analysis_.audioNoteB.clear();
        analysis_.audioA.clear();
        analysis_.audioB.clear();
    } else {
        analysis_.audioMessage.clear();
        analysis_.audioDetail.reset();
        analysis_.audioA = tableOf(outcomeA);
        analysis_.audioB = tableOf(outcomeB);
        analysis_.audioNoteA = audioNoteOf(*outcomeA, tools_.probeLimit);
        analysis_.audioNoteB = audioNoteOf(*outcomeB, tools_.probeLimit);
    }
    Q_EMIT changed();
    measurementEnded();
}

void CompareAnalysisRun::probeVideoAndFormat() {
    continueOnThreadOf(this, tools_.locator.findLocalFfprobe(), [this](const std::optional<QString>& ffprobe) {
        // Without ffprobe the audio probe says so; the facts shown stay.
        if (!ffprobe) {
            measurementEnded();
            return;
        }
        const QStringList container{QStringLiteral("-show_format")};
        const QFuture<ProbeOutcomeOf> runs[] = {probe(*ffprobe, streamSelection("v:0"), pathA_),
                                                probe(*ffprobe, streamSelection("v:0"), pathB_),
                                                probe(*ffprobe, container, pathA_), probe(*ffprobe, container, pathB_)};
        // Shared by the four continuations, which run after this function has returned. The index
        // ties each outcome to its place in `runs`, and `applyVideoAndFormat` relies on that
        // order.
        auto outcomes = std::make_shared<VideoOutcomes>();
        for (std::size_t index = 0; index < outcomes->size(); ++index) {
            continueOnThreadOf(this, runs[index], [this, outcomes, index](const ProbeOutcomeOf& outcome) {
                (*outcomes)[index] = outcome;
                // A failed run also fills its slot, so "has a value" means ended, not succeeded.
                // Whichever run ends last applies all four.
                const bool allEnded = std::all_of(outcomes->begin(), outcomes->end(),
                                                  [](const auto& ended) { return ended.has_value(); });
                if (allEnded) applyVideoAndFormat(*outcomes);
            });
        }
    });
}

// Expects every slot to be filled, as it looks into each without checking. A run that ended with
// an error code passes the test and empties its own table through `tableOf`.
void CompareAnalysisRun::applyVideoAndFormat(const VideoOutcomes& outcomes) {
    // A run that could not start leaves every map as it was.
    const bool allRan =
        std::all_of(outcomes.begin(), outcomes.end(), [](const auto& outcome) { return outcome->has_value(); });
    if (allRan) {
        analysis_.videoA = tableOf(*outcomes[0]);
        analysis_.videoB = tableOf(*outcomes[1]);
        analysis_.formatA = tableOf(*outcomes[2]);
        analysis_.formatB = tableOf(*outcomes[3]);
        Q_EMIT changed();
    }
    measurementEnded();
}

void CompareAnalysisRun::measureFramePixels() {
    // A playing player's "current frame" moves on while the two are taken.
    const bool wasPlaying = frames_.isPlaying();
    if (!wasPlaying) {
        takeFrames(false);
        return;
    }
    frames_.pause();
    QTimer::singleShot(tools_.pauseSettle, this, [this] { takeFrames(true); });
}

void CompareAnalysisRun::takeFrames(bool wasPlaying) {
    auto frameA = frames_.currentFrame(0);
    // B is not asked once A has failed; the empty result is only a filler, and the error shown
    // below is then A's.
    auto frameB = frameA ? frames_.currentFrame(1) : Result<std::optional<QByteArray>>{};
    // Playback resumes as soon as both pictures are held, ahead of the early returns, so no
    // outcome leaves the players paused.
    if (wasPlaying) frames_.play();
    if (!frameA || !frameB) {
        showFrameError(frameA ? frameB.error() : frameA.error());
        measurementEnded();
        return;
    }
    // A player without a frame is no error: the earlier statistics stay and nothing is announced.
    if (!*frameA || !*frameB) {
        measurementEnded();
        return;
    }
    // The job owns copies of the decoder and both pictures and does not capture `this`, so it can
    // still finish after the run has been destroyed.
    auto work = [decode = tools_.decodeFrame, encodedA = **frameA, encodedB = **frameB]() -> PixelOutcome {
        PixelOutcome outcome;
        // An exception becomes a `failed` outcome, so its text reaches the dialog through
        // `applyPixels`. A picture that cannot be decoded returns the default `noChange` instead.
        try {
            const auto decodedA = decode(encodedA);
            const auto decodedB = decodedA ? decode(encodedB) : std::nullopt;
            if (!decodedA || !decodedB) return outcome;
            outcome.statsA = framePixelStats(*decodedA);
            outcome.statsB = framePixelStats(*decodedB);
            outcome.kind = PixelOutcome::Kind::measured;
        } catch (const std::exception& error) {
            outcome.kind = PixelOutcome::Kind::failed;
            outcome.error = QString::fromUtf8(error.what());
        }
        return outcome;
    };
    QThreadPool* pool = tools_.pixelPool ? tools_.pixelPool : &probeThreadPool();
    continueOnThreadOf(this, QtConcurrent::run(pool, std::move(work)), [this](const PixelOutcome& outcome) {
        applyPixels(outcome);
        measurementEnded();
    });
}

void CompareAnalysisRun::applyPixels(const PixelOutcome& outcome) {
    switch (outcome.kind) {
        case PixelOutcome::Kind::noChange:
            return;
        case PixelOutcome::Kind::failed:
            showFrameError(outcome.error);
            return;
        case PixelOutcome::Kind::measured:
            analysis_.pixelsA = outcome.statsA;
            analysis_.pixelsB = outcome.statsB;
            analysis_.pixelSummaryA = framePixelSummary(outcome.statsA);
            analysis_.pixelSummaryB = framePixelSummary(outcome.statsB);
            Q_EMIT changed();
            return;
    }
}

// Both sides get the same text, even if only one frame failed. The non-empty summary also counts
// as a result in `analysisSwitchStartsRun`, so switching the analysis on again does not start a
// new run by itself.
void CompareAnalysisRun::showFrameError(const QString& error) {
    qWarning().noquote() << QStringLiteral("CompareAnalysisRun: frame measurement failed: ") + error;
    analysis_.pixelsA.clear();
    analysis_.pixelsB.clear();
    analysis_.pixelSummaryA = QStringLiteral("Error: ") + error;
    analysis_.pixelSummaryB = analysis_.pixelSummaryA;
    Q_EMIT changed();
}

}  // namespace vlx
