#pragma once

#include "app/catalog/scan/ffmpeg_tools.h"
#include "app/core/process_runner.h"
#include "app/media/audio/audio_balance_batch_state.h"

#include <QObject>
#include <QThreadPool>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>
#include <stop_token>

namespace vlx {

class BackgroundWorkGate;
class LibraryDatabase;
class ProcessingCenter;

// Measures the library's episodes and films that need it, one to four at a
// time behind the background-work gate, stores one report row per file, and
// publishes the progress of the run (at most about three times a second while
// it runs; the first and the last state at once). One run at a time. Lives on
// the UI thread; the run and its FFmpeg passes work on threads of its own and
// never wait for the UI thread.
class AudioBalanceBatchController : public QObject {
    Q_OBJECT

public:
    using Analyzer = std::function<std::optional<AudioBalanceReportDocument>(
        const QString& path, const AudioBalanceThresholds& thresholds, std::stop_token stop)>;

    struct Dependencies {
        std::shared_ptr<LibraryDatabase> database;
        BackgroundWorkGate* gate = nullptr;  // the process's gate when none
        ProcessingCenter* center = nullptr;  // none: the run is not listed
        std::function<AudioBalanceSensitivity()> sensitivity;
        // Called after a run of 20 or more files of which half or more failed.
        std::function<void()> manyFailures;
        // One file's measurement; none: FFmpeg from the system folder.
        Analyzer analyze;
    };

    static constexpr int kCalibrationMinimum = 48;
    static constexpr int kCalibrationTrialFiles = 12;
    static constexpr std::chrono::milliseconds kPublishInterval{300};

    explicit AudioBalanceBatchController(Dependencies deps, QObject* parent = nullptr);
    // Stops a run under way: no new file starts and running passes are stopped.
    ~AudioBalanceBatchController() override;

    // Starts a run over the whole library unless one is under way.
    void start();
    void cancel();
    void resetToIdle();

    const AudioBalanceBatchState& state() const { return published_; }
    bool isRunning() const { return published_.status == AudioBalanceBatchStatus::running || runActive_; }

Q_SIGNALS:
    void stateChanged();

private:
    struct Run;
    void publish(const AudioBalanceBatchState& state);
    void finishRun(const AudioBalanceBatchState& finalState);

    Dependencies deps_;
    AudioBalanceBatchState published_;
    std::optional<AudioBalanceBatchState> pending_;
    QTimer throttle_;
    std::shared_ptr<Run> run_;
    bool runActive_ = false;
    QThreadPool pool_;
};

}  // namespace vlx
