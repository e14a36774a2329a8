#include "app/shell/ui/transcode_screens.h"

#include "app/browse/movies/file_actions.h"
#include "app/catalog/media/codec_backfill.h"
#include "app/catalog/scan/ffmpeg_tools.h"
#include "app/catalog/ui/storage/storage_destination_dialogs.h"
#include "app/core/path_helpers.h"
#include "app/db/library_database.h"
#include "app/db/tables/transcode_profiles.h"
#include "app/home_media/library_provider.h"
#include "app/media/transcode/gpu_capability_service.h"
#include "app/media/transcode/queue/transcode_queue_service.h"
#include "app/media/transcode/queue_transcode_choices.h"
#include "app/media/transcode/shrink_convert_texts.h"
#include "app/media/transcode/shrink_estimate.h"
#include "app/media/transcode/track_surgery_candidates.h"
#include "app/media/transcode/transcode_analysis_controller.h"
#include "app/media/transcode/transcode_provider.h"
#include "app/media/ui/transcode/queue_with_checks.h"
#include "app/media/ui/transcode/quick_transcode_dialog.h"
#include "app/media/ui/transcode/shrink_convert_screen.h"
#include "app/platform/file_manager.h"
#include "app/shell/app_providers.h"
#include "app/shell/shell_context.h"
#include "app/shell/shell_page_provider.h"
#include "app/shell/ui/background_runner.h"
#include "app/shell/ui/first_screen_gate.h"
#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/notices.h"

#include <QDebug>
#include <QFileInfo>
#include <QPointer>
#include <QPromise>
#include <QtConcurrent/QtConcurrentRun>

