#pragma once

#include "app/core/lazy.h"

#include <QObject>

#include <functional>
#include <memory>

namespace vlx {

class AppController;
class ApplicationIdentification;
class BackgroundMaintenanceScheduler;
class CoreProvider;
class DbProvider;
class ModelDownloader;
class DisposalGuard;
class LibraryIdentify;
class LibraryProvider;
class MetadataWriterJobs;
class WatchfolderService;
class PipelineProvider;
class PipelineTriggerRunner;
class PipelineTriggerStore;
class RenameProvider;
class SafetyProvider;
class SubtitleGenerationQueue;
class SubtitleSyncBatch;
struct GenerationContext;
class ViewsProvider;
struct ThemeSelection;

// The shell's services, which draw on the areas below: the settings facade,
// the maintenance scheduler and the library identification run. The
// scheduler is a core type and the identification run a library one, but the
// one is made with every area's housekeeping jobs and the other refreshes the
// dashboard's statistics, which neither area may include: so they are made
// here.
class ShellProvider : public QObject {
    Q_OBJECT
public:
    ShellProvider(CoreProvider& core, DbProvider& db, LibraryProvider& library, RenameProvider& rename,
                  SafetyProvider& safety, ViewsProvider& views, PipelineProvider& pipelines, QObject* parent = nullptr);
    ~ShellProvider() override;

    // How the window's theme follows the settings facade, given by start-up
    // (the one hook of the facade this layer cannot fill); set before the
    // controller's first read.
    void setThemeApplier(std::function<void(const ThemeSelection&)> applyTheme);
    AppController& appController();
    // Created with the built-in jobs whose work this build has, and started.
    BackgroundMaintenanceScheduler& maintenanceScheduler();
    bool hasMaintenanceScheduler() const { return scheduler_.ifMade() != nullptr; }
    // The library identification run (it has signals: made on the provider's
    // thread only).
    LibraryIdentify& libraryIdentify();
    // The library's subtitle sync batch and the kept verdicts it writes (it
    // has signals: made on the provider's thread only).
    SubtitleSyncBatch& subtitleSyncBatch();
    // The "Apply metadata" batches of the TV Shows and Movies pages.
    MetadataWriterJobs& metadataWriterJobs();
    // The watch folders (made with the open database, from the UI thread).
    WatchfolderService& watchfolders();
    // The pipelines' triggers: schedules, new files after a scan, watched
    // library folders (made with the open database).
    PipelineTriggerRunner& pipelineTriggers();
    // The generation road and what it runs with, shared by the queue and the
    // pipelines' generation step (made with the open database, from any thread).
    const GenerationContext& generationContext();
    // The one subtitle generation queue (made with the open database).
    SubtitleGenerationQueue& subtitleGeneration();
    // The queue when it has been made, without making it.
    SubtitleGenerationQueue* subtitleGenerationIfMade() const { return subtitleGeneration_.ifMade(); }
    // The application's one model downloader, so a download outlives the
    // page that started it (made on this provider's thread).
    ModelDownloader& modelDownloader();
    // The one way to the stored triggers (made with the open database).
    PipelineTriggerStore& pipelineTriggerStore();

    // The scheduler's jobs use the services of every area; they stop first.
    void aboutToShutdown();

Q_SIGNALS:
    // The subtitle generation queue was just made (on this provider's
    // thread): subtitleGenerationIfMade() has it.
    void subtitleGenerationMade();

private:
    // Sends doubtful "OK" stamps back to the readability check once per
    // installation, on a worker, when the scheduler is made.
    void startReadabilityStampRepair(BackgroundMaintenanceScheduler& scheduler);
    // A probe backlog drain that a quit interrupted goes on 20 s after start.
    void startProbeBacklogResume();

    CoreProvider& core_;
    DbProvider& db_;
    LibraryProvider& library_;
    RenameProvider& rename_;
    SafetyProvider& safety_;
    ViewsProvider& views_;
    PipelineProvider& pipelines_;
    std::function<void(const ThemeSelection&)> applyTheme_;
    Lazy<AppController> controller_{*this, "The settings facade"};
    Lazy<BackgroundMaintenanceScheduler> scheduler_{*this, "The maintenance scheduler"};
    // Marked before the scheduler goes, so the stamp repair's late run of the
    // readability check never reaches a scheduler that is gone.
    std::shared_ptr<DisposalGuard> schedulerDisposal_;
    Lazy<ApplicationIdentification> identification_{*this, "The library identification run"};
    Lazy<SubtitleSyncBatch> subtitleSync_{*this, "The subtitle sync batch"};
    Lazy<MetadataWriterJobs> metadataWriterJobs_{*this, "The metadata writer"};
    Lazy<WatchfolderService> watchfolders_{*this, "The watch folders"};
    Lazy<PipelineTriggerStore> triggerStore_{*this, "The pipeline triggers' store"};
    Lazy<PipelineTriggerRunner> triggers_{*this, "The pipeline triggers"};
    Lazy<ModelDownloader> modelDownloader_{*this, "The model downloader"};
    Lazy<GenerationContext> generationContext_;
    Lazy<SubtitleGenerationQueue> subtitleGeneration_{*this, "The subtitle generation queue"};
};

}  // namespace vlx
