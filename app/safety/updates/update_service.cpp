/*
 * Runs application update checks and publishes their progress as one state. A check starts on the
 * UI thread, then reads the feed, picks an item and downloads its package on the runner; results
 * come back through posted callbacks that end in setState. A serial number ties each posted result
 * to its check, so that only the newest check may change the state. A cancel flag shared with the
 * worker is raised when the program stops or the service is destroyed. Without a usable key the
 * constructor leaves the service off.
 */
#include "app/safety/updates/update_service.h"

#include "app/core/error_wording.h"
#include "app/core/log.h"
#include "app/core/online_mode.h"
#include "app/core/settings_store.h"
#include "app/platform/system_error_text.h"
#include "app/safety/tools/tool_manifest.h"
#include "app/safety/updates/appcast.h"
#include "app/safety/updates/release_download.h"
#include "app/safety/updates/release_signature.h"
#include "app/safety/updates/version_order.h"

#include <QDebug>
#include <QDir>
#include <QFile>

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vlx::updates {

// What the worker hands to finishCheck. An empty version does not clear the one in the state;
// finishCheck then keeps the earlier one.
struct UpdateService::CheckOutcome {
    UpdateStatus status = UpdateStatus::error;
    std::optional<QString> version;
    std::optional<QString> error;
    QString packagePath;
};

namespace {

constexpr qint64 kFeedLimit = 1024 * 1024;
constexpr auto kLog = "UpdateService: ";

QString sentence(const QString& text) {
    return QString::fromLatin1(kLog) + text;
}

}  // namespace

QString updateChannelName(UpdateChannel channel) {
    return channel == UpdateChannel::beta ? QStringLiteral("beta") : QStringLiteral("stable");
}

// The stop callback captures the shared flag and not the service, since it runs on whichever
// thread requests the stop, or at once in this constructor if the stop was already requested.
// cancel_ is declared before onStop_, so the flag exists by then.
UpdateService::UpdateService(UpdateServiceConfig config, QObject* parent)
    : QObject(parent),
      config_(std::move(config)),
      onStop_(config_.stop, std::function<void()>([cancel = cancel_] { cancel->store(true); })) {
    watchdog_.setSingleShot(true);
    daily_.setInterval(std::chrono::hours(24));
    // A key that does not decode ends the construction here: enabled_ stays false, no feed is set
    // and neither timer is connected, so requestUpdateCheck refuses from then on.
    const auto key = decodeUpdatePublicKey(config_.publicKey);
    if (!key) {
        qWarning().noquote() << sentence(u"the release key is not usable (" + key.error() +
                                         u") — application updates stay off");
        return;
    }
    enabled_ = true;
    // The override wins over the stored channel, and switchUpdateChannel respects it later too.
    if (!config_.feedOverride.isEmpty()) {
        feed_ = QUrl(config_.feedOverride);
        qInfo().noquote() << sentence(u"FEED OVERRIDE via VLX_APPCAST_URL → " + log::addressForLog(feed_));
    } else {
        feed_ = readUpdateChannel() == UpdateChannel::beta ? config_.betaFeed : config_.stableFeed;
    }
    connect(&watchdog_, &QTimer::timeout, this, [this] {
        // Only the feed is bounded by it: a download has its own limits and may take longer.
        // A feed that answers after it still counts: the check goes on from there.
        if (state_.status != UpdateStatus::checking) return;
        // Integer division turns the configured milliseconds into whole seconds: the default 40000
        // is logged as 40.
        qWarning().noquote() << sentence(
            QStringLiteral("check watchdog fired — no answer within %1s").arg(config_.watchdog.count() / 1000));
        // Neither the cancel flag nor checkSerial_ is touched, which is why a late answer still
        // passes the serial test. The version already known stays in the state.
        setState({UpdateStatus::error,
                  state_.version,
                  QStringLiteral("The update check didn't finish in time. The update server may be slow or "
                                 "unreachable — try again, or switch back to the Release channel."),
                  {}});
    });
    connect(&daily_, &QTimer::timeout, this, [this] { requestUpdateCheck(false); });
    // The timer first fires after a full interval, so constructing the service starts no check by
    // itself.
    daily_.start();
}

// The worker holds its own shared pointer to the flag, so it can go on reading it after the
// service is gone.
UpdateService::~UpdateService() {
    cancel_->store(true);
}

// The member is replaced before the signal goes out, so a slot that calls state() sees the new
// value. The signal is sent even when nothing differs.
void UpdateService::setState(UpdateState state) {
    state_ = std::move(state);
    Q_EMIT stateChanged(state_);
}

QUrl UpdateService::feedUrl() const {
    return feed_;
}

// Reads the setting at each call, while feed_ changes only in the constructor and in
// switchUpdateChannel.
QUrl UpdateService::channelFeedUrl() const {
    return readUpdateChannel() == UpdateChannel::beta ? config_.betaFeed : config_.stableFeed;
}

ReleaseSource UpdateService::releaseSource() const {
    return {config_.trust, config_.publicKey, config_.cacheFolder, config_.maxPackageBytes, QString::fromLatin1(kLog)};
}

// Only the exact text "beta" selects beta; a missing setting, any other text or a service without
// settings gives stable.
UpdateChannel UpdateService::readUpdateChannel() const {
    if (!config_.settings) return UpdateChannel::stable;
    return config_.settings->getString(QLatin1String(kUpdateChannelKey)) == u"beta" ? UpdateChannel::beta
                                                                                    : UpdateChannel::stable;
}

// Only stores the choice. feed_ keeps pointing at the old channel until switchUpdateChannel is
// called.
bool UpdateService::setUpdateChannel(UpdateChannel channel) {
    return config_.settings &&
           config_.settings->setString(QLatin1String(kUpdateChannelKey), updateChannelName(channel));
}

// Changes the feed for this run only; setUpdateChannel is what makes the choice last. A check
// already running keeps the address it copied at its start.
void UpdateService::switchUpdateChannel(UpdateChannel channel) {
    if (!enabled_) return;
    if (!config_.feedOverride.isEmpty()) {
        qInfo().noquote() << sentence(QStringLiteral("channel change ignored — VLX_APPCAST_URL override active"));
        return;
    }
    feed_ = channel == UpdateChannel::beta ? config_.betaFeed : config_.stableFeed;
    qInfo().noquote() << sentence(u"channel → " + updateChannelName(channel));
    // Counts as a check by hand, so it also clears the skipped version and reports it when online
    // mode is off.
    if (channel == UpdateChannel::beta) requestUpdateCheck(true);
}

// A missing and a blank setting both read as no skipped version.
std::optional<QString> UpdateService::readSkippedVersion() const {
    if (!config_.settings) return std::nullopt;
    const QString value = config_.settings->getString(QLatin1String(kSkippedVersionKey)).value_or(QString()).trimmed();
    return value.isEmpty() ? std::nullopt : std::optional<QString>(value);
}

// Blank text is ignored, so this cannot be used to erase the stored version; clearSkippedVersion
// does that.
void UpdateService::writeSkippedVersion(const QString& version) {
    if (config_.settings && !version.trimmed().isEmpty()) {
        config_.settings->setString(QLatin1String(kSkippedVersionKey), version.trimmed());
    }
}

// Does nothing without a version in the state. setState has to come last, because it replaces the
// state_ whose version and package path the steps before it read.
void UpdateService::skipOfferedVersion() {
    if (!state_.version) return;
    writeSkippedVersion(*state_.version);
    if (!state_.packagePath.isEmpty()) QFile::remove(state_.packagePath);
    qInfo().noquote() << sentence(u"version " + *state_.version + u" skipped");
    setState({UpdateStatus::upToDate, std::nullopt, std::nullopt, {}});
}

void UpdateService::installUpdate() {
    qInfo().noquote() << sentence(QStringLiteral("installUpdate requested (manual restart required)"));
}

void UpdateService::clearSkippedVersion() {
    if (config_.settings) config_.settings->remove(QLatin1String(kSkippedVersionKey));
}

// The refusals come before the serial is raised, so a refused request does not make the results of
// a running check stale.
bool UpdateService::requestUpdateCheck(bool userInitiated) {
    if (!enabled_) {
        qInfo().noquote() << sentence(QStringLiteral("updates are off — no release key in this build"));
        return false;
    }
    if (!onlineModeAllows(config_.onlineModeOn)) {
        qInfo().noquote() << sentence(QStringLiteral("online mode is off — no update check"));
        // The daily check stays silent when offline; only a user who asked gets an error in the
        // state.
        if (userInitiated) {
            setState({UpdateStatus::error,
                      state_.version,
                      QStringLiteral("Online mode is off, so Velmora did not look for updates."),
                      {}});
        }
        return false;
    }
    // Must run before readSkippedVersion below: a check by hand then finds no skipped version and
    // can offer it again.
    if (userInitiated) clearSkippedVersion();
    setState({UpdateStatus::checking, state_.version, std::nullopt, {}});
    // Starting a running timer restarts it, so a new check gets the full period.
    watchdog_.start(config_.watchdog);
    qInfo().noquote() << sentence(QStringLiteral("checking %1 (userInitiated=%2)")
                                      .arg(log::addressForLog(feed_), userInitiated ? u"true" : u"false"));
    // Makes earlier checks stale: if check 4 is still running, this one becomes 5 and whatever 4
    // posts is dropped. The work of 4 is not cancelled, only its results are ignored.
    const int serial = ++checkSerial_;
    const GuardedPost post(this);
    // The worker gets copies made on the UI thread, so it reads no members from its own thread. It
    // uses `this` only to hand it to the posted callbacks, which compare checkSerial_ and change
    // the state.
    const UpdateServiceConfig config = config_;
    const QUrl feed = feed_;
    const QString skipped = readSkippedVersion().value_or(QString());
    const auto cancel = cancel_;
    const ReleaseSource source = releaseSource();
    config_.runner([=, this](std::stop_token) {
        const HttpClient client;
        const auto report = [&](CheckOutcome outcome) {
            post([this, serial, outcome] {
                if (serial == checkSerial_) finishCheck(outcome);
            });
        };
        const auto body = fetchReleaseBytes(client, feed, config.trust, kFeedLimit, std::chrono::seconds(20),
                                            cancel.get(), QString::fromLatin1(kLog));
        if (!body) {
            return report({UpdateStatus::error,
                           std::nullopt,
                           withErrorDetail(QStringLiteral("Could not read the update feed."), body.error()),
                           {}});
        }
        const auto entries = parseAppcastEntries(*body);
        if (!entries)
            return report({UpdateStatus::error, std::nullopt, QStringLiteral("The update feed is not readable."), {}});
        // The running version goes in without its suffix, so a running 1.4.0-beta.2 is weighed as
        // 1.4.0.
        const auto update = pickUpdate(*entries, comparisonVersion(config.runningVersion), skipped);
        if (!update) return report({UpdateStatus::upToDate, std::nullopt, std::nullopt, {}});
        // Posted before the download begins. Leaving the checking status also disarms the watchdog
        // in effect, since its handler ignores any other status.
        post([this, serial, version = update->version] {
            if (serial == checkSerial_) setState({UpdateStatus::downloading, version, std::nullopt, {}});
        });
        const auto path = downloadVerifiedPackage(
            client, source, {QUrl(update->url), update->version, update->edSignature, update->length}, cancel.get());
        // Passes the version along, so the error state names the update that could not be fetched.
        if (!path) return report({UpdateStatus::error, update->version, path.error().sentence, {}});
        report({UpdateStatus::readyToInstall, update->version, std::nullopt, *path});
    });
    // True says only that the work was handed to the runner; the outcome arrives through
    // stateChanged.
    return true;
}

// Reached only for the newest check, so the watchdog stopped here is that check's own and not one
// started by a later request.
void UpdateService::finishCheck(const CheckOutcome& outcome) {
    watchdog_.stop();
    if (outcome.error) qWarning().noquote() << sentence(u"error — " + *outcome.error);
    if (outcome.status == UpdateStatus::readyToInstall) {
        qInfo().noquote() << sentence(u"version " + outcome.version.value_or(QString()) +
                                      u" downloaded and verified, ready to install");
    }
    if (outcome.status == UpdateStatus::upToDate) qInfo().noquote() << sentence(QStringLiteral("up to date"));
    // An outcome without a version, such as an unreadable feed, keeps the version the state
    // already had.
    setState({outcome.status, outcome.version ? outcome.version : state_.version, outcome.error, outcome.packagePath});
}

}  // namespace vlx::updates
