#pragma once

#include "app/core/guarded_continuation.h"
#include "app/core/net/http_client.h"
#include "app/base/result.h"
#include "app/safety/updates/release_download.h"

#include <QObject>
#include <QTimer>
#include <QUrl>

#include <atomic>
#include <memory>
#include <optional>
#include <stop_token>

namespace vlx {
class SettingsStore;
}

namespace vlx::updates {

enum class UpdateStatus { unknown, checking, upToDate, downloading, readyToInstall, error };
enum class UpdateChannel { stable, beta };

QString updateChannelName(UpdateChannel channel);  // "stable", "beta"

// The one update state of the process. `packagePath` names the downloaded
// and verified package once the status is readyToInstall.
struct UpdateState {
    UpdateStatus status = UpdateStatus::unknown;
    std::optional<QString> version;
    std::optional<QString> error;
    QString packagePath;
};

struct UpdateServiceConfig {
    QUrl stableFeed;
    QUrl betaFeed;
    QString feedOverride;  // VLX_APPCAST_URL when set and not empty
    QString publicKey;     // base64 Ed25519 SubjectPublicKeyInfo
    TlsTrust trust;
    QString cacheFolder;  // the private download folder is made inside
    QString runningVersion;
    SettingsStore* settings = nullptr;
    // Whether online mode is on now; a service left without it stays offline.
    std::function<bool()> onlineModeOn;
    BackgroundRunner runner;
    std::chrono::milliseconds watchdog{40'000};
    qint64 maxPackageBytes = 512LL * 1024 * 1024;
    // Fires when the program closes: a check under way is abandoned.
    std::stop_token stop;
};

inline constexpr auto kUpdateChannelKey = "update_channel";
inline constexpr auto kSkippedVersionKey = "update_skipped_version";

// Application updates on Linux: reads the channel's appcast over https,
// takes the highest newer Linux item that carries an Ed25519 signature,
// downloads it into a private folder (0700, under the cache) and verifies the
// signature over the bytes written there before it reports readyToInstall.
// Nothing is installed or started: the verified package is the user's to
// apply (see the area's README). Without a usable release key updates stay
// off. Lives on the UI thread; the network work runs on the runner.
class UpdateService : public QObject {
    Q_OBJECT
public:
    explicit UpdateService(UpdateServiceConfig config, QObject* parent = nullptr);
    ~UpdateService() override;

    const UpdateState& state() const { return state_; }
    bool enabled() const { return enabled_; }

    // Starts a check; false when none could start (no release key, or online
    // mode is off).
    bool requestUpdateCheck(bool userInitiated = false);
    // Stores the channel; false when the settings could not be written.
    bool setUpdateChannel(UpdateChannel channel);
    UpdateChannel readUpdateChannel() const;
    // Points at the channel's feed; beta checks at once.
    void switchUpdateChannel(UpdateChannel channel);
    QUrl feedUrl() const;
    // The stored channel's own feed, whatever VLX_APPCAST_URL says.
    QUrl channelFeedUrl() const;
    // Where packages come from and the key they must carry, for other
    // downloads of release packages (the previous version).
    ReleaseSource releaseSource() const;
    const TlsTrust& hostTrust() const { return config_.trust; }

    QString runningVersion() const { return config_.runningVersion; }
    // Skips the version on offer: it is not offered again until the user
    // checks by hand, and its downloaded package is removed.
    void skipOfferedVersion();
    // Asked for by the ready notice's "Restart now": logged only, since the
    // verified package is installed by the user (see the area's README).
    void installUpdate();

    std::optional<QString> readSkippedVersion() const;
    void writeSkippedVersion(const QString& version);
    void clearSkippedVersion();

Q_SIGNALS:
    void stateChanged(const vlx::updates::UpdateState& state);

private:
    struct CheckOutcome;
    void setState(UpdateState state);
    void finishCheck(const CheckOutcome& outcome);

    UpdateServiceConfig config_;
    UpdateState state_;
    bool enabled_ = false;
    QUrl feed_;
    QTimer watchdog_;
    QTimer daily_;
    std::shared_ptr<std::atomic_bool> cancel_ = std::make_shared<std::atomic_bool>(false);
    std::stop_callback<std::function<void()>> onStop_;
    int checkSerial_ = 0;
};

}  // namespace vlx::updates
