#include "app/safety/safety_provider.h"

#include "app/catalog/media/codec_backfill.h"
#include "app/core/core_provider.h"
#include "app/core/guarded_continuation.h"
#include "app/core/net/http_client.h"
#include "app/core/online_mode.h"
#include "app/home_media/library_provider.h"
#include "app/identify/metadata/metadata_transport.h"
#include "app/identify/metadata/secure_store_session_tokens.h"
#include "app/naming/settings/naming_settings.h"
#include "app/safety/lock/delete_authorization.h"
#include "app/safety/lock/pin_service.h"
#include "app/safety/lock/unlock_session.h"
#include "app/safety/lock/wrong_attempt_erase.h"
#include "app/safety/support/about_links.h"
#include "app/safety/support/api_latency.h"
#include "app/safety/support/bug_reports.h"
#include "app/safety/support/offline_report_schedule.h"
#include "app/safety/support/service_notices.h"
#include "app/safety/support/service_status.h"
#include "app/safety/support/support_service.h"
#include "app/safety/support/usage_snapshot.h"
#include "app/safety/telemetry_service.h"
#include "app/safety/tools/ffmpeg_install_feed.h"
#include "app/safety/tools/tool_binaries_service.h"
#include "app/safety/tools/tool_update_checks.h"
#include "app/safety/updates/release_trust.h"
#include "app/safety/updates/update_service.h"
#include "app/yard/rename_provider.h"

#include <QCoreApplication>
#include <QDebug>
#include <QStandardPaths>
#include <QTimer>

#include <stdexcept>

