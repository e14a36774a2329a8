#pragma once

#include "app/core/process_runner.h"
#include "app/media/transcode/load/encoder_load_verdict.h"
#include "app/platform/system_programs.h"

#include <QString>
#include <QTimer>

#include <chrono>
#include <functional>
#include <optional>

namespace vlx {

// One blocking read of the encoder load: the tool's output, or none.
using EncoderLoadQuery = std::function<std::optional<QString>()>;

// Runs nvidia-smi for the encoder and decoder utilisation (3 s limit, tracked)
// and gives its standard output when it exited with 0; none when no folder
// of `folders` holds the tool. NVIDIA's tool is run only from the system's
// own folders, where the driver package puts it, never found through PATH.
// Blocking.
std::optional<QString> queryEncoderLoad(const ProcessRunner& runner,
                                        const QStringList& folders = platform::systemProgramFolders());

// Samples the hardware encoder load every few seconds while transcodes run.
// Each query runs on a worker; its answer is handled on the thread that owns
// the sampler. The first sample without figures (no tool, no NVIDIA card, a
// card that reports none, a failed run) marks the sampler unavailable for the
// rest of the application's life, and it never samples again.
class EncoderLoadSampler {
public:
    static constexpr std::chrono::seconds kInterval{4};
    using LoadCallback = std::function<void(EncoderLoad)>;

    explicit EncoderLoadSampler(EncoderLoadQuery query, std::chrono::milliseconds interval = kInterval);
    EncoderLoadSampler(const EncoderLoadSampler&) = delete;
    EncoderLoadSampler& operator=(const EncoderLoadSampler&) = delete;

    // Restarts sampling with this callback and takes one sample at once.
    void start(LoadCallback onLoad);
    // A sample still running when the sampler stops is dropped.
    void stop();

    // The queue's rule after a job starts or ends: no job running stops the
    // sampler, exactly one (re)starts it, more leave it as it is.
    void followRunningJobs(int runningJobs, LoadCallback onLoad);

    bool isSampling() const { return timer_.isActive(); }
    bool isUnavailable() const { return unavailable_; }

private:
    void takeSample();
    void finishSample(quint64 generation, const std::optional<QString>& output);

    EncoderLoadQuery query_;
    QTimer timer_;
    LoadCallback onLoad_;
    bool unavailable_ = false;
    bool sampleRunning_ = false;
    quint64 generation_ = 0;  // a new one for every start and stop
};

}  // namespace vlx
