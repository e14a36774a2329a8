#pragma once

#include "app/subtitles/speech/model_download_failure.h"
#include "app/subtitles/speech/model_download_types.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>

namespace vlx {

class ModelDownloader;

enum class AddModelPhase { downloading, done, cancelled, failed };

// Where one profile's download stands, as the add-a-model views show it.
struct AddModelStatus {
    AddModelPhase phase = AddModelPhase::downloading;
    std::optional<ModelDownloadEvent> latest;     // downloading: the last event, none before the first
    std::optional<ModelDownloadFailure> failure;  // failed only
};
using AddModelState = std::map<QString, AddModelStatus>;

// The downloads started from the add-a-model views and every event of the
// downloader, kept per profile for as long as the application runs. The state
// is replaced whole on every change, so a watcher never sees half of one.
// Lives on the downloader's thread.
class AddModelDownloads : public QObject {
    Q_OBJECT
public:
    // `installedChanged` is told whenever a download ended, so the installed
    // sets and the generation readiness are read again.
    AddModelDownloads(ModelDownloader& downloader, std::function<void()> installedChanged, QObject* parent = nullptr);

    std::shared_ptr<const AddModelState> state() const { return state_; }
    // Starts the profile's download; a profile already downloading (here or
    // elsewhere) fails with kind busy and the first download goes on.
    void start(const ModelProfile& profile);
    // Stops the download, keeping what arrived; the phase is cancelled, and a
    // failure arriving afterwards leaves it so.
    void cancel(const QString& profileId);

Q_SIGNALS:
    void stateChanged();

private:
    void onEvent(const ModelDownloadEvent& event);
    void set(const QString& profileId, AddModelStatus status);
    std::optional<AddModelPhase> phaseOf(const QString& profileId) const;

    QPointer<ModelDownloader> downloader_;
    std::function<void()> installedChanged_;
    std::shared_ptr<const AddModelState> state_ = std::make_shared<const AddModelState>();
    std::set<QString> started_;  // started here and not ended yet
};

}  // namespace vlx
