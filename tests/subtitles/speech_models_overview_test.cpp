// The wording rules of the AI Models and Lumaquill pages.
#include "app/subtitles/speech/speech_models_overview.h"
#include "app/subtitles/speech/model_recommendation.h"
#include "app/core/process_runner.h"
#include "tests/support/environment_override.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

namespace {

using vlx::WhisperBackend;

TEST(SpeechModelsOverview, SizesLicencesAndTiers) {
    const struct {
        qint64 bytes;
        const char* text;
    } sizes[] = {{5, "5.00 B"},          {1023, "1023 B"},       {1024, "1.00 KB"}, {300LL << 20, "300 MB"},
                 {3LL << 29, "1.50 GB"}, {1LL << 50, "1024 TB"}, {0, "0 B"}};
    for (const auto& size : sizes) EXPECT_EQ(vlx::formatModelSize(size.bytes), QString::fromLatin1(size.text));

    EXPECT_EQ(vlx::licenceName(QStringLiteral("mit")), QStringLiteral("MIT"));
    EXPECT_EQ(vlx::licenceName(QStringLiteral("unknown")), QStringLiteral("UNKNOWN"));
    EXPECT_EQ(vlx::licenceName(QStringLiteral("apache-2.0")), QStringLiteral("Apache-2.0"));
    EXPECT_EQ(vlx::licenceName(QStringLiteral("cc-by-4.0")), QStringLiteral("CC-BY-4.0"));
    EXPECT_EQ(vlx::licenceName(QStringLiteral("  ")), QStringLiteral("see model page"));
    EXPECT_EQ(vlx::licenceName(QStringLiteral("Mit")), QStringLiteral("Mit"));
    EXPECT_EQ(vlx::licenceName(QStringLiteral("mpl-apache-mix")), QStringLiteral("Mpl-Apache mix"));
    // The Add a model cards: short names in capitals, longer ones capitalised only.
    const auto card = [](const char* license) {
        return vlx::licenceName(QString::fromLatin1(license), vlx::LicenceWording::addModelCard);
    };
    EXPECT_EQ(card("mit"), QStringLiteral("MIT"));
    EXPECT_EQ(card("Mit"), QStringLiteral("MIT"));
    EXPECT_EQ(card("apache-2.0"), QStringLiteral("Apache-2.0"));
    EXPECT_EQ(card("mpl-apache-mix"), QStringLiteral("Mpl-apache-mix"));
    EXPECT_EQ(card(" "), QStringLiteral("see model page"));

    vlx::ModelProfile profile;
    profile.tier = vlx::ModelTier::essentials;
    profile.sizeBytes = static_cast<qint64>(1.19 * 1073741824.0);
    EXPECT_EQ(vlx::displayTier(profile), vlx::ModelTier::essentials);
    profile.sizeBytes = std::llround(1.2 * 1073741824.0);
    EXPECT_EQ(vlx::displayTier(profile), vlx::ModelTier::recommended);
    profile.tier = vlx::ModelTier::maximum;
    EXPECT_EQ(vlx::displayTier(profile), vlx::ModelTier::maximum);
    profile.tier = vlx::ModelTier::essentials;
    profile.minVramGb = 8;
    EXPECT_EQ(vlx::displayTier(profile), vlx::ModelTier::maximum);
}

TEST(SpeechModelsOverview, EngineStatusFollowsTheCardAndTheProbe) {
    vlx::SpeechModelsOverview overview;
    EXPECT_TRUE(vlx::engineStatusText(overview).startsWith(QStringLiteral("No graphics card found.")));
    overview.gpu = {8192, true};
    EXPECT_TRUE(vlx::engineStatusText(overview).startsWith(QStringLiteral("Graphics card found.")));
    overview.verdicts = vlx::ProbeVerdicts{{WhisperBackend::cpu, WhisperBackend::directML}, {}, {}};
    EXPECT_TRUE(vlx::engineStatusText(overview).startsWith(QStringLiteral("Runs on the processor")));
    overview.verdicts->working = {WhisperBackend::cpu, WhisperBackend::cuda, WhisperBackend::vulkan};
    EXPECT_EQ(vlx::engineStatusText(overview),
              QStringLiteral("Runs on the graphics card (CUDA, Vulkan) with 8.0 GB of video memory, so the larger "
                             "models are practical."));
    overview.guard.blocked = {WhisperBackend::cuda, WhisperBackend::vulkan};
    EXPECT_TRUE(vlx::engineStatusText(overview).startsWith(QStringLiteral("Runs on the processor")));
}

TEST(ModelRecommendation, FollowsTheUsableCardAndItsVideoMemory) {
    EXPECT_EQ(vlx::recommendAsrModel(4095).profileId, QStringLiteral("whisper-small"));
    EXPECT_EQ(vlx::recommendAsrModel(4096).profileId, QStringLiteral("whisper-large-v3-turbo"));
    EXPECT_EQ(vlx::recommendAsrModel(4096).slot, vlx::AsrRecommendationSlot::better);
    EXPECT_EQ(vlx::recommendedAsrProfileIds(std::nullopt),
              (QStringList{QStringLiteral("whisper-small"), QStringLiteral("whisper-large-v3-turbo-q8")}));
    EXPECT_EQ(vlx::recommendedAsrProfileIds(8192), QStringList{QStringLiteral("whisper-large-v3-turbo")});
    const QStringList offered{QStringLiteral("whisper-small"), QStringLiteral("whisper-large-v3")};
    EXPECT_EQ(vlx::recommendedAsrModelAmong(offered, vlx::GpuSummary{}), QStringLiteral("whisper-small"));
    EXPECT_FALSE(vlx::recommendedAsrModelAmong(offered, vlx::GpuSummary{6144, true}).has_value())
        << "the large turbo model is not offered";

    EXPECT_EQ(vlx::whisperWeightClass(QStringLiteral("whisper-large-v3-turbo")), vlx::WhisperWeight::medium);
    EXPECT_EQ(vlx::whisperWeightClass(QStringLiteral("Whisper-Large-v3")), vlx::WhisperWeight::heavy);
    EXPECT_EQ(vlx::whisperWeightClass(QStringLiteral("whisper-medium.en")), vlx::WhisperWeight::medium);
    EXPECT_EQ(vlx::whisperWeightClass(QStringLiteral("pocketsphinx-en-us")), vlx::WhisperWeight::light);

    // A card whose only working backends are the processor's counts as none.
    vlx::SpeechModelsOverview overview;
    overview.gpu = {8192, true};
    EXPECT_TRUE(vlx::effectiveGpuInfo(overview).hasGpu) << "no verdicts: the summary is trusted";
    overview.verdicts = vlx::ProbeVerdicts{{WhisperBackend::cpu, WhisperBackend::directML}, {}, {}};
    const vlx::GpuSummary none = vlx::effectiveGpuInfo(overview);
    EXPECT_FALSE(none.hasGpu);
    EXPECT_FALSE(none.videoMemoryMb.has_value());
    EXPECT_EQ(vlx::asrHardwareFit(none, QStringLiteral("whisper-large-v3"), false).fit,
              vlx::ModelHardwareFit::verySlow);
    EXPECT_EQ(vlx::asrHardwareFit(none, QStringLiteral("whisper-large-v3-turbo"), false).text,
              QStringLiteral("Slower than real time on the processor, but fine for occasional use."));
    EXPECT_EQ(vlx::asrHardwareFit(none, QStringLiteral("pocketsphinx-en-us"), false).text,
              QStringLiteral("Runs comfortably on CPU."));
    EXPECT_EQ(vlx::asrHardwareFit(none, QStringLiteral("whisper-large-v3"), true).fit,
              vlx::ModelHardwareFit::recommended)
        << "a recommended model is never flagged, whatever the hardware";

    overview.verdicts->working.push_back(WhisperBackend::cuda);
    const vlx::GpuSummary card = vlx::effectiveGpuInfo(overview);
    EXPECT_EQ(card.videoMemoryMb, 8192);
    EXPECT_EQ(vlx::asrHardwareFit(card, QStringLiteral("whisper-large-v3"), false).text,
              QStringLiteral("Runs on your GPU."));
    overview.guard.blocked = {WhisperBackend::cuda};
    EXPECT_FALSE(vlx::effectiveGpuInfo(overview).hasGpu) << "a backend the crash guard blocks is not usable";
}

// Without a video memory reading only the GPU capability report's vendor
// makes a GPU; a listed display device alone does not.
TEST(SpeechModelsOverview, WithoutVideoMemoryTheCapabilityReportsVendorDecidesTheGpu) {
    QTemporaryDir facts;
    const vlx::GpuFactFiles files{facts.filePath(QStringLiteral("guard.json")),
                                  facts.filePath(QStringLiteral("probe.json"))};
    const auto named = [](bool answer) { return [answer](std::stop_token) { return answer; }; };
    EXPECT_TRUE(vlx::readGpuFacts(std::nullopt, named(true), {}, files).gpu.hasGpu);
    EXPECT_FALSE(vlx::readGpuFacts(std::nullopt, named(false), {}, files).gpu.hasGpu);
    EXPECT_FALSE(vlx::readGpuFacts(std::nullopt, {}, {}, files).gpu.hasGpu);
    const vlx::GpuSummary memory = vlx::readGpuFacts(6144, named(false), {}, files).gpu;
    EXPECT_TRUE(memory.hasGpu);
    EXPECT_EQ(memory.videoMemoryMb, 6144);
}

// The dialogs' pre-selection asks nvidia-smi (here a script in the folder it
// is taken from) how much video memory the card has, and believes it only as
// far as the probe verdicts and the crash guard allow.
TEST(ModelRecommendation, TheDialogsPreselectWhatTheCardsMemoryRecommendsWhenItIsListed) {
    QTemporaryDir tools;
    QTemporaryDir facts;
    const vlx::GpuFactFiles files{facts.filePath(QStringLiteral("guard.json")),
                                  facts.filePath(QStringLiteral("probe.json"))};
    const QStringList offered{QStringLiteral("whisper-small"), QStringLiteral("whisper-large-v3-turbo")};
    const struct {
        QByteArray script;
        QStringList ids;
        std::optional<QString> chosen;
    } cases[] = {
        {"echo 8192\n", offered, QStringLiteral("whisper-large-v3-turbo")},
        {"echo 2048\n", offered, QStringLiteral("whisper-small")},
        {"exit 9\n", offered, QStringLiteral("whisper-small")},
        {"echo 8192\n", {QStringLiteral("pocketsphinx-en-us")}, std::nullopt},
    };
    for (const auto& c : cases) {
        ASSERT_FALSE(vlx::test::writeScript(tools.path(), QStringLiteral("nvidia-smi"), c.script).isEmpty());
        EXPECT_EQ(vlx::recommendedModelIfListed(c.ids, vlx::ProcessRunner(), {}, {}, {tools.path()}, files),
                  c.chosen)
            << c.script.constData();
    }

    ASSERT_FALSE(vlx::test::writeScript(tools.path(), QStringLiteral("nvidia-smi"), "echo 8192\n").isEmpty());
    const QString fingerprint = vlx::probeFingerprint(vlx::gpuFingerprintText(), vlx::speechNativesVersion());
    const QDateTime probedAt = QDateTime::currentDateTimeUtc();
    vlx::writeProbeVerdicts(files.probe, {{WhisperBackend::cpu, WhisperBackend::cuda}, fingerprint, probedAt});
    const auto chosen = [&] {
        return vlx::recommendedModelIfListed(offered, vlx::ProcessRunner(), {}, {}, {tools.path()}, files);
    };
    EXPECT_EQ(chosen(), QStringLiteral("whisper-large-v3-turbo")) << "the card's backend works";
    vlx::WhisperBackendGuard(files.guard).writeState({{WhisperBackend::cuda}, {}, {}, 0, {}});
    EXPECT_EQ(chosen(), QStringLiteral("whisper-small")) << "the crash guard blocks the card's backend";
    vlx::WhisperBackendGuard(files.guard).reset();
    vlx::writeProbeVerdicts(files.probe, {{WhisperBackend::cpu}, fingerprint, probedAt});
    EXPECT_EQ(chosen(), QStringLiteral("whisper-small")) << "the probe found no working GPU backend";
}

}  // namespace
