#include "app/subtitles/backend_probe.h"

#include <gtest/gtest.h>

namespace {

TEST(BackendProbe, FailsCleanlyWithoutASpeechLibrary) {
    testing::internal::CaptureStderr();
    EXPECT_EQ(vlx::runBackendProbeChild(QStringLiteral("vulkan"), std::nullopt), vlx::kProbeFailed);
    EXPECT_EQ(vlx::runBackendProbeChild(QStringLiteral("tpu"), QStringLiteral("/m.bin")), vlx::kProbeFailed);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("probe: the vulkan speech library is not available here"), std::string::npos);
    EXPECT_NE(err.find("probe: unknown backend \"tpu\""), std::string::npos);
}

TEST(BackendProbe, KnownBackendsHaveLibraryNames) {
    EXPECT_EQ(vlx::speechLibraryFileName(QStringLiteral("CUDA")), QStringLiteral("libsonvexa-cuda.so"));
    EXPECT_FALSE(vlx::speechLibraryFileName(QStringLiteral("metal")).has_value());
}

}  // namespace
