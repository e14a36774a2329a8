#pragma once

#include "app/automation/pipelines/steps/subtitle_steps.h"

#include <QObject>

#include <memory>
#include <optional>

namespace vlx {

class CoreProvider;
class DbProvider;
class LibraryProvider;
class PipelineExecutor;
class PipelineLanes;
class PipelineRunQueue;
class PipelineRunSink;
class PipelineTemplateStore;
class QueuedTranscodeJobPort;
class TranscodeProvider;

// The application's one pipeline engine: the lanes, the executor with the
// adapters of the eight step kinds, the template store and the run queue
// every caller goes through. Made on the UI thread at first use, once the
// database is bound. Closing cancels the runs under way and waits for their
// workers, which never wait for this thread.
class PipelineProvider : public QObject {
    Q_OBJECT
public:
    PipelineProvider(CoreProvider& core, DbProvider& db, LibraryProvider& library, TranscodeProvider& transcode,
                     QObject* parent = nullptr);
    ~PipelineProvider() override;

    PipelineLanes& lanes();
    PipelineTemplateStore& templates();
    PipelineExecutor& executor();
    // The entry point of triggers, watch folders and the Pipelines page.
    PipelineRunQueue& runQueue();
    // The run queue as triggers and watch folders hand it their files.
    PipelineRunSink& runSink();
    // After the start-up recovery of file operations: ends the runs a crash
    // left "running" and queues the stored files again, on a worker.
    void startRunQueue();
    // Stops the runs under way and starts no more (the close sequence calls
    // it before the database closes; the files stay queued for next time).
    void aboutToShutdown();
    // The generator of the "subtitle_generate" step; set before the first
    // run (the shell owns generation).
    void setSubtitleGenerator(GenerateSubtitle generate) { generateSubtitle_ = std::move(generate); }

private:
    void build();

    CoreProvider& core_;
    DbProvider& db_;
    LibraryProvider& library_;
    TranscodeProvider& transcode_;
    std::unique_ptr<PipelineLanes> lanes_;
    std::unique_ptr<QueuedTranscodeJobPort> transcodes_;
    std::unique_ptr<PipelineTemplateStore> templates_;
    GenerateSubtitle generateSubtitle_;
    std::unique_ptr<PipelineExecutor> executor_;
    std::unique_ptr<PipelineRunQueue> runQueue_;
    std::unique_ptr<PipelineRunSink> runSink_;
    bool started_ = false;
};

}  // namespace vlx
