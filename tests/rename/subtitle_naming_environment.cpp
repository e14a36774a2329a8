#include "app/subtitles/files/sidecar_rename_plan.h"

#include <gtest/gtest.h>

namespace {

// The program installs the subtitles' naming plan at start-up; the rename
// tests run with it too, as every rename run does.
class SubtitleNamingEnvironment : public ::testing::Environment {
public:
    void SetUp() override { vlx::installSidecarRenamePlan(); }
};

const auto* const installed = ::testing::AddGlobalTestEnvironment(new SubtitleNamingEnvironment);

}  // namespace
