/*
 * Picks a speech model by video memory and puts into words how a model suits the computer.
 * recommendAsrModel holds the only memory threshold, and both the list of recommended ids and the
 * pre-selection go through it. The GPU summary handed to the later functions should come from
 * effectiveGpuInfo, as recommendedModelIfListed does it, so that a card the speech engine cannot
 * use does not lead to a large model.
 */
#include "app/subtitles/speech/model_recommendation.h"

#include "app/subtitles/speech/speech_models_overview.h"

#include <QSet>

namespace vlx {

GpuSummary effectiveGpuInfo(const SpeechModelsOverview& overview) {
    if (!overview.gpu.hasGpu || !overview.verdicts) return overview.gpu;
    // The whole summary is replaced, video memory included. A card with 8192 MiB whose working
    // backends are all blocked therefore gets whisper-small, like a computer without a card.
    if (usableGpuBackends(overview.verdicts->working, overview.guard.blocked).empty()) return GpuSummary{};
    return overview.gpu;
}

AsrRecommendation recommendAsrModel(std::optional<int> videoMemoryMb) {
    if (videoMemoryMb && *videoMemoryMb >= 4096) {
        return {QStringLiteral("whisper-large-v3-turbo"), AsrRecommendationSlot::better};
    }
    return {QStringLiteral("whisper-small"), AsrRecommendationSlot::good};
}

QStringList recommendedAsrProfileIds(std::optional<int> videoMemoryMb) {
    // Asks for the slot instead of comparing the memory again. The ids repeat those in
    // recommendAsrModel, so a change of model there has to be made here as well.
    if (recommendAsrModel(videoMemoryMb).slot == AsrRecommendationSlot::better) {
        return {QStringLiteral("whisper-large-v3-turbo")};
    }
    return {QStringLiteral("whisper-small"), QStringLiteral("whisper-large-v3-turbo-q8")};
}

std::optional<QString> recommendedAsrModelAmong(const QStringList& candidates, const GpuSummary& effective) {
    const QString recommended = recommendAsrModel(effective.videoMemoryMb).profileId;
    // No second choice is tried: with 2048 MiB and only whisper-large-v3-turbo-q8 among the
    // candidates the answer is none, although recommendedAsrProfileIds lists that id.
    if (!candidates.contains(recommended)) return std::nullopt;
    return recommended;
}

std::optional<QString> recommendedModelIfListed(const QStringList& ids, const ProcessRunner& runner,
                                                const GpuVendorCheck& vendorNamed, std::stop_token stop,
                                                const QStringList& folders, const GpuFactFiles& files) {
    // Fills only the guard, the verdicts and the GPU summary, which is all that effectiveGpuInfo
    // reads; the model lists stay empty.
    const SpeechModelsOverview facts = readGpuFacts(readVideoMemoryMb(runner, folders), vendorNamed, stop, files);
    return recommendedAsrModelAmong(ids, effectiveGpuInfo(facts));
}

WhisperWeight whisperWeightClass(const QString& profileId) {
    const QString id = profileId.toLower();
    // The order matters: "whisper-large-v3-turbo" contains "large" too, but must come out as
    // medium. An id with none of the three words, such as "whisper-small", is light.
    if (id.contains(QStringLiteral("turbo"))) return WhisperWeight::medium;
    if (id.contains(QStringLiteral("large"))) return WhisperWeight::heavy;
    if (id.contains(QStringLiteral("medium"))) return WhisperWeight::medium;
    return WhisperWeight::light;
}

QString modelSpeedText(const ModelProfile& profile) {
    QString text;
    // There is no default branch, so a performance class without a case here would leave the first
    // part of the text empty.
    switch (profile.performanceClass) {
        case ModelPerformanceClass::fast:
            text = QStringLiteral("Fast, less accurate");
            break;
        case ModelPerformanceClass::medium:
            text = QStringLiteral("Balanced speed and accuracy");
            break;
        case ModelPerformanceClass::slow:
            text = QStringLiteral("Slower, most accurate");
            break;
    }
    // A set, so that a language named in both lists counts once: "en" as validated and again as
    // best effort is still English only. A profile that names no language gets no suffix.
    QSet<QString> languages(profile.languageSupport.validated.begin(), profile.languageSupport.validated.end());
    for (const QString& language : profile.languageSupport.bestEffort) languages.insert(language);
    if (languages.size() == 1 && languages.contains(QStringLiteral("en"))) text += QStringLiteral(" · English only");
    return text;
}

QString modelNeedsShortText(const ModelProfile& profile) {
    // A required minimum wins over the recommended amount. With a minimum of 0 and 6 recommended
    // the text is "CPU OK, best with 6 GB VRAM"; with 0 for both it is "runs on CPU".
    if (profile.minVramGb > 0) return QStringLiteral("%1 GB+ VRAM").arg(profile.minVramGb);
    if (profile.recommendedVramGb < 1) return QStringLiteral("runs on CPU");
    return QStringLiteral("CPU OK, best with %1 GB VRAM").arg(profile.recommendedVramGb);
}

ModelHardwareNote asrHardwareFit(const GpuSummary& effective, const QString& profileId, bool recommended) {
    // Tested before the GPU, so a recommended model gets this note on a computer without a card
    // too. The weight class counts only when neither applies.
    if (recommended) return {ModelHardwareFit::recommended, QStringLiteral("Recommended for your hardware.")};
    if (effective.hasGpu) return {ModelHardwareFit::ok, QStringLiteral("Runs on your GPU.")};
    switch (whisperWeightClass(profileId)) {
        case WhisperWeight::heavy:
            return {ModelHardwareFit::verySlow,
                    QStringLiteral("Not recommended on the processor: this can take many minutes per hour of audio. "
                                   "Try Whisper small or large-v3-turbo instead.")};
        case WhisperWeight::medium:
            return {ModelHardwareFit::slow,
                    QStringLiteral("Slower than real time on the processor, but fine for occasional use.")};
        case WhisperWeight::light:
            break;
    }
    return {ModelHardwareFit::ok, QStringLiteral("Runs comfortably on CPU.")};
}

}  // namespace vlx
