/*
 * Joins the speech engine, the database, the automation rules and the media servers into the
 * context that the generation queue and the pipeline step both run with. makeGenerationContext
 * fills it with callbacks, and those that depend on a setting read it when called, so a change
 * counts from the next use. The callbacks share the rules engine and the server lists through
 * shared pointers but borrow the settings by reference, so the core must outlive the context and
 * its copies. generateForPipeline works on a copy of its own and replaces only the way the model
 * file is found.
 */
#include "app/shell/subtitle_generation_wiring.h"

#include "app/automation/rules/automation_rules_engine.h"
#include "app/core/core_provider.h"
#include "app/core/file_name_split.h"
#include "app/core/net/http_client.h"
#include "app/core/online_mode.h"
#include "app/core/secure_storage.h"
#include "app/core/settings_store.h"
#include "app/db/db_provider.h"
#include "app/db/library_database.h"
#include "app/db/queries/switching_yard_queries.h"
#include "app/db/tables/media_items.h"
#include "app/identify/metadata/server_episode_lists.h"
#include "app/servers/item_reads/media_server_connection.h"
#include "app/subtitles/generation/subtitle_generation_queue.h"
#include "app/subtitles/speech/installed_models.h"
#include "app/subtitles/speech/model_on_demand.h"

#include <QFileInfo>

