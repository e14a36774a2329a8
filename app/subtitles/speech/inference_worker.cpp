/*
 * Runs speech recognition requests one after another on a detached thread. The public methods pair
 * each request with a promise, post it to the queue in the shared state and return the future at
 * once. A load fills the engine, its key and the loaded profile; a transcription checks the
 * profile and uses the engine; an unload clears all three. None of the three has a lock, so code
 * that touches them must go through the queue. The destructor raises the abort flag, then the stop
 * flag, and waits a limited time for the thread to report its end.
 */
#include "app/subtitles/speech/inference_worker.h"

#include "app/core/process_runner.h"
#include "app/subtitles/speech/backend_prober.h"
#include "app/subtitles/speech/gpu_facts.h"
#include "app/subtitles/speech/installed_models.h"

#include <QPromise>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include <pthread.h>

namespace vlx {

// Owned jointly by the worker object and its thread, so it stays valid when the thread outlives
// the destructor's wait. Queued requests hold a plain pointer to it: they run only on that thread,
// whose own share keeps the state alive.
struct InferenceWorker::State {
    InferenceEnvironment environment;
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<std::function<void()>> requests;
    bool stopping = false;
    std::mutex doneMutex;
    std::condition_variable doneWake;
    bool done = false;
    // Set once the worker goes (atomically): ends a transcription the speech
    // library is running, so closing never waits for a whole chunk.
    int32_t abortTranscription = 0;
    // Touched only by the worker thread.
    std::unique_ptr<SpeechEngine> engine;
    // Names what the present engine was built from; empty while there is no engine, so a failed
    // load can never be taken for a reusable one.
    QString loadKey;
    // The profile of the last load that succeeded; a failed load leaves it,
    // an unload forgets it.
    std::optional<ModelProfile> loaded;

    // Gathers anew what an engine needs. Unset verdict and fingerprint functions give an empty set
    // and "unknown", but `available` is called without a check and must be set. An outlook comes
    // through here as well as a load, so it prepares the guard file and asks for the verdicts too.
    WhisperEngineSetup setupFor() const {
        WhisperEngineSetup setup;
        if (const auto path = environment.prepareGuardFile())
            setup.guard = WhisperBackendGuard(*path, speechNativesVersion());
        setup.probeVerdicts = environment.probeVerdicts ? environment.probeVerdicts() : WhisperBackendSet{};
        setup.gpuFingerprint = environment.gpuFingerprint ? environment.gpuFingerprint() : QStringLiteral("unknown");
        setup.available = environment.available();
        setup.bindings = environment.bindings;
        // Points into this state, so an engine must not outlive it; run() drops the engine before
        // the thread gives up its share.
        setup.abortFlag = &abortTranscription;
        return setup;
    }

    void run() {
        pthread_setname_np(pthread_self(), "vlx-inference");
        for (;;) {
            std::function<void()> request;
            {
                std::unique_lock lock(mutex);
                wake.wait(lock, [this] { return stopping || !requests.empty(); });
                // Stopping alone does not end the loop: requests already queued are still taken,
                // so their futures finish too.
                if (requests.empty()) break;
                request = std::move(requests.front());
                requests.pop_front();
            }
            // Called with the queue unlocked, so other threads can post while a long load or
            // transcription runs.
            request();
        }
        // The engine goes on the thread that used it, and before `done` is set, so a destructor
        // that sees `done` knows the model is unloaded.
        if (engine) engine->dispose();
        engine.reset();
        const std::lock_guard lock(doneMutex);
        done = true;
        doneWake.notify_all();
    }

    Result<std::vector<GeneratedSegment>> transcribe(const std::vector<float>& samples,
                                                     const TranscribeOptions& options) {
        if (!loaded) return tl::unexpected(QStringLiteral("No model loaded. Call loadModel first."));
        if (loaded->role != ModelRole::asr) {
            return tl::unexpected(
                QStringLiteral("transcribe() requires an ASR model; the loaded profile %1 has role %2.")
                    .arg(loaded->profileId, modelRoleName(loaded->role)));
        }
        // The profile can outlast its engine. If model A loaded and a later load of B failed,
        // `loaded` still names A while the engine is gone, and the request is answered here.
        if (!engine) return tl::unexpected(QStringLiteral("no model loaded"));
        return engine->transcribe(samples, options);
    }

