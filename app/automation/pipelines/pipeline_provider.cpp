/*
 * Builds the whole pipeline engine in one go, the first time an accessor is called, and hands out
 * references to its parts. The build goes from the lanes through the transcode port, the templates
 * and the step services to the executor, and ends with the run queue, which holds plain pointers
 * to what was made before it. Settings, library and transcode services reach the steps as small
 * callbacks, so the steps need not know the providers. Shutdown goes the other way, with the run
 * queue closed first.
 */
#include "app/automation/pipelines/pipeline_provider.h"

#include "app/automation/pipelines/run_queue_sink.h"

#include "app/automation/pipelines/pipeline_executor.h"
#include "app/automation/pipelines/pipeline_lanes.h"
#include "app/automation/pipelines/pipeline_run_queue.h"
#include "app/automation/pipelines/pipeline_template_store.h"
#include "app/automation/pipelines/steps/step_adapter_registry.h"
#include "app/automation/pipelines/steps/subtitle_steps.h"
#include "app/automation/pipelines/steps/transcode_job_port.h"
#include "app/catalog/roots/root_scan_launcher.h"
#include "app/catalog/scan/path_access_guard.h"
#include "app/core/core_provider.h"
#include "app/core/process_runner.h"
#include "app/core/settings_store.h"
#include "app/db/db_provider.h"
#include "app/db/library_database.h"
#include "app/home_media/library_provider.h"
#include "app/media/transcode/queue/transcode_queue_service.h"
#include "app/media/transcode/transcode_provider.h"
#include "app/naming/recipes/photo_taken_date.h"
#include "app/naming/settings/naming_settings.h"
#include "app/servers/saved_server_connections.h"
#include "app/servers/server_rescans.h"
#include "app/yard/enrichment/enrichment_wiring.h"
#include "app/yard/relations/media_relation_store.h"

#include <QCoreApplication>
#include <QDebug>
#include <QPointer>

