/*
 * Runs speech recognition through the bound library, or produces placeholder cues when no real
 * engine applies. createSpeechEngine picks the engine and loads the model; load chooses a backend,
 * binds its functions and creates the context that transcribe reads from and dispose frees. The
 * crash guard, when there is one, is consulted before a load and told how it ended. The outlook
 * and reason functions answer questions about a profile without loading a model.
 */
#include "app/subtitles/speech/whisper_engine.h"

#include <algorithm>
#include <thread>

namespace vlx {
namespace {

// Upper bound for segment times, so that an oversized timestamp from the library is cut to this
// value.
constexpr qint64 kLatestTimeMs = 4294967296LL;

}  // namespace

WhisperBackend resolveWhisperBackend(const WhisperBackendSet& available, const WhisperBackendSet& probeVerdicts,
                                     const std::optional<BackendGuardState>& guardState) {
    WhisperBackendSet excluded;
    if (guardState) excluded = guardState->blocked;
    // An empty verdict list excludes nothing. A non-empty one excludes every backend it does not
    // name: verdicts of vulkan and cpu exclude cuda and directML, so with cuda, vulkan and cpu
    // available the answer is vulkan.
    if (!probeVerdicts.empty()) {
        for (const WhisperBackend backend : allWhisperBackends()) {
            if (!containsBackend(probeVerdicts, backend) && !containsBackend(excluded, backend)) {
                excluded.push_back(backend);
            }
        }
    }
    // No Vulkan build exists here, so no stray Vulkan loader can shadow one.
    return selectWhisperBackend(std::nullopt, available, excluded);
}

int transcriptionThreads(int option, int logicalProcessors) {
    if (option >= 1) return option;
    // 12 processors give 6 threads, 4 give 4 and 64 give 16. A count of 0, which
    // hardware_concurrency may return when it cannot tell, gives 4. An explicit option is not
    // clamped.
    return std::clamp(logicalProcessors / 2, 4, 16);
}

WhisperEngine::WhisperEngine(WhisperEngineSetup setup) : setup_(std::move(setup)) {}

WhisperEngine::~WhisperEngine() {
    dispose();
}

Result<void> WhisperEngine::load(const QString& modelPath) {
    // Replacing a live context would lose the only pointer through which it can be freed.
    if (context_ != nullptr)
        return tl::unexpected(QStringLiteral("WhisperEngine: model already loaded; call dispose() first"));
    std::optional<BackendGuardState> state;
    if (setup_.guard) {
        state = setup_.guard->readState();
        // The refusal comes before markLoadAttempt, so a refused load is not itself recorded as an
        // attempt.
        if (state->crashCount >= 2) {
            const QString label = state->lastCrashed ? whisperBackendLabel(*state->lastCrashed) : QStringLiteral("GPU");
            return tl::unexpected(
                QStringLiteral("Transcription is disabled on this machine: loading the speech model has crashed VLX "
                               "%1 times, most recently on the %2 backend. This is usually a graphics-driver fault. "
                               "Update your graphics drivers, then re-enable hardware acceleration to try again.")
                    .arg(state->crashCount)
                    .arg(label));
        }
    }
    // An available preference skips both the guard's blocks and the probe verdicts; only the
    // automatic choice takes them into account.
    backend_ = setup_.preferred && containsBackend(setup_.available, *setup_.preferred)
                   ? *setup_.preferred
                   : resolveWhisperBackend(setup_.available, setup_.probeVerdicts, state);
    qInfo().noquote() << QStringLiteral("WhisperEngine: resolved backend = %1").arg(whisperBackendLabel(backend_));
    // Marked before any call into the library, so the attempt is already noted while the risky
    // steps run. Each return below this line must report back to the guard, through fail or
    // markLoadSucceeded.
    if (setup_.guard) setup_.guard->markLoadAttempt(backend_);
    const auto fail = [this](const QString& message) -> Result<void> {
        if (setup_.guard) setup_.guard->markLoadFailed();
        return tl::unexpected(message);
    };
    Result<WhisperBindings> bound = setup_.bindings(backend_);
    if (!bound) return fail(bound.error());
    // Stored before the version check, so bindings_ can be set after a failed load. Whether a
    // model is loaded is told by context_ alone.
    bindings_ = *bound;
    const int32_t version = bindings_->apiVersion();
    if (version < 2) {
        return fail(QStringLiteral("WhisperEngine: shim API too old — binary reports v%1 but this build needs at least "
                                   "v2. Update the bundled sonvexa-* libraries.")
                        .arg(version));
    }
    const QByteArray path = modelPath.toUtf8();
    // Any backend other than cpu counts as a GPU, both for the init call and for the guard.
    const bool useGpu = backend_ != WhisperBackend::cpu;
    context_ = bindings_->initWithGpu != nullptr ? bindings_->initWithGpu(path.constData(), useGpu ? 1 : 0)
                                                 : bindings_->initDefault(path.constData());
    if (context_ == nullptr)
        return fail(QStringLiteral("vlx_whisper_init_default returned NULL for %1").arg(modelPath));
    if (setup_.guard) {
        // The fingerprint is passed on only after a GPU load. computeLoadOutlook compares it with
        // the guard's state to decide whether a warm-up is still ahead.
        setup_.guard->markLoadSucceeded(useGpu ? std::optional<QString>(setup_.gpuFingerprint) : std::nullopt);
    }
    return {};
}

Result<std::vector<GeneratedSegment>> WhisperEngine::transcribe(const std::vector<float>& samples,
                                                                const TranscribeOptions& options) {
    if (context_ == nullptr) return tl::unexpected(QStringLiteral("WhisperEngine: no model loaded"));
    // No samples is a success with no segments, and the library is not called.
    if (samples.empty()) return std::vector<GeneratedSegment>{};
    if (!bindings_) {
        return tl::unexpected(
            QStringLiteral("WhisperEngine: no library is loaded — load() must succeed before transcribe()"));
    }
    const WhisperBindings& b = *bindings_;
    // The parameter block is owned here: each return after the null check must go through
    // destroyParams first.
    void* params = b.createParams(0);
    if (params == nullptr) {
        return tl::unexpected(QStringLiteral("vlx_whisper_create_default_full_params returned NULL (out of memory?)"));
    }
    if (options.language && !options.language->isEmpty()) b.setLanguage(params, options.language->toUtf8().constData());
    b.setThreads(params, transcriptionThreads(options.threads, static_cast<int>(std::thread::hardware_concurrency())));
    // Zero temperature, an empty language and a token limit of 0 or less are not passed on, which
    // leaves the values the library put in the block.
    if (options.temperature != 0.0) b.setTemperature(params, static_cast<float>(options.temperature));
    if (options.translate) b.setTranslate(params, 1);
    if (options.maxTokensPerSegment > 0) b.setMaxTokens(params, options.maxTokensPerSegment);
    b.silenceProgress(params);
    // The library gets the address and not the value, so the word must stay alive until full
    // returns. It needs both a flag in the setup and a library that exports the setter.
    if (setup_.abortFlag != nullptr && b.setAbortFlag != nullptr) b.setAbortFlag(params, setup_.abortFlag);
    // Blocks until the run ends. The segments stay in the context and are copied out below.
    const int32_t result = b.full(context_, params, samples.data(), static_cast<int32_t>(samples.size()));
    if (result != 0) {
        b.destroyParams(params);
        return tl::unexpected(QStringLiteral("vlx_whisper_full returned non-zero (%1)").arg(result));
    }
    std::vector<GeneratedSegment> segments;
    const int32_t count = b.nSegments(context_);
    for (int32_t i = 0; i < count; ++i) {
        GeneratedSegment segment;
        // Library times count in steps of 10 ms: 150 becomes 1500 ms. Negative times become 0.
        segment.startMs = std::clamp<qint64>(b.segmentT0(context_, i) * 10, 0, kLatestTimeMs);
        // The start is the lower bound, so an end never precedes it: library times 500 and 480
        // give 5000 and 5000.
        segment.endMs = std::clamp<qint64>(b.segmentT1(context_, i) * 10, segment.startMs, kLatestTimeMs);
        const char* text = b.segmentText(context_, i);
        segment.text = text != nullptr ? QString::fromUtf8(text).trimmed() : QString();
        const int32_t tokens = b.nTokens(context_, i);
        // Confidence is the mean token probability: 0.9 and 0.7 give 0.8. Without tokens it is not
        // assigned, which also avoids dividing by zero.
        if (tokens > 0) {
            double sum = 0.0;
            for (int32_t j = 0; j < tokens; ++j) sum += b.tokenP(context_, i, j);
            segment.confidence = sum / tokens;
        }
        segments.push_back(std::move(segment));
    }
    b.destroyParams(params);
    return segments;
}

void WhisperEngine::dispose() {
    // Makes repeated calls harmless, including the one from the destructor after an explicit
    // dispose or a failed load.
    if (context_ == nullptr) return;
    if (bindings_) {
        bindings_->freeContext(context_);
    } else {
        qWarning().noquote() << QStringLiteral("WhisperEngine.dispose: no library is loaded");
    }
    context_ = nullptr;
}

Result<std::vector<GeneratedSegment>> MockTranscriber::transcribe(const std::vector<float>& samples,
                                                                  const TranscribeOptions& options) {
    // Sample count to milliseconds at 16 kHz: 112000 samples are 7000 ms. Fewer than 16 samples
    // round down to 0 and give no cue.
    const qint64 duration = static_cast<qint64>(samples.size()) * 1000 / 16000;
    std::vector<GeneratedSegment> segments;
    if (duration < 1) return segments;
    const QString language = options.language.value_or(QStringLiteral("auto"));
    // 7000 ms give cues at 0 to 3000, 3000 to 6000 and 6000 to 7000. Exactly 6000 ms give two,
    // with no empty third.
    for (qint64 j = 0; j * 3000 < duration; ++j) {
        GeneratedSegment segment;
        segment.startMs = j * 3000;
        segment.endMs = std::min(j * 3000 + 3000, duration);
        segment.text = QStringLiteral("[mock:%1] cue %2 (%3)").arg(profile_.profileId).arg(j).arg(language);
        segment.confidence = 0.5;
        segments.push_back(std::move(segment));
    }
    return segments;
}

Result<std::unique_ptr<SpeechEngine>> createSpeechEngine(const ModelProfile& profile, const QString& modelPath,
                                                         WhisperEngineSetup setup) {
    // The order of checks matters: a wrong role is an error, while an unsupported family or a lack
    // of libraries falls back to the placeholder.
    if (profile.role != ModelRole::asr) {
        return tl::unexpected(QStringLiteral("Only speech-recognition models are loaded for transcription; %1 is a "
                                             "%2 model.")
                                  .arg(profile.profileId, modelRoleName(profile.role)));
    }
    if (!profile.isWhisperFamily()) {
        qWarning().noquote() << QStringLiteral(
                                    "[inference] ASR profile %1 is family \"%2\", not whisper — no engine for it yet; "
                                    "using mock.")
                                    .arg(profile.profileId, profile.modelFamily);
        return std::unique_ptr<SpeechEngine>(std::make_unique<MockTranscriber>(profile));
    }
    if (setup.available.empty()) {
        qWarning().noquote() << QStringLiteral("[inference] speech natives not found — using mock.");
        return std::unique_ptr<SpeechEngine>(std::make_unique<MockTranscriber>(profile));
    }
    auto engine = std::make_unique<WhisperEngine>(std::move(setup));
    // A failed load is returned as an error and not replaced by the placeholder, so the caller
    // sees the guard's or library's message.
    if (Result<void> loaded = engine->load(modelPath); !loaded) return tl::unexpected(loaded.error());
    return std::unique_ptr<SpeechEngine>(std::move(engine));
}

std::optional<QString> engineUnavailableReason(const ModelProfile& profile, bool nativesAvailable) {
    // Other roles also give none, so none by itself does not mean that the profile can transcribe.
    if (profile.role != ModelRole::asr) return std::nullopt;
    if (!profile.isWhisperFamily()) {
        return QStringLiteral(
                   "The \"%1\" model has no transcription engine yet — only Whisper models are supported. "
                   "Pick a Whisper model in Settings → AI Models.")
            .arg(profile.displayName);
    }
    if (!nativesAvailable) {
        return QStringLiteral(
            "The subtitle engine libraries are missing or failed to load, so generation would "
            "produce placeholder output. Reinstall the app or restore the whisper/ggml libraries next "
            "to the executable.");
    }
    return std::nullopt;
}

std::optional<LoadOutlook> computeLoadOutlook(const ModelProfile& profile, const WhisperEngineSetup& setup) {
    if (profile.role != ModelRole::asr || !profile.isWhisperFamily() || setup.available.empty()) return std::nullopt;
    std::optional<BackendGuardState> state;
    if (setup.guard) state = setup.guard->readState();
    LoadOutlook outlook;
    outlook.usesGpu = resolveWhisperBackend(setup.available, setup.probeVerdicts, state) != WhisperBackend::cpu;
    // Without a guard there is no record of an earlier warm-up, so each GPU load is expected to
    // need one.
    outlook.needsGpuWarmup = outlook.usesGpu && (!state || state->warmedGpu != setup.gpuFingerprint);
    return outlook;
}

QString loadOutlookText(const std::optional<LoadOutlook>& outlook) {
    if (outlook && outlook->usesGpu && outlook->needsGpuWarmup) {
        return QStringLiteral(
            "Preparing the GPU for this graphics card. This happens once and can take up to a "
            "minute.");
    }
    return QStringLiteral("Loading the speech model…");
}

}  // namespace vlx
