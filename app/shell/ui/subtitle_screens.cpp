#include "app/shell/ui/subtitle_screens.h"

#include "app/catalog/scan/library_scanner.h"
#include "app/core/net/http_client.h"
#include "app/core/online_mode.h"
#include "app/core/process_runner.h"
#include "app/core/secure_storage.h"
#include "app/identify/metadata/server_episode_lists.h"
#include "app/media/transcode/gpu_capability_service.h"
#include "app/media/transcode/transcode_provider.h"
#include "app/safety/safety_provider.h"
#include "app/safety/tools/ffmpeg_install_feed.h"
#include "app/safety/tools/tool_binaries_service.h"
#include "app/shell/app_providers.h"
#include "app/shell/shell_context.h"
#include "app/shell/shell_provider.h"
#include "app/shell/ui/background_runner.h"
#include "app/shell/ui/library_screens.h"
#include "app/shell/ui/settings_shell.h"
#include "app/subtitles/generation/subtitle_generation_queue.h"
#include "app/subtitles/speech/add_model_downloads.h"
#include "app/subtitles/speech/backend_guard.h"
#include "app/subtitles/speech/model_catalog.h"
#include "app/subtitles/speech/model_downloader.h"
#include "app/subtitles/speech/model_recommendation.h"
#include "app/subtitles/speech/whisper_backend.h"
#include "app/subtitles/sync/subtitle_audio_sync.h"
#include "app/subtitles/sync/sync_result_store.h"
#include "app/subtitles/ui/generation/batch_generate_dialog.h"
#include "app/subtitles/ui/generation/generate_with_ai_button.h"
#include "app/subtitles/ui/generation/generation_progress_dialog.h"
#include "app/subtitles/ui/generation/paused_jobs_banner.h"
#include "app/subtitles/ui/manager/subtitle_manager_page.h"
#include "app/subtitles/ui/speech/ai_models_page.h"
#include "app/subtitles/ui/speech/lumaquill_page.h"
#include "app/subtitles/ui/verify/sync_debug_report_saver.h"
#include "app/subtitles/verify/episode_verifier.h"

#include <QCoreApplication>