namespace vlx {
namespace {

// Approved when a rule's "auto_approve" action answered yes. The segments'
// mean confidence is what the built-in auto-approve rules test.
GeneratedReviewStatus rulesReviewStatus(std::shared_ptr<AutomationRulesEngine> rules) {
    // The engine is captured by value, so the shared pointer keeps it alive as long as the
    // returned callback.
    return [rules](const GeneratedSubtitleFacts& subtitle) {
        RuleFacts facts{{"track.language", Json(subtitle.languageLabel.toStdString())},
                        {"track.source", Json("ai_generated")},
                        {"track.video_path", Json(subtitle.videoPath.toStdString())}};
        // Left out when the subtitle has no mean: a zero in its place would read as a very low
        // confidence.
        if (subtitle.averageConfidence) facts.emplace("track.avg_word_confidence", Json(*subtitle.averageConfidence));
        const auto results = rules->fireAutomationEvent(QStringLiteral("subtitle.generation.completed"), facts);
        // A run of the rules that fails approves nothing.
        if (!results) return ReviewStatus::Pending;
        // One approval is enough whatever the other actions did, but it must also have succeeded:
        // a failed "auto_approve" beside a successful action of another type still gives Pending.
        for (const RuleActionResult& result : *results)
            if (result.ok && result.type == QLatin1String("auto_approve")) return ReviewStatus::Approved;
        return ReviewStatus::Pending;
    };
}

// The media servers a content check asks, kept alive by the check.
struct ServerEpisodeLists {
    // The core's secure store is only borrowed, hence the deleter that does nothing; a core
    // without one falls back to the shared reader.
    ServerEpisodeLists(LibraryDatabase& database, CoreProvider& core)
        : servers(database,
                  core.secrets() != nullptr
                      ? secureStoreReader(std::shared_ptr<VlxSecureStorage>(core.secrets(), [](VlxSecureStorage*) {}))
                      : sharedSecureStoreReader(),
                  http),
          lists(episodeListsFrom(servers)) {}
    // Members are initialised in the order of their declaration, not of the constructor's list:
    // http must stand before servers, which is built with it, and servers before lists.
    HttpClient http;
    MetadataSource servers;
    EpisodeListSource lists;
};

// The video's newest Switching Yard item, or a new "Unknown" one: the
// generation job is kept under it.
DbResult<qint64> mediaItemIdForPath(LibraryDatabase& database, const QString& path) {
    return database.run([&path](DbSession& session) -> DbResult<qint64> {
        // The outer result is a failed read, which is passed on; the inner one says whether there
        // is a row, and only its absence leads to a new item. Taking the two as the same would add
        // a second item for the video after a failed read.
        auto found = latestMediaItemByOriginalPath(session, path);
        if (!found) return tl::make_unexpected(found.error());
        if (*found) return (*found)->id;
        MediaItem item;
        item.originalPath = path;
        item.fileName = QFileInfo(path).fileName();
        item.extension = dottedExtensionOf(item.fileName);
        item.type = YardItemType::Unknown;
        item.status = YardStatus::Pending;
        if (auto saved = saveMediaItem(session, item); !saved) return tl::make_unexpected(saved.error());
        // The id is read from the item after the save, so this relies on saveMediaItem having
        // filled it in.
        return item.id;
    });
}

}  // namespace

GenerationContext makeGenerationContext(CoreProvider& core, DbProvider& db,
                                        std::function<ModelDownloader*()> downloader) {
    // One engine serves both the review status and the content check's events. Each of those
    // callbacks holds a share of it, so it lives as long as the last copy of them.
    auto rules = std::make_shared<AutomationRulesEngine>(db.databaseHandle());
    // The season's episodes from the user's media servers, asked only in online mode.
    auto servers = std::make_shared<ServerEpisodeLists>(db.database(), core);
    return GenerationContext{
        .service = std::make_shared<SubtitleGenService>(
            db.database(), core.clock(), FfmpegLocator(),
            std::make_shared<InferenceGenerationEngine>(applicationInferenceEnvironment())),
        .asrProfiles = [] { return CuratedModels::shipped().asrProfiles(); },
        // On disk, else downloaded first while online mode is on.
        .modelPath =
            [downloader = std::move(downloader), &settings = core.settings()](const ModelProfile& profile,
                                                                              ModelDownloadProgress progress) {
                // The downloader is asked for and online mode is read at each request for a model,
                // not when the context is made.
                return ensureModelFile(downloader(), defaultModelStore(), profile, readUseOnlineMode(settings),
                                       std::move(progress));
            },
        .defaults = [&settings = core.settings()] { return loadGenerationDefaults(settings); },
        .registration =
            SubtitleRegistration{
                .reviewStatus = rulesReviewStatus(rules),
                .episodeCheck = EpisodeContentCheck{
                    .episodeLists =
                        [servers, &settings = core.settings()](const QString& show, std::optional<int> season) {
                            // No value instead of an empty list: offline the servers were not
                            // asked, which is not the same as a season without episodes. The type
                            // is spelled out because the lambda's returns must agree on one.
                            if (!readUseOnlineMode(settings)) return std::optional<std::vector<Json>>();
                            return servers->lists(show, season);
                        },
                    .fireEvent =
                        [rules](const QString& event, const RuleFacts& facts) {
                            // An event that fails is only logged; the caller gets no result to act
                            // on.
                            if (auto fired = rules->fireAutomationEvent(event, facts); !fired)
                                qWarning().noquote() << QStringLiteral("[subtitle-queue] %1 was not fired: %2")
                                                            .arg(event, fired.error());
                        },
                },
            },
    };
}

// Goes through what can keep a job from starting, in this order: the profile, its path, the file
// on disk and the item the job is kept under. Each of these gives notStarted, while saved,
// cancelled and failed come only from the run itself.
SubtitleGenerationAnswer generateForPipeline(const GenerationContext& context, const ModelStore& store,
                                             const SubtitleGenerationAsk& ask, const std::function<bool()>& cancelled) {
    SubtitleGenRequest request;
    request.videoPath = ask.videoPath;
    request.displayTitle = QFileInfo(ask.videoPath).fileName();
    request.languageCode = ask.language;
    request.languageLabel = ask.language.toUpper();
    // The step's own choice wins; the saved defaults are read only when it names no model.
    request.modelProfileId = ask.modelProfileId ? ask.modelProfileId : context.defaults().defaultModelProfileId;
    // Without a speech model on disk no job starts: the step says so apart
    // from a job that failed. A pipeline never downloads a model.
    const std::optional<ModelProfile> profile = pickAsrProfile(context.asrProfiles(), request.modelProfileId);
    if (!profile) {
        return {SubtitleGenerationAnswer::Outcome::notStarted,
                QStringLiteral("No ASR model profile available. Configure one in Settings → AI Models before adding a "
                               "subtitle_generate step.")};
    }
    const Result<QString> model = installedPath(store, *profile);
    if (!model) return {SubtitleGenerationAnswer::Outcome::notStarted, model.error()};
    // A path does not prove that the file is there, so the disk is asked; isFile also turns down a
    // folder of that name.
    if (!QFileInfo(*model).isFile()) {
        return {SubtitleGenerationAnswer::Outcome::notStarted,
                QStringLiteral("ASR model \"%1\" is not installed on disk. Download it from Settings → AI Models "
                               "before running this pipeline.")
                    .arg(profile->displayName)};
    }
    // Done after the model checks, so a step that lacks its model adds no item to the database.
    const DbResult<qint64> mediaItemId = mediaItemIdForPath(context.service->database(), ask.videoPath);
    if (!mediaItemId) return {SubtitleGenerationAnswer::Outcome::notStarted, mediaItemId.error().message};
    request.mediaItemId = *mediaItemId;
    // The shared context may download a missing model, so this run gets a copy whose modelPath
    // answers at once with the file found above. The caller's context keeps its own way for the
    // queue.
    GenerationContext onDisk = context;
    onDisk.modelPath = [path = *model](const ModelProfile&, ModelDownloadProgress) {
        return QtFuture::makeReadyFuture(Result<QString>(path));
    };
    const GenerationRunOutcome outcome =
        runGenerationRequest(onDisk, request, std::nullopt, [](const SubtitleGenEvent&) {}, {}, cancelled, {});
    // A stopped run and a cancelled one are the same to the pipeline. A failed one leaves the
    // switch for the two answers below, which tell a refused sidecar from a failed generation.
    switch (outcome.status) {
        case GenerationRunStatus::completed:
            return {SubtitleGenerationAnswer::Outcome::saved, outcome.savedPath.value_or(QString())};
        case GenerationRunStatus::cancelled:
        case GenerationRunStatus::stopped:
            return {SubtitleGenerationAnswer::Outcome::cancelled, {}};
        case GenerationRunStatus::failed:
            break;
    }
    if (outcome.sidecarRefused) {
        return {SubtitleGenerationAnswer::Outcome::failed,
                QStringLiteral("Generation finished but writing the sidecar failed: ") + outcome.detail};
    }
    return {SubtitleGenerationAnswer::Outcome::failed, outcome.detail};
}

std::unique_ptr<SubtitleGenerationQueue> makeSubtitleGenerationQueue(const GenerationContext& context) {
    return std::make_unique<SubtitleGenerationQueue>(context);
}

}  // namespace vlx
