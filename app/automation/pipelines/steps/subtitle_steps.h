#pragma once

#include "app/automation/pipelines/steps/pipeline_step_adapter.h"
#include "app/db/tables/media_relations.h"

#include <QStringList>

#include <functional>
#include <optional>

namespace vlx {

class LibraryDatabase;

// What making one language's subtitle for a video came to.
struct SubtitleGenerationAnswer {
    // `notStarted`: no job could be started (no speech model to run).
    enum class Outcome { saved, notStarted, failed, cancelled };
    Outcome outcome = Outcome::failed;
    QString detail;  // the saved path, or why not
};
// One subtitle a step asks for.
struct SubtitleGenerationAsk {
    QString videoPath;
    QString language;
    std::optional<QString> modelProfileId;  // the step's speech model; none: the app's default
};
// Makes and saves the subtitle asked for, asking `cancelled` between its
// steps. Blocking.
using GenerateSubtitle =
    std::function<SubtitleGenerationAnswer(const SubtitleGenerationAsk& ask, const std::function<bool()>& cancelled)>;

// The bookkeeping of a sidecar a step made: its link to the video and the
// audit line (the sidecar's Track Record entry is written where it is saved).
struct MadeSubtitleRecords {
    LibraryDatabase* database = nullptr;
    std::function<void(const QString& parent, const QString& child, const QString& kind,
                       const MediaRelationVariantTags& tags, std::optional<qint64> runId)>
        recordRelation;
};

// "subtitle_generate": makes a sidecar for every language of the step that
// has none yet, one after another, each linked to the video ("subtitle_of")
// and written to the audit log. Without a generator (`generate` empty) a
// step with work to do ends skipped with `kSubtitleGenerationMissing` and
// never takes a lane slot.
class SubtitleGenerateStepAdapter final : public PipelineStepAdapter {
public:
    static constexpr const char* kSubtitleGenerationMissing =
        "Subtitle generation is not available in this build, so no subtitles were made for: ";
    // `defaultLanguages`: the app's default subtitle language ("en" of "en-US").
    explicit SubtitleGenerateStepAdapter(QStringList defaultLanguages, GenerateSubtitle generate = {},
                                         MadeSubtitleRecords records = {})
        : defaultLanguages_(std::move(defaultLanguages)),
          generate_(std::move(generate)),
          records_(std::move(records)) {}
    PipelineStepResult run(const PipelineStepInput& input) override;
    // A slot only for a video with a language still to make, and a generator to make it.
    bool needsLane(const PipelineStepInput& input) const override;

    // The step's languages: plain lower-case codes only ("en", "pt-br"); any
    // other text is `rejected`, so it never becomes part of a file name.
    // Reading them logs nothing: `run` logs the rejected ones, once a file.
    struct StepLanguages {
        QStringList codes;
        QStringList rejected;
    };
    static StepLanguages stepLanguages(const Json& settings);
    // Those of `languages` whose sidecar is already beside the video (with
    // "skipIfExists" on) are `present`.
    struct LanguageSplit {
        QStringList present;
        QStringList missing;
    };
    static LanguageSplit splitLanguages(const QString& videoPath, const QStringList& languages, bool skipIfExists);

private:
    PipelineStepResult generateMissing(const PipelineStepInput& input, const QStringList& missing) const;
    void recordMade(const PipelineStepInput& input, const QString& sidecar, const QString& language) const;

    QStringList defaultLanguages_;
    GenerateSubtitle generate_;
    MadeSubtitleRecords records_;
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