namespace vlx {

PipelineProvider::PipelineProvider(CoreProvider& core, DbProvider& db, LibraryProvider& library,
                                   TranscodeProvider& transcode, QObject* parent)
    : QObject(parent), core_(core), db_(db), library_(library), transcode_(transcode) {}

// Closes again in case the close sequence did not. The members then go in reverse order of
// declaration, so the run queue is destroyed before the executor, templates and lanes it points
// to.
PipelineProvider::~PipelineProvider() {
    aboutToShutdown();
}

// The queue goes first because its close cancels and joins the workers, which may still be using
// the transcode port and the lanes. Parts that were not built yet are skipped.
void PipelineProvider::aboutToShutdown() {
    if (runQueue_) runQueue_->close();
    if (transcodes_) transcodes_->close();
    if (lanes_) lanes_->close();
}

void PipelineProvider::build() {
    // The executor marks the build as done. A missing database throws before any member is set, so
    // a later call can build once it is bound.
    if (executor_) return;
    const std::shared_ptr<LibraryDatabase> database = db_.databaseHandle();
    if (!database) throw DatabaseNotBound();
    SettingsStore& settings = core_.settings();
    lanes_ = std::make_unique<PipelineLanes>();
    PipelineLaneSettings(settings).applyTo(*lanes_);
    // The transcode lane's limit is also how many jobs the queue runs at once.
    TranscodeQueueService& queue = transcode_.transcodeQueue();
    // The listener below hears changes made after it is added, so the limit just applied is passed
    // on by hand.
    queue.setRunningLimit(lanes_->laneLimit(QString::fromLatin1(kTranscodeLane)));
    lanes_->listen([lanes = lanes_.get(), target = QPointer<TranscodeQueueService>(&queue)] {
        const int limit = lanes->laneLimit(QString::fromLatin1(kTranscodeLane));
        // The lanes call the listener on whichever thread changed them. The limit is read there
        // and posted to the application's thread, where the queue is checked for having been
        // destroyed meanwhile.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [target, limit] {
                if (target) target->setRunningLimit(limit);
            },
            Qt::QueuedConnection);
    });
    transcodes_ = std::make_unique<QueuedTranscodeJobPort>(&queue);
    templates_ = std::make_unique<PipelineTemplateStore>(*database, settings);

    EnrichmentParts parts;
    parts.database = database;
    parts.settings = &settings;
    parts.client = &library_.metadataClient();
    attachYardServices(parts);
    // The deleter does nothing because the core keeps ownership; this pointer just fits the
    // interfaces that want a shared one.
    const std::shared_ptr<VlxSecureStorage> secrets(core_.secrets(), [](VlxSecureStorage*) {});
    const Clock& clock = core_.clock();

    PipelineStepServices services;
    services.database = database.get();
    services.enrich = makePipelineEnrichment(std::move(parts));
    // Read on each call, so a changed naming preset counts for the next file without a rebuild.
    services.namingPreset = [&settings] { return naming_settings::preset(settings); };
    services.move.settings = &settings;
    services.move.guard = &pathAccessGuardInstance();
    // The database handle and the folder are captured by value, as the callback outlives this
    // method. A failure to gather the roots is logged and does not reach the step.
    services.move.refreshGuard = [database, &settings, folder = core_.appDataFolder()] {
        if (auto gathered = collectAllowedRoots(pathAccessGuardInstance(), *database, settings, folder); !gathered)
            qWarning().noquote() << QStringLiteral("PipelineExecutor: allowed folders: ") + gathered.error().message;
    };
    services.move.takenDate = [](const QString& path) { return takenDateOfCameraFile(ProcessRunner(), path); };
    services.move.filedIntoRoot = [&scans = library_.rootScans()](const LibraryRoot& root) {
        scans.scanForNewFile(root);
    };
    // Without secret storage the refresh reports false before any connection is made.
    services.refreshServer = [database, secrets, &clock](const ServerConnectionRow& row) {
        if (!secrets) return false;
        auto connections = std::make_shared<const servers::SavedServerConnections>(database, secrets, clock);
        return servers::ServerRescans(database, connections).refreshSingleServer(row);
    };
    services.transcodes = transcodes_.get();
    services.recordRelation = [database](const QString& parent, const QString& child, const QString& kind,
                                         const MediaRelationVariantTags& tags, std::optional<qint64> runId) {
        MediaRelationStore(*database).recordMediaRelation(parent, child, kind, tags, runId);
    };
    // Worked out once here, so a language changed later does not reach services already built.
    services.defaultSubtitleLanguages =
        defaultSubtitleLanguages(settings.getString(QStringLiteral("language")).value_or(QString()));
    // Taken at build time: a generator set after the first use of the engine does not reach these
    // adapters.
    services.generateSubtitle = generateSubtitle_;
    executor_ = std::make_unique<PipelineExecutor>(*database, buildStepAdapters(services), *lanes_, clock);

    PipelineRunQueue::Dependencies deps;
    deps.database = database.get();
    deps.executor = executor_.get();
    deps.lanes = lanes_.get();
    deps.settings = &settings;
    deps.findTemplate = [store = templates_.get()](qint64 id) -> std::optional<PipelineTemplate> {
        auto found = store->getPipelineTemplate(id);
        // A template that cannot be read becomes an empty result, which the run queue turns into a
        // failed file; the cause is kept in the log.
        if (!found) {
            qWarning().noquote()
                << QStringLiteral("PipelineRunQueue: template %1: %2").arg(id).arg(found.error().message);
            return std::nullopt;
        }
        return *found;
    };
    deps.findBuiltInNamed = [store = templates_.get()](const QString& name) {
        return builtInTemplateNamed(*store, name);
    };
    deps.clock = &clock;
    runQueue_ = std::make_unique<PipelineRunQueue>(std::move(deps));
}

PipelineLanes& PipelineProvider::lanes() {
    build();
    return *lanes_;
}

PipelineTemplateStore& PipelineProvider::templates() {
    build();
    return *templates_;
}

PipelineExecutor& PipelineProvider::executor() {
    build();
    return *executor_;
}

PipelineRunQueue& PipelineProvider::runQueue() {
    build();
    return *runQueue_;
}

PipelineRunSink& PipelineProvider::runSink() {
    build();
    if (!runSink_) runSink_ = std::make_unique<RunQueueSink>(*runQueue_, *templates_);
    return *runSink_;
}

void PipelineProvider::startRunQueue() {
    // Without a database the flag stays unset, so the call can be repeated once it is bound.
    if (started_ || !db_.databaseHandle()) return;
    started_ = true;
    // Built here, on the calling thread, so that the worker below receives a finished queue and
    // does not trigger the build itself.
    PipelineRunQueue& queue = runQueue();
    core_.runInBackground([&queue](std::stop_token) { queue.restore(); });
}

}  // namespace vlx
