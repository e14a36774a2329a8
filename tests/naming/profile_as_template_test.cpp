/*
 * Checks that a rename profile becomes a built-in pipeline template with one step, which is read
 * back from the template's JSON text.
 */
#include "app/naming/routines/profile_as_template.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

namespace {

TEST(ProfileAsTemplate, RunsTheProfileAsItsOnlyStep) {
    vlx::RenameProfile profile;
    profile.id = 7;
    profile.name = QStringLiteral("Tidy photos");
    profile.description = QStringLiteral("Dates first.");
    const vlx::PipelineTemplate pipeline = vlx::profileAsTemplate(profile);
    // The id is -1000 minus the profile's own: 7 gives -1007 and, in the second test, 1 gives
    // -1001.
    EXPECT_EQ(pipeline.id, -1007);
    EXPECT_EQ(pipeline.name, QStringLiteral("Tidy photos"));
    EXPECT_EQ(pipeline.description,
              QStringLiteral("Dates first.\n\nYour regex profile as a one-step action. Change its rules in the Regex "
                             "tab, or duplicate it to build on it."));
    EXPECT_TRUE(pipeline.isBuiltIn);
    EXPECT_TRUE(pipeline.triggers.empty());

    const auto steps = nlohmann::json::parse(pipeline.stepsJson.toStdString());
    ASSERT_EQ(steps.size(), 1u);
    const auto& step = steps.at(0);
    EXPECT_EQ(step.at("kind"), "regex_rename");
    // Compares the whole settings object, so an extra key fails too. The step refers to the
    // profile by its id and carries none of its rules.
    EXPECT_EQ(step.at("settings"), nlohmann::json({{"renameProfileId", 7}}));
    EXPECT_EQ(step.at("continueOnFailure"), false);
    EXPECT_EQ(step.at("enabled"), true);
    EXPECT_EQ(step.at("runWhen"), "succeeded");
    EXPECT_TRUE(step.at("inputs").empty());
    EXPECT_TRUE(step.at("outputs").empty());
}

// An empty description must not leave the blank line that otherwise separates it from the fixed
// sentence.
TEST(ProfileAsTemplate, WithoutADescriptionTheSentenceStandsAlone) {
    vlx::RenameProfile profile;
    profile.id = 1;
    profile.name = QStringLiteral("Lower case");
    EXPECT_EQ(vlx::profileAsTemplate(profile).description,
              QStringLiteral("Your regex profile as a one-step action. Change its rules in the Regex tab, or "
                             "duplicate it to build on it."));
    EXPECT_EQ(vlx::profileAsTemplate(profile).id, -1001);
}

}  // namespace
