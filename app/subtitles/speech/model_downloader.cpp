/*
 * Runs downloads on detached threads, at most one per profile id. download() turns away what may
 * not start, registers the rest in active_ and launches a worker, whose events and result are
 * posted back to this object. finish() then removes the entry, emits the closing event and answers
 * the waiting callbacks. active_ has no lock, so callers and posted answers must share one thread.
 */
#include "app/subtitles/speech/model_downloader.h"

#include "app/subtitles/speech/model_download_job.h"
#include "app/subtitles/speech/model_terms.h"

#include "app/core/guarded_continuation.h"

#include <atomic>
#include <thread>
#include <vector>

#include <pthread.h>

namespace vlx {

// Shared by the map and the worker. The flag is atomic because both threads use it; the callbacks
// are touched by the downloader's methods, not by the job.
struct ModelDownloader::Active {
    std::atomic_bool cancelled{false};
    std::vector<std::function<void(const ModelDownloadResult&)>> whenDone;
};

ModelDownloader::ModelDownloader(ModelDownloadEnvironment environment, QObject* parent)
    : QObject(parent), environment_(std::move(environment)) {}

// Callbacks of downloads still running are not called after this, since finish() can no longer be
// reached.
ModelDownloader::~ModelDownloader() {
    // The workers own what they use and answer through a guarded pointer, so
    // they may finish after the downloader is gone.
    for (auto& [id, active] : active_) active->cancelled = true;
}

void ModelDownloader::download(const ModelProfile& profile, std::function<void(const ModelDownloadResult&)> whenDone) {
    // A refusal calls whenDone before download() returns and emits no event.
    const auto refuse = [&](ModelDownloadErrorKind kind, const QString& text) {
        if (whenDone) whenDone(tl::unexpected(ModelDownloadError{kind, text, 0}));
    };
    if (isDownloading(profile.profileId)) {
        refuse(ModelDownloadErrorKind::busy, QStringLiteral("Download already running for %1").arg(profile.profileId));
        return;
    }
    // Terms nobody can check count as not accepted.
    const bool accepted =
        environment_.termsAccepted ? environment_.termsAccepted(profile) : !requiresTermsAcceptance(profile);
    if (!accepted) {
        const QString terms = termsName(profile);
        refuse(ModelDownloadErrorKind::termsNotAccepted,
               QStringLiteral("%1 needs the %2 accepted first. Open Settings → AI Models and download it there.")
                   .arg(profile.displayName, terms));
        return;
    }
    if (!profile.isReadyToShip()) {
        refuse(ModelDownloadErrorKind::notReady,
               QStringLiteral("Profile %1 is not ready to ship — missing pinned URL or sha256").arg(profile.profileId));
        return;
    }
    auto active = std::make_shared<Active>();
    if (whenDone) active->whenDone.push_back(std::move(whenDone));
    // Registered before the thread starts, so finish() finds it. It stays until then, so a
    // cancelled profile remains busy until its worker has ended.
    active_[profile.profileId] = active;

    // Answers come back through a guarded post, so a worker that outlives the
    // downloader posts into nothing.
    const GuardedPost post(this);
    auto report = [post, this](const ModelDownloadEvent& step) { post([this, step] { Q_EMIT event(step); }); };
    // The lambda owns copies of the environment and the shared entry, which the job uses by
    // reference.
    std::thread([post, profile, environment = environment_, active, report, this]() {
        // Linux allows 15 characters for a thread name; this one has 14.
        pthread_setname_np(pthread_self(), "model-download");
        ModelDownloadJob job(profile, environment, report, active->cancelled);
        const ModelDownloadResult result = job.run();
        post([this, profile, result, total = job.total()] { finish(profile, result, total); });
    }).detach();
}

void ModelDownloader::finish(const ModelProfile& profile, const ModelDownloadResult& result, qint64 total) {
    const QString& profileId = profile.profileId;
    const auto found = active_.find(profileId);
    if (found == active_.end()) return;
    const std::shared_ptr<Active> active = found->second;
    // Removed before anyone is told, so a listener may start the same profile again at once. The
    // local pointer keeps the callbacks alive.
    active_.erase(found);
    if (result) {
        Q_EMIT event(ModelDownloadEvent{profileId, ModelDownloadStatus::done, total, total, {}});
        if (environment_.completed) environment_.completed(profile);
    } else if (result.error().kind == ModelDownloadErrorKind::checksum) {
        // Views get this fixed wording, while the callbacks below receive the original error with
        // both digests.
        Q_EMIT event(ModelDownloadEvent{profileId, ModelDownloadStatus::errored, 0, 0,
                                        QStringLiteral("sha256 mismatch — file deleted, please retry")});
    } else if (result.error().kind != ModelDownloadErrorKind::cancelled) {
        Q_EMIT event(ModelDownloadEvent{profileId, ModelDownloadStatus::errored, 0, 0, result.error().text});
    }
    for (const auto& told : active->whenDone) told(result);
}

// False means nothing is running and the callback was dropped, so the caller must start the
// download itself.
bool ModelDownloader::joinDownload(const QString& profileId, std::function<void(const ModelDownloadResult&)> whenDone) {
    const auto found = active_.find(profileId);
    if (found == active_.end()) return false;
    if (whenDone) found->second->whenDone.push_back(std::move(whenDone));
    return true;
}

// Only raises the flag; the entry and its callbacks wait for the worker, which finish() answers
// later.
void ModelDownloader::cancel(const QString& profileId) {
    const auto found = active_.find(profileId);
    if (found == active_.end()) return;
    found->second->cancelled = true;
    Q_EMIT event(ModelDownloadEvent{profileId, ModelDownloadStatus::cancelled, 0, 0, {}});
}

bool ModelDownloader::isDownloading(const QString& profileId) const {
    return active_.count(profileId) > 0;
}

}  // namespace vlx
