#include "app/subtitles/files/related_subtitle_naming.h"
#include "app/subtitles/files/sidecar_rename_plan.h"

#include <gtest/gtest.h>

namespace {

// The program installs the subtitles' naming plan and the naming of related
// subtitles at start-up; the rename tests run with them too, as every rename
// run and cascade does.
class SubtitleNamingEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        vlx::installSidecarRenamePlan();
        vlx::installRelatedSubtitleNaming();
    }
};

const auto* const installed = ::testing::AddGlobalTestEnvironment(new SubtitleNamingEnvironment);

}  // namespace
