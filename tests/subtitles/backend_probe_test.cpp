/*
 * Calls the probe's child entry point with backends it cannot use, then checks the failure code
 * and the reason printed to stderr.
 */
#include "app/subtitles/backend_probe.h"

#include <gtest/gtest.h>

namespace {

TEST(BackendProbe, FailsCleanlyForAnUnknownOrMissingBackend) {
    testing::internal::CaptureStderr();
    // Capitals still name a known backend, so the missing library is reported.
    EXPECT_EQ(vlx::runBackendProbeChild(QStringLiteral("VULKAN"), std::nullopt), vlx::kProbeFailed);
    EXPECT_EQ(vlx::runBackendProbeChild(QStringLiteral("tpu"), QStringLiteral("/m.bin")), vlx::kProbeFailed);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("probe: VULKAN failed — the speech library libsonvexa-vulkan.so is not installed"),
              std::string::npos)
        << err;
    EXPECT_NE(err.find("probe: unknown backend \"tpu\""), std::string::npos);
}

}  // namespace