namespace vlx {

namespace {

// The queue dialog's tiers and sources; a failed read lists none and is logged.
OriginalsDestinations originalsDestinationsOf(LibraryDatabase& database) {
    OriginalsDestinations destinations;
    const auto read = database.run([&destinations](DbSession& session) -> DbResult<void> {
        auto tiers = allStorageTiers(session);
        if (!tiers) return tl::make_unexpected(tiers.error());
        auto sources = allStorageSourceConfigs(session);
        if (!sources) return tl::make_unexpected(sources.error());
        destinations.tiers = std::move(*tiers);
        destinations.sources = std::move(*sources);
        return {};
    });
    if (!read) {
        qWarning().noquote()
            << QStringLiteral("ShrinkConvertScreen: tiers and sources not read — %1").arg(read.error().message);
        return {};
    }
    return destinations;
}

QueueOriginalsServices queueOriginalsServices(AppProviders& providers) {
    LibraryDatabase& database = providers.db().database();
    const BackgroundRunner runner = backgroundRunner(providers);
    StorageDestinationQuickAdd& quickAdd = providers.library().storageDestinations();
    return QueueOriginalsServices{
        .loadDestinations = [&database] { return originalsDestinationsOf(database); },
        .addStorageTier =
            [&quickAdd, runner](QWidget* context, std::function<void()> onAdded) {
                addStorageTierFromDialog(context, quickAdd, runner, std::move(onAdded));
            },
        .addRemoteSource =
            [&quickAdd, runner](QWidget* context, std::function<void()> onAdded) {
                addRemoteSourceFromDialog(context, quickAdd, runner, std::move(onAdded));
            },
        // The window's folder question, so a walkthrough can answer it.
        .pickFolder = [](QWidget* parent) -> std::optional<QString> {
            FirstScreenGate* gate = FirstScreenGate::of(parent);
            if (gate == nullptr) return std::nullopt;
            return gate->screens().folderQuestions.pickFolder(parent, QStringLiteral("Choose where originals go"));
        },
    };
}

std::optional<std::vector<TranscodeProfileRow>> customProfileRowsOf(LibraryDatabase& database) {
    const auto rows = database.run([](DbSession& session) { return allTranscodeProfiles(session); });
    if (!rows) return std::nullopt;
    std::vector<TranscodeProfileRow> custom;
    for (const TranscodeProfileRow& row : *rows) {
        if (!row.isBuiltIn) custom.push_back(row);
    }
    return custom;
}

std::vector<TranscodeProfile> customProfilesOf(LibraryDatabase& database) {
    std::vector<TranscodeProfile> profiles;
    for (const TranscodeProfileRow& row : customProfileRowsOf(database).value_or(std::vector<TranscodeProfileRow>{})) {
        profiles.push_back(profileFromRow(row));
    }
    return profiles;
}

void showQuickQueueOutcome(QWidget* view, const QuickTranscodeChoice& choice,
                           const Result<TranscodeJob, EnqueueError>& queued) {
    const std::optional<EnqueueError> refusal = queued ? std::nullopt : std::optional(queued.error());
    const QueueOutcomeNotice notice = quickQueueNotice(choice.displayName, choice.profile.name, refusal);
    switch (notice.tone) {
        case QueueNoticeTone::success:
            qInfo().noquote() << QStringLiteral("transcode_quick_action: queued %1 → %2")
                                     .arg(choice.displayName, choice.profile.name);
            showClosableNotice(view, notice.title, notice.text, NoticeSeverity::Success);
            return;
        case QueueNoticeTone::warning:
            qInfo().noquote() << QStringLiteral("transcode_quick_action: not queued: ") + notice.text;
            showClosableNotice(view, notice.title, notice.text, NoticeSeverity::Warning);
            return;
        case QueueNoticeTone::error: {
            qWarning().noquote() << QStringLiteral("transcode_quick_action: enqueue failed: ") + refusal->message;
            TextNoticeOptions options;
            options.next = notice.text;
            options.error = notice.errorDetail;
            showTextNotice(view, notice.title, options);
            return;
        }
    }
}

void queueQuickChoice(QWidget* view, TranscodeQueueService& queue, const QString& path,
                      const QuickTranscodeChoice& choice) {
    TranscodeEnqueueRequest request;
    request.inputPath = path;
    request.profile = choice.profile;
    request.outputMode = choice.outputMode;
    request.versionTag = choice.versionTag;
    queueTranscodeWithChecks(
        view, [&queue](const TranscodeEnqueueRequest& asked) { return queue.enqueue(asked); }, request,
        [view, choice](const Result<TranscodeJob, EnqueueError>& queued) {
            showQuickQueueOutcome(view, choice, queued);
        });
}

// The GPU report, the profiles it allows and the file's probe, read off the UI thread.
QFuture<QuickTranscodeFacts> quickTranscodeFactsOf(AppProviders& providers, const QString& path) {
    GpuCapabilityService& gpu = providers.transcode().gpuCapabilities();
    MediaProbe& probe = providers.library().scannerProbe();
    LibraryDatabase& database = providers.db().database();
    return resultOnRunner<QuickTranscodeFacts>(
        backgroundRunner(providers), [&gpu, &probe, &database, path](std::stop_token stop) {
            QuickTranscodeFacts facts;
            // At close the probe and the database go once the wait for background work ends.
            const std::optional<GpuCapabilityReport> report = gpu.gpuCapabilitiesUnlessStopped(stop);
            if (!report) return facts;
            facts.report = *report;
            OfferedProfiles offered = offerProfilesUsableHere(customProfilesOf(database), facts.report);
            facts.profiles = std::move(offered.profiles);
            facts.hidden = offered.hidden;
            if (const Result<MediaQualityReport> probed = probe.scoreFile(path, stop)) facts.quality = *probed;
            return facts;
        });
}

void openQuickTranscodeDialog(QWidget* view, AppProviders& providers, const QString& path) {
    QThreadPool& threads = providers.core().backgroundThreads();
    QuickTranscodeInputs inputs;
    inputs.path = path;
    inputs.facts = quickTranscodeFactsOf(providers, path);
    inputs.settings = &providers.core().settings();
    inputs.encodeTime = [&threads](const QString& file, const TranscodeProfile& profile,
                                   const GpuCapabilityReport& report) {
        return QtConcurrent::run(&threads, [file, profile, report] {
            return estimateEncodeTimeText(ProcessRunner(), FfmpegLocator().ffprobePath(), file, profile, report);
        });
    };
    inputs.onDiskCase = [&threads](const QString& file) {
        return QtConcurrent::run(&threads, [file] { return resolveOnDiskCase(file); });
    };
    // Shown without a nested event loop, so the page that asked may be rebuilt meanwhile.
    auto* dialog = new QuickTranscodeDialog(std::move(inputs), view);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::ApplicationModal);
    TranscodeQueueService& queue = providers.transcode().transcodeQueue();
    QObject::connect(dialog, &QDialog::accepted, view, [view, dialog, &queue, path] {
        if (dialog->choice()) queueQuickChoice(view, queue, path, *dialog->choice());
    });
    dialog->show();
}

TracksTabServices tracksTabServices(AppProviders& providers) {
    LibraryDatabase& database = providers.db().database();
    TranscodeQueueService& queue = providers.transcode().transcodeQueue();
    return {
        .loadCandidates =
            [&database] {
                return database.submit([](DbSession& session) { return loadTrackSurgeryCandidates(session); })
                    .then([](DbResult<std::vector<TrackSurgeryCandidate>> read)
                              -> Result<std::vector<TrackSurgeryCandidate>> {
                        if (!read) return tl::make_unexpected(read.error().message);
                        return std::move(*read);
                    });
            },
        .probeLibrary =
            [&providers] {
                auto promise = std::make_shared<QPromise<Result<int>>>();
                promise->start();
                CodecBackfill& backfill = providers.library().codecBackfill();
                providers.core().runInBackground([promise, &backfill](std::stop_token stop) {
                    promise->addResult(backfill.backfillCodecData(stop));
                    promise->finish();
                });
                return promise->future();
            },
        .canonicalPath =
            [](const QString& path) {
                const QString resolved = QFileInfo(path).canonicalFilePath();
                return resolved.isEmpty() ? path : resolved;
            },
        .enqueueTrackSurgery =
            [&queue](const QString& path, const QString& label, const TrackSurgeryPlan& plan,
                     const OriginalHandlingChoice& originals) {
                return queue.enqueueTrackSurgery(path, label, plan, originals);
            },
    };
}

}  // namespace

