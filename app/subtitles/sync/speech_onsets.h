#pragma once

#include <QFuture>
#include <QString>

#include <chrono>
#include <functional>
#include <vector>

namespace vlx {

// Moments where somebody starts speaking in a video's first audio stream,
// measured with FFmpeg. The main method is an energy detector over the speech
// band; when it finds fewer than 20 onsets, FFmpeg's silence detector is used
// (strict, then permissive thresholds). FFmpeg runs as a tracked child with a
// time limit per pass, so it dies with the program and never outlives its limit.

struct EnvelopeSample {
    double time = 0;   // seconds
    double level = 0;  // RMS level, dB
};

using SyncProgress = std::function<void(double fraction)>;

// Never fails: any error ends as an empty list and a line in `log`. Blocks:
// call it off the UI thread. `onProgress`, when set, hears each pass go from 0
// to 1 and ends every pass with exactly 1.0.
std::vector<double> detectSpeechOnsets(const QString& videoPath, const QString& ffmpegPath,
                                       std::chrono::milliseconds timeLimit, QString& log,
                                       const SyncProgress& onProgress = {});

struct MeasuredOnsets {
    std::vector<double> onsets;
    QString log;
};

// The same on a worker thread of its own, with a fresh log and no progress.
QFuture<MeasuredOnsets> detectSpeechOnsetsInWorker(const QString& videoPath, const QString& ffmpegPath,
                                                   std::chrono::milliseconds timeLimit);

// The level curve to onsets against the 20th-percentile floor of each 10 s of
// audio: a rise of 6 dB starts speech, a fall to 3 dB above the floor re-arms.
std::vector<double> onsetsFromEnergyEnvelope(const std::vector<EnvelopeSample>& samples);

}  // namespace vlx