namespace vlx {

SafetyProvider::SafetyProvider(CoreProvider& core, RenameProvider& rename, LibraryProvider& library)
    : core_(core),
      rename_(rename),
      library_(library),
      updates_(core, "The update service"),
      ffmpegInstallFeed_(std::make_unique<tools::FfmpegInstallFeed>()),
      toolUpdates_(core, "The tool update checks"),
      serviceStatus_(core, "The service status"),
      bugReports_(core, "The bug-report sender"),
      diagnostics_(std::make_shared<support::DiagnosticsService>(core.settings())) {
    // A store that cannot be read fails the check rather than reading as a
    // wrong entry.
    rename_.laterAreas().deleteCredentialAccepted.fill([this](const QString& credential) {
        const CredentialCheck check =
            ActionAuthorization(pinService(), unlockSession(), core_.secrets()).checkDeleteCredential(credential);
        if (check.outcome == CheckOutcome::StoreUnavailable && check.storeError)
            throw std::runtime_error(secureStoreProblemText(*check.storeError).toStdString());
        return check.accepted();
    });
    rename_.laterAreas().countRenameForUsage.fill(
        [this](const QString& kind) { telemetry().countRenameForUsage(kind); });
    // The service status is made on the UI thread by the release checks;
    // until then there is nothing to ask and nothing it says.
    library_.laterAreas().refreshServiceStatus.fill([this] {
        if (support::ServiceStatus* status = serviceStatus_.ifMade())
            callOnThreadOf(status, [status] { status->refreshSoon(); });
    });
    library_.laterAreas().metadataServiceNotice.fill([this]() -> std::optional<QString> {
        const support::ServiceStatus* status = serviceStatus_.ifMade();
        if (status == nullptr) return std::nullopt;
        return support::lookupPauseText(status->lastDocument(), QStringLiteral("metadata"),
                                        QDateTime::currentDateTime());
    });
}

SafetyProvider::~SafetyProvider() {
    if (timingExchanges_) setHttpExchangeObserver({});
    // The bug-report sender goes before the choices that steer it.
    if (TelemetryService* choices = telemetry_.ifMade()) choices->followCrashReporting({});
    rename_.laterAreas().deleteCredentialAccepted.clear();
    rename_.laterAreas().countRenameForUsage.clear();
    library_.laterAreas().refreshServiceStatus.clear();
    library_.laterAreas().metadataServiceNotice.clear();
}

TelemetryService& SafetyProvider::telemetry() {
    return telemetry_.get([this] {
        // This build carries no crash-report address, so it cannot send crash reports.
        auto telemetry = std::make_unique<TelemetryService>(core_.settings());
        telemetry->initialize();
        return telemetry;
    });
}

PinService& SafetyProvider::pinService() {
    return pins_.get([this] {
        return std::make_unique<PinService>(core_.secrets(), core_.settings(), core_.clock(),
                                            eraseThroughProcessHook());
    });
}

UnlockSession& SafetyProvider::unlockSession() {
    return unlockSession_.get([this] { return std::make_unique<UnlockSession>(core_.settings()); });
}

namespace {

QString programFolder() {
    return QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QString();
}

}  // namespace

const updates::ReleaseTrust& SafetyProvider::releaseTrust() {
    return releaseTrust_.get(
        [] { return std::make_unique<updates::ReleaseTrust>(updates::loadReleaseTrust(programFolder())); });
}

updates::UpdateService& SafetyProvider::updates() {
    return updates_.get([this] {
        const updates::ReleaseTrust& trust = releaseTrust();
        updates::UpdateServiceConfig config;
        config.stableFeed = trust.webHost.resolved(QUrl(QStringLiteral("/appcast.xml")));
        config.betaFeed = trust.webHost.resolved(QUrl(QStringLiteral("/appcast-beta.xml")));
        config.feedOverride = qEnvironmentVariable("VLX_APPCAST_URL");
        config.publicKey = trust.publicKey;
        config.trust = trust.hostTrust;
        config.cacheFolder = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
        config.runningVersion = QCoreApplication::applicationVersion();
        config.settings = &core_.settings();
        config.onlineModeOn = [this] { return readUseOnlineMode(core_.settings()); };
        config.runner = [this](std::function<void(std::stop_token)> work) { core_.runInBackground(std::move(work)); };
        config.stop = core_.backgroundStopToken();
        return std::make_unique<updates::UpdateService>(config);
    });
}

tools::ToolBinariesService& SafetyProvider::toolBinaries() {
    return toolBinaries_.get([this] {
        const updates::ReleaseTrust& trust = releaseTrust();
        tools::ToolServiceConfig config;
        config.programFolder = programFolder();
        config.feed = tools::ToolFeed{trust.downloadHost, trust.publicKey, trust.hostTrust};
        config.settings = &core_.settings();
        config.onlineModeOn = [this] { return readUseOnlineMode(core_.settings()); };
        config.stop = core_.backgroundStopToken();
        // Files indexed while ffprobe was missing lack their codec and track
        // facts: probe them as soon as it has arrived, not at the next daily pass.
        config.ffmpegInstalled = [this] {
            CodecBackfill& backfill = library_.codecBackfill();
            core_.runInBackground([&backfill](std::stop_token stop) {
                if (const Result<int> updated = backfill.backfillCodecData(stop); !updated)
                    qWarning().noquote() << QStringLiteral("FFprobe post-install backfill failed: ") + updated.error();
            });
        };
        config.ffmpegStateChanged = [feed = ffmpegInstallFeed_.get()](const tools::FfmpegInstallState& state) {
            feed->publish(state);
        };
        return std::make_unique<tools::ToolBinariesService>(config);
    });
}

tools::FfmpegInstallFeed& SafetyProvider::ffmpegInstallFeed() {
    return *ffmpegInstallFeed_;
}

support::DiagnosticsService& SafetyProvider::diagnostics() {
    return *diagnostics_;
}

void SafetyProvider::startLatencyStatistics() {
    // The observer keeps the statistics alive for an exchange still ending on
    // a worker while the provider goes.
    setHttpExchangeObserver([statistics = diagnostics_](const HttpExchange& exchange) {
        statistics->recordApiLatency(exchange.elapsedMs, exchange.host, exchange.status);
    });
    timingExchanges_ = true;
}

void SafetyProvider::weeklyUsageCheck() {
    TelemetryService& choices = telemetry();
    const auto service = metadataServiceEndpoint(core_.settings());
    const HttpClient http;
    SecureStoreSessionTokens tokens(core_.secrets());
    support::UsageUpload upload{service ? *service : QUrl(), &http, &tokens, {}};
    support::weeklySnapshotCheck(core_.settings(), choices.initialized() && choices.telemetry(),
                                 readUseOnlineMode(core_.settings()), naming_settings::preset(core_.settings()),
                                 support::usageAppVersion(), QDateTime::currentDateTime(), upload);
}

support::SupportService& SafetyProvider::supportService() {
    return supportService_.get([this] {
        return std::make_unique<support::SupportService>(support::SupportServiceConfig{
            &core_.settings(), core_.secrets(), std::make_shared<SecureStoreSessionTokens>(core_.secrets()),
            errorJournalReporter(), support::usageAppVersion()});
    });
}

void SafetyProvider::startBugReports(std::function<std::shared_ptr<LibraryDatabase>()> database) {
    support::OfflineReportSchedule& schedule = bugReports_.get([this, &database] {
        support::OfflineReportConfig config;
        config.webhookHost = support::bugReportWebhookHost();
        config.onlineModeOn = [this] { return readUseOnlineMode(core_.settings()); };
        config.connected = [] { return support::probeConnection(); };
        return std::make_unique<support::OfflineReportSchedule>(support::OfflineReportSchedule::Config{
            std::make_shared<support::OfflineReportService>(config), std::move(database),
            [this](std::function<void(std::stop_token)> work) { core_.runInBackground(std::move(work)); }});
    });
    // The choice may change on any thread; the schedule lives on this one.
    telemetry().followCrashReporting([&schedule](bool on) {
        callOnThreadOf(&schedule, [&schedule, on] { on ? schedule.start() : schedule.stop(); });
    });
}

support::ServiceStatus& SafetyProvider::serviceStatus() {
    return serviceStatus_.get([this] {
        support::ServiceStatusConfig config;
        config.statusUrl = support::serviceStatusAddress(support::aboutAddressesOf(releaseTrust()));
        config.appVersion = QCoreApplication::applicationVersion();
        config.onlineModeOn = [this] { return readUseOnlineMode(core_.settings()); };
        config.runner = [this](std::function<void(std::stop_token)> work) { core_.runInBackground(std::move(work)); };
        auto status = std::make_unique<support::ServiceStatus>(config);
        // What it says about metadata look-ups leads their banner.
        QObject::connect(status.get(), &support::ServiceStatus::documentUpdated, status.get(),
                         [&library = library_] { library.metadataServiceNoticeChanged(); });
        return status;
    });
}

void SafetyProvider::startReleaseChecks() {
    updates::UpdateService& service = updates();
    QTimer::singleShot(std::chrono::seconds(15), &service, [&service] { service.requestUpdateCheck(false); });
    core_.runInBackground([this](std::stop_token) { weeklyUsageCheck(); });
    toolUpdates().start();
    if (serviceStatus().configured()) serviceStatus().startPolling();
}

tools::ToolUpdateChecks& SafetyProvider::toolUpdates() {
    return toolUpdates_.get([this] {
        return std::make_unique<tools::ToolUpdateChecks>(
            toolBinaries(), core_.settings(),
            [this](std::function<void(std::stop_token)> work) { core_.runInBackground(std::move(work)); });
    });
}

}  // namespace vlx