    void post(std::function<void()> request) {
        const std::lock_guard lock(mutex);
        requests.push_back(std::move(request));
        wake.notify_one();
    }
};

namespace {

// Sorted, so equal sets give the same text and with it the same load key.
QString verdictText(const WhisperBackendSet& verdicts) {
    QStringList names;
    for (const WhisperBackend backend : verdicts) names << whisperBackendName(backend);
    names.sort();
    return names.join(QLatin1Char(','));
}

template <typename T>
QFuture<T> answered(const std::shared_ptr<QPromise<T>>& promise) {
    // Started when the request is queued, so the future already counts as running while it waits
    // for its turn.
    promise->start();
    return promise->future();
}

// The request's work, skipped when its future was cancelled while it
// waited: nobody reads that answer, and the worker is free sooner.
template <typename T, typename Work>
std::function<void()> unlessCancelled(std::shared_ptr<QPromise<T>> promise, Work work) {
    return [promise = std::move(promise), work = std::move(work)]() mutable {
        // Cancellation is looked at once, just before the work; cancelling later does not
        // interrupt it. The promise is finished either way, so nobody waiting on the future hangs.
        if (!promise->isCanceled()) work(*promise);
        promise->finish();
    };
}

}  // namespace

InferenceEnvironment applicationInferenceEnvironment() {
    InferenceEnvironment environment;
    environment.gpuFingerprint = &gpuFingerprintText;
    environment.probeVerdicts = [] {
        // The prober's fingerprint joins the graphics stack with the version of the speech
        // libraries, so a change in either gives another fingerprint.
        const BackendProber prober{
            backendProbeFilePath(), probeFingerprint(gpuFingerprintText(), speechNativesVersion()),
            availableWhisperBackends(),
            [](WhisperBackend backend) {
                return probeBackendInChild(ProcessRunner(), backend, findProbeModel(defaultModelStore().modelsRoot));
            }};
        return prober.run();
    };
    return environment;
}

InferenceWorker::InferenceWorker(InferenceEnvironment environment) : state_(std::make_shared<State>()) {
    state_->environment = std::move(environment);
    // The thread takes its own share of the state and never refers to the worker object, which may
    // be destroyed first.
    std::thread([state = state_] { state->run(); }).detach();
}

InferenceWorker::~InferenceWorker() {
    // Raised before the stop flag, so a transcription in progress can end early and let the thread
    // get back to its queue. The engine holds a plain pointer to this integer, hence the atomic
    // access from here.
    std::atomic_ref<int32_t>(state_->abortTranscription).store(1);
    {
        const std::lock_guard lock(state_->mutex);
        state_->stopping = true;
        state_->wake.notify_one();
    }
    std::unique_lock lock(state_->doneMutex);
    // Returns at once if the thread has already ended, since `done` is checked before waiting.
    // After 5 seconds the destructor gives up and the thread finishes alone.
    state_->doneWake.wait_for(lock, std::chrono::seconds(5), [this] { return state_->done; });
}

QFuture<Result<void>> InferenceWorker::loadModel(const ModelProfile& profile, const QString& modelPath) {
    auto promise = std::make_shared<QPromise<Result<void>>>();
    QFuture<Result<void>> future = answered(promise);
    state_->post(unlessCancelled(promise, [state = state_.get(), profile, modelPath](QPromise<Result<void>>& answer) {
        Result<void> result;
        // Worked out even when the model turns out to be loaded already, because the key needs the
        // present fingerprint and verdicts.
        WhisperEngineSetup setup = state->setupFor();
        const QString key =
            QStringList{modelPath, profile.profileId, setup.gpuFingerprint, verdictText(setup.probeVerdicts)}.join(
                QLatin1Char('|'));
        if (state->engine && state->loadKey == key) {
            qInfo().noquote() << QStringLiteral("inference worker: model already loaded, reusing it");
            // The key covers only the profile's id, so the other fields are taken from the newest
            // request.
            state->loaded = profile;
        } else {
            // The old engine goes before the new one is created, so two models are not held at
            // once. The price is that a failed load leaves no engine at all.
            if (state->engine) state->engine->dispose();
            state->engine.reset();
            state->loadKey.clear();
            auto engine = createSpeechEngine(profile, modelPath, std::move(setup));
            if (engine) {
                state->engine = std::move(*engine);
                state->loadKey = key;
                state->loaded = profile;
            } else {
                qWarning().noquote() << QStringLiteral("inference worker error: %1").arg(engine.error());
                result = tl::unexpected(engine.error());
            }
        }
        answer.addResult(result);
    }));
    return future;
}

QFuture<Result<std::vector<GeneratedSegment>>> InferenceWorker::transcribe(std::vector<float> samples,
                                                                           TranscribeOptions options) {
    auto promise = std::make_shared<QPromise<Result<std::vector<GeneratedSegment>>>>();
    QFuture<Result<std::vector<GeneratedSegment>>> future = answered(promise);
    // Judged on the worker, in request order, so a transcription sent right
    // after a load sees how that load ended.
    state_->post(unlessCancelled(promise, [state = state_.get(), samples = std::move(samples),
                                           options](QPromise<Result<std::vector<GeneratedSegment>>>& answer) {
        answer.addResult(state->transcribe(samples, options));
    }));
    return future;
}

QFuture<std::optional<LoadOutlook>> InferenceWorker::loadOutlook(const ModelProfile& profile) {
    auto promise = std::make_shared<QPromise<std::optional<LoadOutlook>>>();
    QFuture<std::optional<LoadOutlook>> future = answered(promise);
    state_->post(
        unlessCancelled(promise, [state = state_.get(), profile](QPromise<std::optional<LoadOutlook>>& answer) {
            // Uses the same setup as a load but leaves the engine and the loaded profile alone.
            answer.addResult(computeLoadOutlook(profile, state->setupFor()));
        }));
    return future;
}

QFuture<void> InferenceWorker::unload() {
    auto promise = std::make_shared<QPromise<void>>();
    QFuture<void> future = answered(promise);
    // Posted without the cancellation check: the model is unloaded even if the caller has dropped
    // the future.
    state_->post([state = state_.get(), promise] {
        if (state->engine) state->engine->dispose();
        state->engine.reset();
        state->loadKey.clear();
        state->loaded.reset();
        promise->finish();
    });
    return future;
}

}  // namespace vlx
