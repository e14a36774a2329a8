// The wording rules of the AI Models and Lumaquill pages.
#include "app/subtitles/speech/speech_models_overview.h"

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

}  // namespace
