#pragma once

#include "app/subtitles/speech/gpu_facts.h"
#include "app/subtitles/speech/speech_models_overview.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace vlx {

// The GPU as the model views should believe it: a card whose every working
// backend is the processor's (or blocked by the crash guard) counts as none.
// Without probe verdicts the summary is trusted as it is.
GpuSummary effectiveGpuInfo(const SpeechModelsOverview& overview);

enum class AsrRecommendationSlot { good, better };
struct AsrRecommendation {
    QString profileId;
    AsrRecommendationSlot slot = AsrRecommendationSlot::good;
};

// 4096 MiB of video memory or more: the large turbo model; less, or none
// known: the small one.
AsrRecommendation recommendAsrModel(std::optional<int> videoMemoryMb);
// The profiles that count as recommended for that much video memory.
QStringList recommendedAsrProfileIds(std::optional<int> videoMemoryMb);

// The recommended model when it is one of `candidates`, else none: what the
// generation dialogs pre-select when no default applies.
std::optional<QString> recommendedAsrModelAmong(const QStringList& candidates, const GpuSummary& effective);
// The same for the effective GPU information of now: the video memory
// nvidia-smi (from `folders`) reports (5 s; none without it), the capability
// report's vendor, the probe verdicts and the crash guard's blocks. What a
// generation dialog pre-selects when no saved model applies. Blocks: call it
// off the UI thread.
std::optional<QString> recommendedModelIfListed(const QStringList& ids, const ProcessRunner& runner,
                                                const GpuVendorCheck& vendorNamed, std::stop_token stop,
                                                const QStringList& folders = platform::systemProgramFolders(),
                                                const GpuFactFiles& files = {});

enum class WhisperWeight { light, medium, heavy };
WhisperWeight whisperWeightClass(const QString& profileId);

enum class ModelHardwareFit { recommended, ok, slow, verySlow };
struct ModelHardwareNote {
    ModelHardwareFit fit = ModelHardwareFit::ok;
    QString text;
};
struct ModelProfile;
// "Fast, less accurate", with " · English only" for an English-only model.
QString modelSpeedText(const ModelProfile& profile);
// "4 GB+ VRAM", "runs on CPU", "CPU OK, best with 6 GB VRAM".
QString modelNeedsShortText(const ModelProfile& profile);

// How a Whisper-family model suits this computer, in words.
ModelHardwareNote asrHardwareFit(const GpuSummary& effective, const QString& profileId, bool recommended);

}  // namespace vlx