namespace vlx {
namespace {

// The media servers the episode verifier asks for a season's episodes, kept
// alive by the screen's verify call.
struct VerifierEpisodeLists {
    VerifierEpisodeLists(LibraryDatabase& database, SecretReader secrets)
        : servers(database, std::move(secrets), http), lists(episodeListsFrom(servers)) {}
    HttpClient http;
    MetadataSource servers;
    EpisodeListSource lists;
};

EpisodeVerifyCall libraryEpisodeVerifier(AppProviders& providers) {
    const std::shared_ptr<LibraryDatabase> database = providers.db().databaseHandle();
    if (!database) return {};
    SecretReader secrets = providers.core().secrets() != nullptr
                               ? secureStoreReader(std::shared_ptr<VlxSecureStorage>(providers.core().secrets(),
                                                                                     [](VlxSecureStorage*) {}))
                               : sharedSecureStoreReader();
    auto lists = std::make_shared<VerifierEpisodeLists>(*database, std::move(secrets));
    return [database, lists](qint64 episodeId) {
        return verifyLibraryEpisode(*database, episodeId, lists->lists, VerifierTools{FfmpegLocator()});
    };
}

// Saves a sync result's debug report under the application data and puts
// it on the clipboard.
SyncDebugReportSave debugReportSaverOf(AppProviders& providers) {
    return syncDebugReportSaver(providers.core().appDataFolder(), QCoreApplication::applicationVersion(),
                                backgroundRunner(providers));
}

EpisodeFixNaming episodeFixNamingFrom(const SettingsStore& settings) {
    EpisodeFixNaming naming;
    if (const auto format = settings.getString(QStringLiteral("format"))) naming.format = *format;
    if (const auto platform = settings.getString(QStringLiteral("platform"))) naming.platform = *platform;
    return naming;
}

}  // namespace

namespace {

// The add-a-model state for the whole run, over the one downloader (and
// gone with it).
AddModelDownloads* applicationAddModelDownloads(AppProviders& providers) {
    static QPointer<AddModelDownloads> downloads;
    if (!downloads) {
        ModelDownloader& downloader = providers.shell().modelDownloader();
        downloads = new AddModelDownloads(downloader, {}, &downloader);
    }
    return downloads;
}

// Asks the application's GPU capability report; a scan still running when
// the application closes counts as no answer.
GpuVendorCheck gpuVendorNamedByCapabilityReport(AppProviders& providers) {
    return [&providers](std::stop_token stop) {
        const std::optional<GpuCapabilityReport> report =
            providers.transcode().gpuCapabilities().gpuCapabilitiesUnlessStopped(stop);
        return report && report->primaryVendor != GpuVendor::none;
    };
}

// `openAiModels` is given by the one page that offers "Open AI Models".
SpeechPageServices speechPageServices(ShellContext& shell, std::function<void()> openAiModels = {}) {
    AppProviders& providers = shell.providers();
    return {
        .settings = &providers.core().settings(),
        .runInBackground = backgroundRunner(providers),
        .downloader = &providers.shell().modelDownloader(),
        .addModels = applicationAddModelDownloads(providers),
        .store = defaultModelStore(),
        .catalogue = &CuratedModels::shipped(),
        .audit = &providers.db().auditLog(),
        .gpuVendorNamed = gpuVendorNamedByCapabilityReport(providers),
        .openAiModels = std::move(openAiModels),
    };
}

RecommendedModel recommendedModelForThisComputer(ShellContext& shell) {
    return [vendorNamed = gpuVendorNamedByCapabilityReport(shell.providers())](const QStringList& ids,
                                                                                std::stop_token stop) {
        return recommendedModelIfListed(ids, ProcessRunner(), vendorNamed, stop);
    };
}

// Whether this machine can generate now, read afresh on each call (blocking).
std::function<GenerationReadiness()> generationReadinessCheck(const SpeechPageServices& speech) {
    return [store = speech.store, catalogue = speech.catalogue, settings = speech.settings] {
        return readGenerationReadiness(store, *catalogue, *settings, FfmpegLocator());
    };
}

BatchGenerateDialogServices batchGenerationServices(ShellContext& shell, const LibraryStreamContext& streams) {
    AppProviders& providers = shell.providers();
    return BatchGenerateDialogServices{
        .queue = &providers.shell().subtitleGeneration(),
        .settings = &providers.core().settings(),
        .asrProfiles = providers.shell().generationContext().asrProfiles(),
        .picker = LibraryVideoPickerServices{streams, backgroundRunner(providers)},
        .speech = speechPageServices(shell),
        .recommendedModel = recommendedModelForThisComputer(shell),
        .engineBackends = &availableWhisperBackends,
    };
}

// The Subtitle Manager's "Generate with AI" and the batch dialog it opens.
GenerateWithAiButton* generateWithAiButton(const BatchGenerateDialogServices& dialog) {
    return new GenerateWithAiButton(dialog.speech.runInBackground, generationReadinessCheck(dialog.speech),
                                    [dialog](QWidget* view) { openBatchGeneration(view, dialog); });
}

}  // namespace

FfmpegInstaller ffmpegInstallerOf(AppProviders& providers) {
    // Installs started on any screen.
    tools::FfmpegInstallFeed& feed = providers.safety().ffmpegInstallFeed();
    tools::ToolBinariesService& binaries = providers.safety().toolBinaries();
    // Only a build that can fetch the signed tools installs them.
    const bool fetches = binaries.canFetchSignedTools();
    using Install = decltype(FfmpegInstaller::install);
    using Busy = decltype(FfmpegInstaller::busy);
    return FfmpegInstaller{
        .install = fetches ? Install([&binaries](const std::function<void(const QString&)>& status) {
            const bool installed = binaries.installFfmpegTools([&status](const tools::FfmpegInstallState& state) {
                if (state.busy) status(state.status);
            }) == 1;
            return FfmpegInstallOutcome{installed, binaries.ffmpegInstallState().error};
        })
                           : Install(),
        .busy = fetches ? Busy([&binaries] { return binaries.ffmpegInstallBusy(); }) : Busy(),
        .onlineModeOn = [&providers] { return readUseOnlineMode(providers.core().settings()); },
        .state =
            [&feed] {
                const tools::FfmpegInstallState& state = feed.state();
                return FfmpegInstallProgress{state.busy, state.status, state.error};
            },
        .follow =
            [&feed](QObject* context, std::function<void()> changed) {
                QObject::connect(&feed, &tools::FfmpegInstallFeed::changed, context, std::move(changed));
            },
    };
}

GenerateDialogServices singleFileGenerationServices(ShellContext& shell) {
    AppProviders& providers = shell.providers();
    SpeechPageServices speech = speechPageServices(shell);
    std::function<GenerationReadiness()> readiness = generationReadinessCheck(speech);
    return GenerateDialogServices{
        .queue = &providers.shell().subtitleGeneration(),
        .settings = &providers.core().settings(),
        .asrProfiles = providers.shell().generationContext().asrProfiles(),
        .speech = std::move(speech),
        .readiness = std::move(readiness),
        .recommendedModel = recommendedModelForThisComputer(shell),
        .engineBackends = &availableWhisperBackends,
    };
}

LibraryManualAlignServices libraryManualAlignServices(ShellContext& shell) {
    AppProviders& providers = shell.providers();
    return LibraryManualAlignServices{
        .database = providers.db().databaseHandle(),
        .lane = &shell.subtitleOffsetLane(),
        .runner = backgroundRunner(providers),
        .playback = playerAlignPlayback(),
        .findFfmpeg = [] { return FfmpegLocator().ffmpegPath(); },
        .analyse = [](const QString& subtitle, const QString& video,
                      const SyncProgress& progress) { return syncSubtitleToAudio(subtitle, video, progress); },
        .saveDebugReport = debugReportSaverOf(providers),
        .settings = &providers.core().settings(),
    };
}

namespace {

LibraryStreamContext subtitleLibraryStreams(AppProviders& providers) {
    LibraryStreamContext streams;
    streams.database = providers.db().databaseHandle();
    streams.gate = &providers.core().gate();
    followLibraryScans(streams, providers.library().libraryScanner());
    return streams;
}

}  // namespace

void openSubtitleGenerationFromDashboard(ShellContext& shell) {
    PendingSubtitleManagerAction& action = shell.subtitleManagerAction();
    action.request(SubtitleManagerAction::generate);
    // Left waiting, it would start generation at some later visit.
    if (!shell.pages().selectPageNamed(QStringLiteral("Subtitles"))) (void)action.take();
}

QWidget* makeSubtitleManagerPage(ShellContext& shell) {
    AppProviders& providers = shell.providers();
    const BackgroundRunner runInBackground = backgroundRunner(providers);
    SubtitleManagerServices services{
        .streams = subtitleLibraryStreams(providers),
        .runInBackground = runInBackground,
        .settings = &providers.core().settings(),
        .sync =
            SubtitleSyncServices{
                .runInBackground = runInBackground,
                .resultFolder = syncResultFolderIn(providers.core().appDataFolder()),
                .tools = FfmpegLocator(),
                .lane = &shell.subtitleOffsetLane(),
                .processing = &providers.core().processingCenter(),
                .batch = &providers.shell().subtitleSyncBatch(),
                .ffmpegInstaller = ffmpegInstallerOf(providers),
            },
        .verify =
            EpisodeVerifyServices{.runInBackground = runInBackground, .verify = libraryEpisodeVerifier(providers)},
        .speechGuardPath = backendGuardFilePath(),
        .generationReadiness = generationReadinessCheck(speechPageServices(shell)),
        .enableOnlineMode = [&providers] { writeUseOnlineMode(providers.core().settings(), true); },
        .pendingAction = &shell.subtitleManagerAction(),
    };
    EpisodeFixServices episodeFix{
        .database = providers.db().databaseHandle(),
        .runner = runInBackground,
        .naming = [&settings = providers.core().settings()] { return episodeFixNamingFrom(settings); },
    };
    ReviewCardServices cards{subtitleEditorEnvironment(providers), &providers.core().settings()};
    SubtitleSyncTabHooks syncHooks{
        .openOffsetHistory =
            [&shell] { shell.openTrackRecord(QStringLiteral("Subtitle Manager"), QStringLiteral("subtitle_offset")); },
        .saveDebugReport = debugReportSaverOf(providers),
        .openManualAlignment =
            [align = libraryManualAlignServices(shell)](QWidget* view, const SubtitleSyncItem& item, double start,
                                                        std::function<void(int)> done) {
                const QString kind =
                    item.kind == SyncItemKind::episode ? QStringLiteral("episode") : QStringLiteral("movie");
                openLibraryManualAlignment(view, align, item.id, kind, start, std::move(done));
            },
    };
    const LibraryStreamContext streams = services.streams;
    auto* page = new SubtitleManagerPage(std::move(services), std::move(cards), std::move(syncHooks),
                                         std::move(episodeFix));
    page->addTopNotice(new PausedJobsBanner(providers.shell().subtitleGeneration(), [&providers](std::function<void()> work) {
        providers.core().runInBackground([work = std::move(work)](std::stop_token) { work(); });
    }));
    page->addTopNotice(new GenerationStatusBar(providers.shell().subtitleGeneration()));
    const BatchGenerateDialogServices generation = batchGenerationServices(shell, streams);
    GenerateWithAiButton* generate = generateWithAiButton(generation);
    page->addTopAction(generate);
    // Unlike the button, a request does not wait for the readiness test: the
    // dialog's model picker offers what is missing.
    QObject::connect(page, &SubtitleManagerPage::generationRequested, page,
                     [page, generation] { openBatchGeneration(page, generation); });
    QObject::connect(page, &SubtitleManagerPage::generationReadinessChanged, generate, &GenerateWithAiButton::recheck);
    QObject::connect(page, &SubtitleManagerPage::firstShown, page,
                     [&shell] { shell.showCoachTipFor(QStringLiteral("subtitleManagerOpened")); });
    return page;
}

QWidget* makeAiModelsPage(ShellContext& shell) {
    return new AiModelsPage(speechPageServices(shell));
}

QWidget* makeLumaquillPage(ShellContext& shell) {
    auto page = std::make_shared<QPointer<QWidget>>();
    // "Open AI Models" selects that page in the settings window holding this one.
    auto* lumaquill = new LumaquillPage(speechPageServices(shell, [page] {
        for (QWidget* at = page->data(); at != nullptr; at = at->parentWidget()) {
            if (auto* settings = qobject_cast<SettingsShell*>(at)) {
                settings->selectCategory(SettingsCategory::AiModels);
                return;
            }
        }
    }));
    *page = lumaquill;
    return lumaquill;
}

}  // namespace vlx
