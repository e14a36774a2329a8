#pragma once

#include <QString>

#include <optional>
#include <stop_token>

namespace vlx {

// How a pipeline run over one file ended, as its stored run says.
enum class PipelineRunStatus { succeeded, handled, review, failed, cancelled };

// What a trigger needs to know of the template it starts.
struct PipelineTemplateRef {
    qint64 id = 0;
    QString name;
};

// Where the triggers and watch folders hand a ready file to the pipeline
// engine. Start-up gives them the engine's run queue through it. Both calls
// block and are made from worker threads.
class PipelineRunSink {
public:
    virtual ~PipelineRunSink() = default;

    // The template with this id (negative for a built-in one), or none when
    // it no longer exists.
    virtual std::optional<PipelineTemplateRef> findTemplate(qint64 templateId) = 0;

    // Runs template `templateId` on the file at `path`, started by
    // `startedBy` (the trigger's or watch folder's description), and waits for
    // its end. `stop` fires when the program closes or the caller gives up
    // (a user stopped a triggered batch); the run is then cancelled, and
    // the call returns at once. Throws when the run could not be started.
    virtual PipelineRunStatus runTemplateOnFile(qint64 templateId, const QString& path, const QString& startedBy,
                                                std::stop_token stop) = 0;
};

}  // namespace vlx
