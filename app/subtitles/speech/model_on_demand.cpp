/*
 * Tells whether subtitle generation could run now, and gets a speech model's file for a job,
 * downloading it when it is not there. Both functions look the file up through installedPath and
 * accept it only when it is a regular file on disk. ensureModelFile settles what it can on the
 * calling thread and then returns a future that is already finished. Only a real download moves to
 * the downloader's thread, where listening, joining and starting happen one after the other.
 */
#include "app/subtitles/speech/model_on_demand.h"

#include "app/catalog/scan/ffmpeg_tools.h"
#include "app/core/guarded_continuation.h"
#include "app/core/online_mode.h"
#include "app/core/settings_store.h"
#include "app/subtitles/speech/model_downloader.h"

#include <QFileInfo>
#include <QPromise>

namespace vlx {

GenerationReadiness readGenerationReadiness(const ModelStore& store, const CuratedModels& catalogue,
                                            const SettingsStore& settings, const FfmpegLocator& tools) {
    GenerationReadiness readiness;
    readiness.toolsReady = tools.ffprobePath().has_value() && tools.ffmpegPath().has_value();
    readiness.online = readUseOnlineMode(settings);
    const std::vector<ModelProfile> profiles = catalogue.profilesForRole(ModelRole::asr);
    // front() below needs at least one profile. Without any, modelInstalled stays false while the
    // tools and online answers already read are kept.
    if (profiles.empty()) return readiness;
    const QString chosen = settings.getString(QStringLiteral("asr_default_model")).value_or(QString());
    // A saved id that matches no profile, or no saved id, leaves the first one chosen. The pointer
    // refers into `profiles`, so that vector must not change while it is in use.
    const ModelProfile* profile = &profiles.front();
    for (const ModelProfile& candidate : profiles) {
        if (candidate.profileId == chosen) profile = &candidate;
    }
    const Result<QString> path = installedPath(store, *profile);
    readiness.modelInstalled = path && QFileInfo(*path).isFile();
    return readiness;
}

QFuture<Result<QString>> ensureModelFile(ModelDownloader* downloader, const ModelStore& store,
                                         const ModelProfile& profile, bool online, ModelDownloadProgress progress) {
    // QPromise can only be moved, while the callbacks below are stored as std::function, which
    // needs copyable captures; hence the shared pointer.
    auto promise = std::make_shared<QPromise<Result<QString>>>();
    promise->start();
    QFuture<Result<QString>> future = promise->future();
    const auto answer = [promise](Result<QString> result) {
        promise->addResult(std::move(result));
        promise->finish();
    };
    const Result<QString> path = installedPath(store, profile);
    // A failed lookup is passed on as its own error and starts no download. Only a known path with
    // no file on it goes further.
    if (!path || QFileInfo(*path).isFile()) {
        answer(path);
        return future;
    }
    // Asked before online mode, so a profile without a source is not answered with advice to go
    // online, which would not help.
    if (!profile.isReadyToShip()) {
        answer(tl::unexpected(QStringLiteral("%1 has no download source configured yet. Set one up in Settings → AI "
                                             "Models, then start generation.")
                                  .arg(profile.displayName)));
        return future;
    }
    if (!online) {
        answer(tl::unexpected(QStringLiteral("%1 needs to download first, which requires online mode. Enable Online "
                                             "Mode (or download it from Settings → AI Models) and try again.")
                                  .arg(profile.displayName)));
        return future;
    }
    if (downloader == nullptr) {
        answer(tl::unexpected(QStringLiteral("%1 cannot be downloaded now.").arg(profile.displayName)));
        return future;
    }
    // A promise dropped unanswered (the downloader went first) ends the
    // future without a result.
    callOnThreadOf(downloader, [downloader, profile, answer, progress = std::move(progress)] {
        // The reports of whoever started the download, until it ends.
        auto listening = std::make_shared<QMetaObject::Connection>();
        // Connected before the download is joined or started, so events sent from within
        // download() are heard too. With the downloader as context object the connection ends with
        // it.
        if (progress) {
            *listening = QObject::connect(downloader, &ModelDownloader::event, downloader,
                                          [id = profile.profileId, progress](const ModelDownloadEvent& step) {
                                              // The signal carries the steps of all profiles,
                                              // which may download side by side, so those of other
                                              // profiles are dropped here.
                                              if (step.profileId == id && isRunningDownloadStatus(step.status))
                                                  progress(step.received, step.total);
                                          });
        }
        // Holds the connection through the shared pointer, since it is made apart from this
        // lambda. Without `progress` the connection is a default one, and disconnecting that does
        // nothing.
        const auto arrived = [answer, listening](const ModelDownloadResult& result) {
            QObject::disconnect(*listening);
            answer(result ? Result<QString>(*result) : Result<QString>(tl::unexpected(result.error().text)));
        };
        // Another file of the batch (or the AI Models page) may be fetching it already.
        if (!downloader->joinDownload(profile.profileId, arrived)) downloader->download(profile, arrived);
    });
    return future;
}

}  // namespace vlx