void followWorthConverting(AppProviders& providers, QWidget* page, std::function<void(QSet<QString>)> apply) {
    TranscodeAnalysisController& analysis = providers.transcode().analysis();
    // Progress is published several times a second: only a new set is handed on.
    auto last = std::make_shared<std::optional<QSet<QString>>>();
    const auto update = [&analysis, apply = std::move(apply), last] {
        QSet<QString> paths = worthConvertingPaths(analysis.state().candidates);
        if (*last == paths) return;
        *last = paths;
        qInfo().noquote() << QStringLiteral("Library views: %1 files could be smaller").arg(paths.size());
        apply(std::move(paths));
    };
    QObject::connect(&analysis, &TranscodeAnalysisController::stateChanged, page, update);
    update();
}

std::function<void(QWidget* view, const FileActionTarget& target)> quickTranscodeOpener(AppProviders& providers) {
    return [&providers](QWidget* view, const FileActionTarget& target) {
        openQuickTranscodeDialog(view, providers, target.path);
    };
}

std::function<void(QWidget* view, const FileActionTarget& target)> tracksTabOpener(ShellContext& shell) {
    return [&shell](QWidget* view, const FileActionTarget&) {
        QPointer<QWidget> caller(view);
        shell.providers().transcode().shrinkConvertTabIndex() = kShrinkConvertTracksTab;
        shell.pages().selectPageNamed(QStringLiteral("Shrink & Convert"));
        if (!caller) return;
        NoticeSpec hint;
        hint.title = QStringLiteral("Tracks");
        hint.severity = NoticeSeverity::Info;
        hint.closable = true;
        hint.content = toneLabel(QStringLiteral("Zuzad Odedore lists every audio and subtitle stream in the library. "
                                                "Find this file in the list to prune or reorder its streams."),
                                 12, TextTone::Primary, 400);
        NoticeHost::of(caller)->show(hint);
    };
}

QWidget* makeShrinkConvertPage(ShellContext& shell) {
    AppProviders& providers = shell.providers();
    TranscodeProvider& transcode = providers.transcode();
    LibraryDatabase& database = providers.db().database();
    TranscodeQueueService& queue = transcode.transcodeQueue();
    ShrinkConvertServices services{
        .analysis = &transcode.analysis(),
        .gpuReport = [&transcode] { return transcode.gpuCapabilities().getGpuCapabilities(); },
        .customProfileRows = [&database] { return customProfileRowsOf(database); },
        .deleteProfile = [&database](qint64 id) -> std::optional<QString> {
            const auto deleted = database.run([id](DbSession& session) { return deleteTranscodeProfile(session, id); });
            if (!deleted) return deleted.error().message;
            return std::nullopt;
        },
        .saveProfile = [&database](TranscodeProfileRow& row) -> std::optional<QString> {
            const auto saved = saveTranscodeProfile(database, row);
            if (!saved) return saved.error().message;
            return std::nullopt;
        },
        .runInBackground =
            [&providers](std::function<void(std::stop_token)> work) {
                providers.core().runInBackground(std::move(work));
            },
        .queueTranscode = [&queue](const TranscodeEnqueueRequest& request) { return queue.enqueue(request); },
        .queueOriginals = queueOriginalsServices(providers),
        .queuedJobs = [&queue] { return queue.snapshot(); },
        .queue = &queue,
        .settings = &providers.core().settings(),
        .previews = &transcode.sdrPreviews(),
        .hdr = &transcode.hdrSimulation(),
        .reveal = [](const QString& path) { return platform::revealInFileManager(path); },
        .selectedTab = &transcode.shrinkConvertTabIndex(),
        .firstShown = [&shell] { shell.showCoachTipFor(QStringLiteral("transcodeOpened")); },
        .tracks = tracksTabServices(providers),
    };
    return new ShrinkConvertScreen(std::move(services));
}

}  // namespace vlx
