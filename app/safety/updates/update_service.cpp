#include "app/safety/updates/update_service.h"

#include "app/core/log.h"
#include "app/core/settings_store.h"
#include "app/platform/system_error_text.h"
#include "app/safety/updates/appcast.h"
#include "app/safety/updates/release_signature.h"
#include "app/safety/updates/version_order.h"
#include "app/safety/tools/tool_manifest.h"

#include <QDebug>
#include <QDir>
#include <QFile>

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vlx::updates {

struct UpdateService::CheckOutcome {
    UpdateStatus status = UpdateStatus::error;
    std::optional<QString> version;
    std::optional<QString> error;
    QString packagePath;
};

namespace {

constexpr qint64 kFeedLimit = 1024 * 1024;
constexpr auto kLog = "UpdateService: ";

QString sentence(const QString& text) { return QString::fromLatin1(kLog) + text; }

Result<QByteArray> fetchHttps(const HttpClient& client, const QUrl& url, const TlsTrust& trust, qint64 limit,
                              std::chrono::milliseconds receive, const std::atomic_bool* cancel) {
    if (url.scheme() != u"https") return tl::make_unexpected(QStringLiteral("only https addresses are used"));
    HttpRequest request;
    request.url = url;
    request.trust = trust;
    request.maxResponseBytes = limit;
    request.limits.receive = receive;
    request.maxRedirects = 3;
    request.cancel = cancel;
    const HttpResponse response = client.send(request);
    if (!response.succeeded()) return tl::make_unexpected(response.errorText);
    if (response.status != 200) return tl::make_unexpected(QStringLiteral("the server answered HTTP %1").arg(response.status));
    return response.body;
}

// Writes the package as a new file of the private folder, never through a
// link or over a file that is already there, and reads back what landed.
Result<QByteArray> writePrivately(const QString& path, const QByteArray& data) {
    const QByteArray native = QFile::encodeName(path);
    ::unlink(native.constData());
    const int fd = ::open(native.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return tl::make_unexpected(systemErrorText(errno));
    qsizetype written = 0;
    while (written < data.size()) {
        const ssize_t n = ::write(fd, data.constData() + written, static_cast<size_t>(data.size() - written));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            const int error = errno;
            ::close(fd);
            return tl::make_unexpected(systemErrorText(error));
        }
        written += n;
    }
    ::fsync(fd);
    ::close(fd);
    const int in = ::open(native.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (in < 0) return tl::make_unexpected(systemErrorText(errno));
    QFile file;
    if (!file.open(in, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(in);
        return tl::make_unexpected(file.errorString());
    }
    return file.readAll();
}

}  // namespace

QString updateChannelName(UpdateChannel channel) {
    return channel == UpdateChannel::beta ? QStringLiteral("beta") : QStringLiteral("stable");
}

Result<QString> privateDownloadFolder(const QString& cacheFolder) {
    const QString folder = QDir(cacheFolder).filePath(QStringLiteral("updates"));
    QDir().mkpath(cacheFolder);
    const QByteArray native = QFile::encodeName(folder);
    if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST) return tl::make_unexpected(systemErrorText(errno));
    struct stat status {};
    if (::lstat(native.constData(), &status) != 0) return tl::make_unexpected(systemErrorText(errno));
    if (!S_ISDIR(status.st_mode) || status.st_uid != ::getuid()) {
        return tl::make_unexpected(QStringLiteral("%1 is not a folder of this user").arg(folder));
    }
    if ((status.st_mode & 077) != 0 && ::chmod(native.constData(), 0700) != 0) {
        return tl::make_unexpected(systemErrorText(errno));
    }
    return folder;
}

UpdateService::UpdateService(UpdateServiceConfig config, QObject* parent)
    : QObject(parent),
      config_(std::move(config)),
      onStop_(config_.stop, std::function<void()>([cancel = cancel_] { cancel->store(true); })) {
    watchdog_.setSingleShot(true);
    daily_.setInterval(std::chrono::hours(24));
    const auto key = decodeUpdatePublicKey(config_.publicKey);
    if (!key) {
        qWarning().noquote() << sentence(u"the release key is not usable (" + key.error() +
                                         u") — application updates stay off");
        return;
    }
    enabled_ = true;
    if (!config_.feedOverride.isEmpty()) {
        feed_ = QUrl(config_.feedOverride);
        qInfo().noquote() << sentence(u"FEED OVERRIDE via VLX_APPCAST_URL → " + log::addressForLog(feed_));
    } else {
        feed_ = readUpdateChannel() == UpdateChannel::beta ? config_.betaFeed : config_.stableFeed;
    }
    connect(&watchdog_, &QTimer::timeout, this, [this] {
        if (state_.status != UpdateStatus::checking && state_.status != UpdateStatus::downloading) return;
        qWarning().noquote() << sentence(QStringLiteral("check watchdog fired — no answer within %1s")
                                             .arg(config_.watchdog.count() / 1000));
        ++checkSerial_;
        setState({UpdateStatus::error, state_.version,
                  QStringLiteral("The update check didn't finish in time. The update server may be slow or "
                                 "unreachable — try again, or switch back to the Release channel."),
                  {}});
    });
    connect(&daily_, &QTimer::timeout, this, [this] { requestUpdateCheck(false); });
    daily_.start();
}

UpdateService::~UpdateService() { cancel_->store(true); }

void UpdateService::setState(UpdateState state) {
    state_ = std::move(state);
    Q_EMIT stateChanged(state_);
}

QUrl UpdateService::feedUrl() const { return feed_; }

UpdateChannel UpdateService::readUpdateChannel() const {
    if (!config_.settings) return UpdateChannel::stable;
    return config_.settings->getString(QLatin1String(kUpdateChannelKey)) == u"beta" ? UpdateChannel::beta
                                                                                    : UpdateChannel::stable;
}

bool UpdateService::setUpdateChannel(UpdateChannel channel) {
    return config_.settings && config_.settings->setString(QLatin1String(kUpdateChannelKey), updateChannelName(channel));
}

void UpdateService::switchUpdateChannel(UpdateChannel channel) {
    if (!enabled_) return;
    if (!config_.feedOverride.isEmpty()) {
        qInfo().noquote() << sentence(QStringLiteral("channel change ignored — VLX_APPCAST_URL override active"));
        return;
    }
    feed_ = channel == UpdateChannel::beta ? config_.betaFeed : config_.stableFeed;
    qInfo().noquote() << sentence(u"channel → " + updateChannelName(channel));
    if (channel == UpdateChannel::beta) requestUpdateCheck(true);
}

std::optional<QString> UpdateService::readSkippedVersion() const {
    if (!config_.settings) return std::nullopt;
    const QString value = config_.settings->getString(QLatin1String(kSkippedVersionKey)).value_or(QString()).trimmed();
    return value.isEmpty() ? std::nullopt : std::optional<QString>(value);
}

void UpdateService::writeSkippedVersion(const QString& version) {
    if (config_.settings && !version.trimmed().isEmpty()) {
        config_.settings->setString(QLatin1String(kSkippedVersionKey), version.trimmed());
    }
}

void UpdateService::skipOfferedVersion() {
    if (!state_.version) return;
    writeSkippedVersion(*state_.version);
    if (!state_.packagePath.isEmpty()) QFile::remove(state_.packagePath);
    qInfo().noquote() << sentence(u"version " + *state_.version + u" skipped");
    setState({UpdateStatus::upToDate, std::nullopt, std::nullopt, {}});
}

void UpdateService::clearSkippedVersion() {
    if (config_.settings) config_.settings->remove(QLatin1String(kSkippedVersionKey));
}

void UpdateService::requestUpdateCheck(bool userInitiated) {
    if (!enabled_) {
        qInfo().noquote() << sentence(QStringLiteral("updates are off — no release key in this build"));
        return;
    }
    if (config_.onlineModeOn && !config_.onlineModeOn()) {
        qInfo().noquote() << sentence(QStringLiteral("online mode is off — no update check"));
        if (userInitiated) {
            setState({UpdateStatus::error, state_.version,
                      QStringLiteral("Online mode is off, so Velmora did not look for updates."), {}});
        }
        return;
    }
    if (userInitiated) clearSkippedVersion();
    setState({UpdateStatus::checking, state_.version, std::nullopt, {}});
    watchdog_.start(config_.watchdog);
    qInfo().noquote() << sentence(QStringLiteral("checking %1 (userInitiated=%2)")
                                      .arg(log::addressForLog(feed_), userInitiated ? u"true" : u"false"));
    const int serial = ++checkSerial_;
    const GuardedPost post(this);
    const UpdateServiceConfig config = config_;
    const QUrl feed = feed_;
    const QString skipped = readSkippedVersion().value_or(QString());
    const auto cancel = cancel_;
    config_.runner([=, this](std::stop_token) {
        const HttpClient client;
        const auto report = [&](CheckOutcome outcome) {
            post([this, serial, outcome] {
                if (serial == checkSerial_) finishCheck(outcome);
            });
        };
        const auto body = fetchHttps(client, feed, config.trust, kFeedLimit, std::chrono::seconds(20), cancel.get());
        if (!body) return report({UpdateStatus::error, std::nullopt, u"Could not read the update feed: " + body.error(), {}});
        const auto entries = parseAppcastEntries(*body);
        if (!entries) return report({UpdateStatus::error, std::nullopt, QStringLiteral("The update feed is not readable."), {}});
        const auto update = pickUpdate(*entries, comparisonVersion(config.runningVersion), skipped);
        if (!update) return report({UpdateStatus::upToDate, std::nullopt, std::nullopt, {}});
        post([this, serial, version = update->version] {
            if (serial == checkSerial_) setState({UpdateStatus::downloading, version, std::nullopt, {}});
        });
        const auto folder = privateDownloadFolder(config.cacheFolder);
        if (!folder) return report({UpdateStatus::error, update->version, u"No private download folder: " + folder.error(), {}});
        const auto package = fetchHttps(client, QUrl(update->url), config.trust, config.maxPackageBytes,
                                        std::chrono::minutes(10), cancel.get());
        if (!package) return report({UpdateStatus::error, update->version, u"The download failed: " + package.error(), {}});
        if (update->length >= 0 && package->size() != update->length) {
            return report({UpdateStatus::error, update->version,
                           QStringLiteral("The download has %1 bytes, not the %2 the feed announced.")
                               .arg(package->size())
                               .arg(update->length),
                           {}});
        }
        const QString name = tools::toolFolderToken(QUrl(update->url).fileName());
        const QString path = QDir(*folder).filePath(u"velmora-update-" + name);
        const auto landed = writePrivately(path, *package);
        if (!landed) return report({UpdateStatus::error, update->version, u"The download could not be saved: " + landed.error(), {}});
        if (!verifySignedBytes(*landed, update->edSignature, config.publicKey, QString::fromLatin1(kLog))) {
            QFile::remove(path);
            return report({UpdateStatus::error, update->version,
                           QStringLiteral("The downloaded update is not signed by the Velmora release key, so it was "
                                          "discarded."),
                           {}});
        }
        report({UpdateStatus::readyToInstall, update->version, std::nullopt, path});
    });
}

void UpdateService::finishCheck(const CheckOutcome& outcome) {
    watchdog_.stop();
    if (outcome.error) qWarning().noquote() << sentence(u"error — " + *outcome.error);
    if (outcome.status == UpdateStatus::readyToInstall) {
        qInfo().noquote() << sentence(u"version " + outcome.version.value_or(QString()) +
                                      u" downloaded and verified, ready to install");
    }
    if (outcome.status == UpdateStatus::upToDate) qInfo().noquote() << sentence(QStringLiteral("up to date"));
    setState({outcome.status, outcome.version ? outcome.version : state_.version, outcome.error, outcome.packagePath});
}

}  // namespace vlx::updates
