/*
 * Wraps a rename profile in a one-step pipeline template and recovers the profile's own
 * description from such a template. Both directions take the closing sentence and the separator
 * from the same helpers, so what one appends is exactly what the other strips.
 */
#include "app/naming/routines/profile_as_template.h"

#include <nlohmann/json.hpp>

namespace vlx {

namespace {

constexpr qint64 kProfileTemplateOffset = 1000;

QString oneStepActionSentence() {
    return QStringLiteral(
        "Your regex profile as a one-step action. Change its rules in the Regex tab, or duplicate it to build on it.");
}

QString profileTemplateSeparator() {
    return QStringLiteral("\n\n");
}

}  // namespace

PipelineTemplate profileAsTemplate(const RenameProfile& profile) {
    const QString sentence = oneStepActionSentence();
    PipelineTemplate pipeline;
    // Profile 7 gets -7 - 1000 = -1007, while the step's settings below keep the plain id 7.
    pipeline.id = -profile.id - kProfileTemplateOffset;
    pipeline.name = profile.name;
    pipeline.description =
        profile.description.isEmpty() ? sentence : profile.description + profileTemplateSeparator() + sentence;
    pipeline.isBuiltIn = true;
    nlohmann::ordered_json step;
    step["kind"] = "regex_rename";
    // The nested braces make an object, because the inner pair starts with a text.
    step["settings"] = {{"renameProfileId", profile.id}};
    step["continueOnFailure"] = false;
    step["inputs"] = nlohmann::ordered_json::array();
    step["outputs"] = nlohmann::ordered_json::array();
    step["enabled"] = true;
    step["runWhen"] = "succeeded";
    pipeline.stepsJson = QString::fromStdString(nlohmann::ordered_json::array({step}).dump());
    return pipeline;
}

QString profileOwnDescription(const QString& templateDescription) {
    const QString sentence = oneStepActionSentence();
    // A profile without a description has the bare sentence and no separator, which the ending
    // test below would not match.
    if (templateDescription == sentence) return {};
    const QString ending = profileTemplateSeparator() + sentence;
    if (!templateDescription.endsWith(ending)) return templateDescription;
    return templateDescription.chopped(ending.size());
}

}  // namespace vlx
