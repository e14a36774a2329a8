/*
 * Tracks the phase of each speech model download by profile id and announces every change. News
 * arrives by two paths, the downloader's event signal and the callback given to download(), and
 * both end in set(). started_ holds the ids whose callback is still awaited, which settles which
 * path reports a failure.
 */
#include "app/subtitles/speech/add_model_downloads.h"

#include "app/subtitles/speech/model_downloader.h"

namespace vlx {

AddModelDownloads::AddModelDownloads(ModelDownloader& downloader, std::function<void()> installedChanged,
                                     QObject* parent)
    : QObject(parent), downloader_(&downloader), installedChanged_(std::move(installedChanged)) {
    connect(&downloader, &ModelDownloader::event, this, &AddModelDownloads::onEvent);
}

std::optional<AddModelPhase> AddModelDownloads::phaseOf(const QString& profileId) const {
    const auto found = state_->find(profileId);
    if (found == state_->end()) return std::nullopt;
    return found->second.phase;
}

void AddModelDownloads::set(const QString& profileId, AddModelStatus status) {
    // The map is copied, changed and swapped in, never edited in place, so a holder of the earlier
    // pointer keeps an unchanged snapshot. The signal comes after the swap, so listeners that read
    // the state see the new one.
    auto next = std::make_shared<AddModelState>(*state_);
    (*next)[profileId] = std::move(status);
    state_ = std::move(next);
    Q_EMIT stateChanged();
}

void AddModelDownloads::start(const ModelProfile& profile) {
    if (!downloader_) return;
    const QString id = profile.profileId;
    // Refused before started_ is touched, so the record of the running download stays as it was.
    if (downloader_->isDownloading(id)) {
        set(id, AddModelStatus{
                    AddModelPhase::failed, std::nullopt,
                    downloadFailureOf(ModelDownloadError{
                        ModelDownloadErrorKind::busy, QStringLiteral("Download already running for %1").arg(id), 0})});
        return;
    }
    // Must come before download(), so that an error event sent during that call already finds the
    // id here and is left to the callback.
    started_.insert(id);
    set(id, AddModelStatus{AddModelPhase::downloading, std::nullopt, std::nullopt});
    downloader_->download(profile, [self = QPointer<AddModelDownloads>(this), id](const ModelDownloadResult& result) {
        // The callback can run after this object is gone; the QPointer is then null.
        if (!self) return;
        if (result) {
            self->set(id, AddModelStatus{AddModelPhase::done, std::nullopt, std::nullopt});
        } else if (self->phaseOf(id) != AddModelPhase::cancelled) {
            self->set(id, AddModelStatus{AddModelPhase::failed, std::nullopt, downloadFailureOf(result.error())});
        }
        // Erased only after the phase is set, so an error event arriving until then is still
        // ignored.
        self->started_.erase(id);
        if (self->installedChanged_) self->installedChanged_();
    });
}

void AddModelDownloads::cancel(const QString& profileId) {
    // The phase becomes cancelled without waiting for the downloader's answer, and a failure
    // reported afterwards does not replace it.
    if (downloader_) downloader_->cancel(profileId);
    set(profileId, AddModelStatus{AddModelPhase::cancelled, std::nullopt, std::nullopt});
}

void AddModelDownloads::onEvent(const ModelDownloadEvent& event) {
    const QString& id = event.profileId;
    switch (event.status) {
        case ModelDownloadStatus::starting:
        case ModelDownloadStatus::downloading:
        case ModelDownloadStatus::verifying:
            set(id, AddModelStatus{AddModelPhase::downloading, event, std::nullopt});
            return;
        case ModelDownloadStatus::done:
            set(id, AddModelStatus{AddModelPhase::done, std::nullopt, std::nullopt});
            if (installedChanged_) installedChanged_();
            return;
        case ModelDownloadStatus::cancelled:
            set(id, AddModelStatus{AddModelPhase::cancelled, std::nullopt, std::nullopt});
            return;
        case ModelDownloadStatus::errored:
            // The waiting start sets its own failure; a late failure never
            // hides a cancellation.
            if (phaseOf(id) == AddModelPhase::cancelled || started_.count(id) > 0) return;
            set(id, AddModelStatus{AddModelPhase::failed, std::nullopt,
                                   downloadFailureOfText(event.error.isEmpty() ? QStringLiteral("The download stopped.")
                                                                               : event.error)});
            return;
    }
}

}  // namespace vlx
