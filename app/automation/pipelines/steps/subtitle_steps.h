#pragma once

#include "app/automation/pipelines/steps/pipeline_step_adapter.h"

#include <QStringList>

namespace vlx {

// "subtitle_generate": decides which languages still need a sidecar. This
// build has no speech-to-subtitle engine, so a step with work to do ends
// skipped with `kSubtitleGenerationMissing` and never takes a lane slot.
class SubtitleGenerateStepAdapter final : public PipelineStepAdapter {
public:
    static constexpr const char* kSubtitleGenerationMissing =
        "Subtitle generation is not available in this build, so no subtitles were made for: ";
    // `defaultLanguages`: the app's default subtitle language ("en" of "en-US").
    explicit SubtitleGenerateStepAdapter(QStringList defaultLanguages) : defaultLanguages_(std::move(defaultLanguages)) {}
    PipelineStepResult run(const PipelineStepInput& input) override;
    bool needsLane(const PipelineStepInput&) const override { return false; }

    // The step's languages, empty texts dropped, and those of them whose
    // sidecar is already beside the video (with "skipIfExists" on).
    struct LanguageSplit {
        QStringList present;
        QStringList missing;
    };
    static QStringList stepLanguages(const Json& settings);
    static LanguageSplit splitLanguages(const QString& videoPath, const Json& settings);

private:
    QStringList defaultLanguages_;
};

// A step kind accepted in pipelines that does nothing in this release.
class SkippedStepAdapter final : public PipelineStepAdapter {
public:
    explicit SkippedStepAdapter(QString reason) : reason_(std::move(reason)) {}
    PipelineStepResult run(const PipelineStepInput&) override { return PipelineStepResult::skipped(reason_); }
    bool needsLane(const PipelineStepInput&) const override { return false; }

private:
    QString reason_;
};

inline constexpr const char* kSubtitleTranslationSkipped =
    "Subtitle translation is not in this release; this step was skipped.";

// The part of the setting "language" (default "en-US") before its first "-".
QStringList defaultSubtitleLanguages(const QString& languageSetting);

}  // namespace vlx
