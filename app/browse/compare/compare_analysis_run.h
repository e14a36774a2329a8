#pragma once

#include "app/browse/compare/compare_analysis.h"
#include "app/browse/compare/frame_pixels.h"
#include "app/catalog/scan/ffmpeg_tools.h"
#include "app/catalog/scan/probe_runner.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include "app/base/result.h"

#include <array>
#include <chrono>
#include <optional>

class QThreadPool;

namespace vlx {

// The players' side of a comparison: what the A/B player pair gives the
// analysis. Called on the UI thread.
class CompareFrameSource {
public:
    virtual ~CompareFrameSource() = default;
    virtual bool isPlaying() const = 0;
    virtual void pause() = 0;
    virtual void play() = 0;
    // The encoded picture of the current frame of player 0 (A) or 1 (B); none
    // when that player has no frame; an error when it cannot be taken.
    virtual Result<std::optional<QByteArray>> currentFrame(int player) = 0;
};

// The text shown instead of the audio comparison when no ffprobe was found.
QString missingFfprobeMessage();

// Measures files A and B for the Compare files dialog, which owns it: their
// first audio stream, their first video stream and container (ffprobe through
// the probe runner, each run bounded by its time limit and ended with the
// application), and the statistics of the players' current frames (decoded
// and counted on a worker). The three measurements run side by side; each
// replaces only its own fields of the analysis and announces `changed`.
// Destroying the run (closing the dialog) drops whatever is still under way
// unapplied.
class CompareAnalysisRun : public QObject {
    Q_OBJECT
public:
    struct Tools {
        FfmpegLocator locator;
        FrameDecoder decodeFrame;
        QThreadPool* pixelPool = nullptr;  // where frames are decoded and counted; none: the probe pool
        std::chrono::milliseconds probeLimit = kProbeTimeLimit;
        // How long a paused player gets to show a still frame.
        std::chrono::milliseconds pauseSettle{150};
    };

    // `frames` must outlive the run.
    CompareAnalysisRun(QString pathA, QString pathB, CompareFrameSource& frames, Tools tools,
                       QObject* parent = nullptr);

    const CompareAnalysis& analysis() const { return analysis_; }

    // Starts the three measurements; nothing while a run is under way.
    void run();

Q_SIGNALS:
    void changed();
    // All three measurements of a run have ended, whatever their outcome.
    void runFinished();

private:
    struct PixelOutcome;

    void probeAudioStreams();
    void probeAudioOfB(const QString& ffprobe, const Result<ProbeResult>& outcomeA);
    void applyAudio(const Result<ProbeResult>& outcomeA,
                    const Result<ProbeResult>& outcomeB);
    // The video of A and B, then the container of A and B; none until ended.
    using VideoOutcomes = std::array<std::optional<Result<ProbeResult>>, 4>;
    void probeVideoAndFormat();
    void applyVideoAndFormat(const VideoOutcomes& outcomes);
    void measureFramePixels();
    void takeFrames(bool wasPlaying);
    void applyPixels(const PixelOutcome& outcome);
    void showFrameError(const QString& error);
    void measurementEnded();

    QFuture<Result<ProbeResult>> probe(const QString& ffprobe, const QStringList& selection,
                                                      const QString& path) const;

    QString pathA_;
    QString pathB_;
    CompareFrameSource& frames_;
    Tools tools_;
    CompareAnalysis analysis_;
    int pendingMeasurements_ = 0;
};

}  // namespace vlx
