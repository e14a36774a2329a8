#include "app/core/startup_arguments.h"

#include <gtest/gtest.h>

namespace {

struct ArgumentCase {
    QStringList arguments;
    bool probe;
    QString backend;
    std::optional<QString> model;
};

class ProbeArguments : public ::testing::TestWithParam<ArgumentCase> {};

TEST_P(ProbeArguments, FirstNameEqualsValueCounts) {
    const auto& c = GetParam();
    const auto request = vlx::probeRequestFrom(c.arguments);
    ASSERT_EQ(request.has_value(), c.probe);
    if (!request) return;
    EXPECT_EQ(request->backend, c.backend);
    EXPECT_EQ(request->modelPath, c.model);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ProbeArguments,
    ::testing::Values(
        ArgumentCase{{}, false, {}, {}},
        ArgumentCase{{QStringLiteral("--vlx-probe-whisper=vulkan")}, true, QStringLiteral("vulkan"), std::nullopt},
        ArgumentCase{{QStringLiteral("--vlx-probe-whisper"), QStringLiteral("cpu")}, false, {}, {}},
        ArgumentCase{{QStringLiteral("--vlx-probe-whisper=cuda"), QStringLiteral("--vlx-probe-whisper=cpu")},
                     true, QStringLiteral("cuda"), std::nullopt},
        ArgumentCase{{QStringLiteral("--vlx-probe-model=/m/a.bin"), QStringLiteral("--vlx-probe-whisper=cpu"),
                      QStringLiteral("--vlx-probe-model=/m/b.bin")},
                     true, QStringLiteral("cpu"), QStringLiteral("/m/a.bin")},
        ArgumentCase{{QStringLiteral("--vlx-probe-whisper=")}, true, QString(), std::nullopt},
        ArgumentCase{{QStringLiteral("x--vlx-probe-whisper=cpu")}, false, {}, {}}));

}  // namespace
