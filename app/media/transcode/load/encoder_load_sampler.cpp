/*
 * Polls nvidia-smi on a timer while transcodes run and hands each parsed load to one callback. A
 * tick queues the query on the probe thread pool, and the answer comes back to the timer's thread,
 * where the sampler's state is read and changed. A generation number ties each answer to the run
 * that asked for it. An answer without figures ends sampling for good, so later starts return
 * early.
 */
#include "app/media/transcode/load/encoder_load_sampler.h"

#include "app/catalog/scan/probe_runner.h"
#include "app/core/guarded_continuation.h"

#include <QFuture>
#include <QtConcurrent/QtConcurrentRun>

namespace vlx {

namespace {

// With the 500 ms kill delay a stuck tool takes about 3.5 s, which stays under the default
// sampling interval of 4 s.
constexpr std::chrono::seconds kEncoderLoadQueryLimit{3};

}  // namespace

std::optional<QString> queryEncoderLoad(const ProcessRunner& runner, const QStringList& folders) {
    const std::optional<QString> program = platform::systemProgramPath(QStringLiteral("nvidia-smi"), folders);
    if (!program) {
        return std::nullopt;
    }
    ProcessRequest request(*program,
                           {QStringLiteral("--query-gpu=utilization.encoder,utilization.decoder"),
                            QStringLiteral("--format=csv,noheader,nounits")},
                           kEncoderLoadQueryLimit);
    request.tracked = true;
    // A stuck tool must be gone before the next sample is due.
    request.killAfter = std::chrono::milliseconds(500);
    const ProcessResult result = runner.run(request);
    if (!result.succeeded()) {
        return std::nullopt;
    }
    return QString::fromUtf8(result.standardOutput);
}

EncoderLoadSampler::EncoderLoadSampler(EncoderLoadQuery query, std::chrono::milliseconds interval)
    : query_(std::move(query)) {
    timer_.setInterval(interval);
    QObject::connect(&timer_, &QTimer::timeout, &timer_, [this] { takeSample(); });
}

void EncoderLoadSampler::start(LoadCallback onLoad) {
    stop();
    if (unavailable_) {
        return;
    }
    onLoad_ = std::move(onLoad);
    timer_.start();
    takeSample();
}

void EncoderLoadSampler::stop() {
    timer_.stop();
    onLoad_ = nullptr;
    // Makes the answer of a query still in flight stale. Clearing the running flag as well lets a
    // restart sample at once instead of waiting for that old query.
    ++generation_;
    sampleRunning_ = false;
}

void EncoderLoadSampler::followRunningJobs(int runningJobs, LoadCallback onLoad) {
    if (runningJobs <= 0) {
        stop();
    } else if (runningJobs == 1) {
        start(std::move(onLoad));
    }
}

void EncoderLoadSampler::takeSample() {
    // A tick that finds its run's query unanswered is skipped, so slow queries do not pile up.
    if (sampleRunning_) {
        return;
    }
    sampleRunning_ = true;
    const quint64 generation = generation_;
    continueOnThreadOf(&timer_, QtConcurrent::run(&probeThreadPool(), query_),
                       [this, generation](const std::optional<QString>& output) { finishSample(generation, output); });
}

void EncoderLoadSampler::finishSample(quint64 generation, const std::optional<QString>& output) {
    if (generation != generation_) {
        return;
    }
    sampleRunning_ = false;
    const std::optional<EncoderLoad> load = output ? parseEncoderLoad(*output) : std::nullopt;
    if (!load) {
        unavailable_ = true;
        stop();
        return;
    }
    if (timer_.isActive() && onLoad_) {
        onLoad_(*load);
    }
}

}  // namespace vlx
