/*
 * Builds the About settings page out of section cards, and, through functions of their own, the
 * diagnostics section and the service notice banner. The widgets get their work as callbacks over
 * the providers, several of which test for an open database only when they are called. The
 * callbacks hold the providers, and the Support button the shell, by reference, so both must
 * outlive the widgets. One facts loader feeds three of the page's widgets: it is made before them
 * and started after them. Link clicks end in openExternalLink, which tests the address before the
 * browser gets it.
 */
#include "app/shell/ui/about_screens.h"

#include "app/core/core_provider.h"
#include "app/core/online_mode.h"
#include "app/core/secure_storage.h"
#include "app/db/audit_log.h"
#include "app/db/database_location.h"
#include "app/db/db_provider.h"
#include "app/db/library_database.h"
#include "app/db/streams/library_providers.h"
#include "app/db/tables/server_connections.h"
#include "app/home_media/library_provider.h"
#include "app/identify/metadata/metadata_transport.h"
#include "app/identify/metadata/vlx_proxy.h"
#include "app/media/transcode/gpu_capability_service.h"
#include "app/media/transcode/transcode_provider.h"
#include "app/safety/safety_provider.h"
#include "app/safety/support/about_links.h"
#include "app/safety/support/api_latency.h"
#include "app/safety/support/oss_licences.h"
#include "app/safety/support/support_service.h"
#include "app/safety/ui/support/diagnostics_section.h"
#include "app/safety/ui/support/installation_facts_view.h"
#include "app/safety/ui/support/oss_licences_dialog.h"
#include "app/safety/ui/support/service_notice_banner.h"
#include "app/safety/ui/tools/tool_binaries_section.h"
#include "app/safety/ui/updates/downgrade_card.h"
#include "app/safety/ui/updates/updates_card.h"
#include "app/safety/updates/release_trust.h"
#include "app/safety/updates/update_service.h"
#include "app/servers/saved_server_connections.h"
#include "app/shell/app_providers.h"
#include "app/shell/shell_context.h"
#include "app/shell/ui/background_runner.h"
#include "app/shell/ui/connectivity_self_test_card.h"
#include "app/shell/ui/whats_new_dialog.h"
#include "app/shell/whats_new.h"
#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/scroll_pane.h"
#include "app/ui_kit/settings_blocks.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDesktopServices>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSysInfo>
#include <QVBoxLayout>

namespace vlx {

namespace {

// A fixed-width caption and a selectable value.
QWidget* factRow(const QString& caption, const QString& value, bool monospaced) {
    return support::aboutFactRow(caption, toneLabel(value, 12, TextTone::Primary),
                                 monospaced ? support::FactFace::monospacedValue : support::FactFace::proportional);
}

// Made without a parent: the layout the card is added to takes it over, so a caller must place the
// result.
QWidget* aboutSection(const QString& title, const QList<QWidget*>& children) {
    return new SettingsSectionCard(SettingsSectionCard::Variant::A, title, children);
}

// A version that is not set shows the same "Loading…" as a fact that could not be read. The "+0"
// is the build number that readInstallationFacts and makeDiagnosticsSection give as "0", so the
// three must change together.
QString versionText() {
    const QString version = QCoreApplication::applicationVersion();
    return version.isEmpty() ? QStringLiteral("Loading…") : version + u"+0";
}

QWidget* connectivityCard(AppProviders& providers) {
    const auto buildReport = [&providers] {
        // Asked for inside the callback, so a library opened after the card was made is found. The
        // shared handle also keeps the database alive while the report is built.
        const std::shared_ptr<LibraryDatabase> database = providers.db().databaseHandle();
        if (!database) return servers::ServerStatusReport{{}, QStringLiteral("the library is not open")};
        // The core owns the secure store; the connections only borrow it.
        const std::shared_ptr<VlxSecureStorage> secrets(providers.core().secrets(), [](VlxSecureStorage*) {});
        return servers::buildServerStatusReport(servers::ServerStatusReportServices{
            .database = database,
            .connections =
                std::make_shared<const servers::SavedServerConnections>(database, secrets, providers.core().clock()),
            .onlineModeOn = [&providers] { return readUseOnlineMode(providers.core().settings()); },
            .onlineLookupAnswers =
                [&providers] {
                    // A search for a common word serves as the probe. The lookup counts as
                    // answering only with at least one hit: an error and a successful but empty
                    // answer both give false.
                    const auto found = providers.library().metadataClient().seriesSearchHits(QStringLiteral("world"));
                    return found.has_value() && !found->empty();
                },
        });
    };
    return new ConnectivitySelfTestCard(buildReport, backgroundRunner(providers));
}

// Every fact on its own: one that cannot be read stays "Loading…".
support::InstallationFacts readInstallationFacts(AppProviders& providers) {
    // What needs no database is filled first, so the early return below still hands back the name,
    // the version, the system and the latencies.
    support::InstallationFacts facts;
    facts.appName = QCoreApplication::applicationName().isEmpty() ? QStringLiteral("Velmora")
                                                                  : QCoreApplication::applicationName();
    if (const QString version = QCoreApplication::applicationVersion(); !version.isEmpty()) facts.version = version;
    facts.buildNumber = QStringLiteral("0");
    facts.osVersion = QSysInfo::prettyProductName();
    facts.apiLatency = providers.safety().diagnostics().loadApiLatency();
    const std::shared_ptr<LibraryDatabase> database = providers.db().databaseHandle();
    if (!database) return facts;
    // The schema number this program is built with, not one read from the database file.
    facts.dbSchemaVersion = kSchemaVersion;
    facts.dbPath = databaseFilePath(DatabaseFolders{providers.core().appDataFolder()});
    // A file that is not there leaves the size unset, which a zero would hide.
    if (const QFileInfo file(*facts.dbPath); file.exists()) facts.dbFileSize = file.size();
    // The counts are written straight into facts, and the returned true only satisfies run's
    // result type. A failure is logged and the facts gathered before it are still returned.
    const auto counted = database->run([&facts](DbSession& session) -> DbResult<bool> {
        support::readDatabaseCounts(session, facts);
        return true;
    });
    if (!counted) qWarning().noquote() << u"AboutPanel: the counts could not be read: " + counted.error().message;
    return facts;
}

// The continuation has no context object, so it may run on the thread that finishes the detection:
// it must touch no widget and works on the report alone. The names are copied and sorted so that
// the text does not depend on the report's order: h264_vaapi and av1_vaapi give "av1_vaapi,
// h264_vaapi".
QFuture<QString> verifiedGpuEncoders(AppProviders& providers) {
    return providers.transcode().gpuCapabilities().getGpuCapabilities().then([](const GpuCapabilityReport& report) {
        QStringList names(report.verified.begin(), report.verified.end());
        names.sort();
        return names.isEmpty() ? QStringLiteral("none verified") : names.join(u", ");
    });
}

// Without an endpoint the host is empty, and the page hands it on like that to the health line and
// the fact rows.
QString hostedServiceHost(const SettingsStore& settings) {
    const auto endpoint = metadataServiceEndpoint(settings);
    return endpoint ? endpoint->host() : QString();
}

// The feed address, the trust, the running version and the release source are copied when the card
// is made, so the search and the download ask nothing of the update service. The short callbacks
// hold the service by reference instead, so it must outlive the card.
QWidget* downgradeCard(AppProviders& providers) {
    updates::UpdateService& service = providers.safety().updates();
    updates::DowngradeCardServices services{
        .findOffer =
            [&providers, feed = service.channelFeedUrl(), trust = service.hostTrust(),
             running = service.runningVersion()](std::stop_token stop) {
                const HttpClient client;
                // The search takes an atomic flag while the runner gives a stop token; the
                // callback carries the one over to the other, and runs at once if the stop was
                // already requested. The flag must be declared before it: the callback is then
                // destroyed first, and its destructor waits for a call under way on another
                // thread, so a late stop cannot write to a flag that is gone.
                std::atomic_bool cancel = false;
                const std::stop_callback onClose(stop, [&cancel] { cancel = true; });
                return updates::findDowngradeOffer(client, feed, trust, running, providers.core().settings(),
                                                   kSchemaVersion, &cancel);
            },
        .download =
            [source = service.releaseSource()](const updates::DowngradeOffer& offer, std::stop_token stop) {
                const HttpClient client;
                // Flag before callback here too, for the same reason as in the search.
                std::atomic_bool cancel = false;
                const std::stop_callback onClose(stop, [&cancel] { cancel = true; });
                return updates::downloadPreviousVersion(client, source, offer, &cancel);
            },
        .skipRunningVersion = [&service] { service.writeSkippedVersion(service.runningVersion()); },
        .onlineModeOn =
            [&providers] { return providers.db().databaseHandle() && readUseOnlineMode(providers.core().settings()); },
        .updatesOn = [&service] { return service.enabled(); },
        .runner = backgroundRunner(providers),
    };
    return new updates::DowngradeCard(std::move(services));
}

// Opens an http(s) address in the default browser, without waiting for it.
void openExternalLink(const QUrl& address) {
    // Any other address is dropped without a message. The test stands here, and not only in
    // linkButton, because the attribution text and the notice banner call this function directly.
    if (support::isOpenableLink(address)) QDesktopServices::openUrl(address);
}

// An address that cannot be opened leaves the button visible but disabled, with the address still
// in its tooltip. The click handler keeps a copy of the address because link may be a temporary,
// as it is in bundledComponents, and would be gone by the time of the click.
QPushButton* linkButton(const support::AboutLink& link, QWidget* parent) {
    auto* button = secondaryButton(link.label, parent);
    button->setEnabled(support::isOpenableLink(link.address));
    button->setToolTip(link.address.toString());
    QObject::connect(button, &QPushButton::clicked, button, [address = link.address] { openExternalLink(address); });
    return button;
}

QWidget* bundledComponents(QWidget* page, const support::AboutAddresses& addresses) {
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(toneLabel(QStringLiteral("Velmora also bundles the native libraries below. Full license text for "
                                               "each is in the Open-source licenses dialog."),
                                12, TextTone::Secondary));
    for (const auto& [name, texts] : support::OssLicencesDialog::shippedEntries()) {
        const QString firstLine = texts.first().section(u'\n', 0, 0);
        // A copy, because remove() changes the string and name is const here: "zlib (bundled
        // component)" becomes "zlib".
        QString shownName = name;
        shownName.remove(QStringLiteral(" (bundled component)"));
        column->addWidget(factRow(shownName, firstLine, false));
    }
    auto* licences = secondaryButton(QStringLiteral("Open-source licenses"), content);
    licences->setObjectName(QStringLiteral("open-licences"));
    QObject::connect(licences, &QPushButton::clicked, page, [page] {
        // The window is looked up at the click: while the page is being built it has no parent
        // yet, and window() would give the page itself. open() returns at once, so the dialog must
        // outlive this handler; it deletes itself on closing, as otherwise each click would leave
        // one more hidden dialog behind until the window goes.
        auto* dialog = new support::OssLicencesDialog(page->window());
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->open();
    });
    auto* sources = linkButton({QStringLiteral("Source for GPL/LGPL components"),
                                support::componentSourcesAddress(addresses)},
                               content);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(sources);
    buttons->addWidget(licences);
    buttons->addStretch(1);
    column->addLayout(buttons);
    return content;
}

// The layout makes the buttons children of the row, which is why linkButtons may create them
// without a parent. The stretch at the end takes the spare width, so the buttons stay together
// instead of spreading out.
QWidget* linkRow(const QList<QWidget*>& buttons) {
    auto* row = new QWidget;
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    for (QWidget* button : buttons) line->addWidget(button);
    line->addStretch(1);
    return row;
}

QList<QWidget*> linkButtons(const QList<support::AboutLink>& links) {
    QList<QWidget*> buttons;
    for (const support::AboutLink& link : links) buttons << linkButton(link, nullptr);
    return buttons;
}

QWidget* metadataAttribution() {
    // The address goes into a quoted attribute, so it is escaped first: a quote in it would end
    // the attribute early, and an ampersand could be read as the start of an entity.
    auto* text = toneLabel(QStringLiteral("Show and film details come from <a href=\"%1\">TheTVDB</a>, through VLX's "
                                          "lookup service. Please consider adding missing information there.")
                               .arg(support::metadataSourceAddress().toString().toHtmlEscaped()),
                           12, TextTone::Secondary);
    // Set outright, so that the label does not have to guess from the text whether it is HTML.
    text->setTextFormat(Qt::RichText);
    text->setObjectName(QStringLiteral("metadata-attribution"));
    // The click comes back as a signal and so passes the same address test as the link buttons.
    QObject::connect(text, &QLabel::linkActivated, text, [](const QString& address) { openExternalLink(QUrl(address)); });
    return text;
}

}  // namespace

// Nothing is read while the section is built: each callback fetches its data when the section
// calls it, so the answers show the state at that moment.
QWidget* makeDiagnosticsSection(AppProviders& providers, support::DiagnosticsHost host) {
    support::DiagnosticsSectionServices services{
        .facts =
            [&providers] {
                // Filled by position, so the order must follow the fields of DiagnosticsFacts; the
                // nullopt keeps the place of one that has no value here.
                return support::DiagnosticsFacts{
                    QCoreApplication::applicationVersion(),
                    QStringLiteral("0"),
                    QSysInfo::prettyProductName(),
                    readUseOnlineMode(providers.core().settings()),
                    std::nullopt,
                    QDir(providers.core().appDataFolder()).filePath(QStringLiteral("ui_stalls.log")),
                    support::apiLatencyJson(providers.safety().diagnostics().loadApiLatency())};
            },
        .auditLog =
            [&providers] {
                // The continuation passes the entries on and cuts a database error down to its
                // message. Both branches name the full Result type because the two sides of a
                // conditional must come to one type.
                return recentAuditLogJson(providers.db().databaseHandle())
                    .then([](const DbResult<nlohmann::ordered_json>& answer) {
                        return answer ? Result<Json, QString>(*answer)
                                      : Result<Json, QString>(tl::make_unexpected(answer.error().message));
                    });
            },
        .knownSecrets =
            [&providers] {
                return support::knownSecretValues(providers.core().settings(), providers.core().secrets());
            },
        .supportId = [&providers]() -> std::optional<QString> {
            // A failed read counts as having no id.
            const auto id = providers.safety().supportService().supportAnonymousId();
            return id ? std::optional<QString>(*id) : std::nullopt;
        },
        .runner = backgroundRunner(providers),
        .host = host,
        .pickSavePath = &support::pickDiagnosticsSavePath,
    };
    return new support::DiagnosticsSection(std::move(services));
}

QWidget* makeServiceNoticeBanner(ShellContext& shell) {
    AppProviders& providers = shell.providers();
    const support::AboutAddresses addresses = support::aboutAddressesOf(providers.safety().releaseTrust());
    // Filled by position: a new field in ServiceNoticeBannerServices must get its value at the
    // same place here.
    support::ServiceNoticeBannerServices services{
        providers.safety().serviceStatus(),
        providers.core().settings(),
        [database = providers.db().databaseHandle()](QObject* owner, std::function<void(bool)> changed) {
            // The handle is the one from the moment the banner was made. Without a database
            // nothing is watched and changed is not called.
            if (!database) return;
            serverConnectionsWatch(
                owner, database,
                [changed = std::move(changed)](const DbResult<std::vector<ServerConnectionRow>>& rows) {
                    // A failed read keeps the last answer.
                    if (!rows) return;
                    // Reports only whether at least one saved connection has the type looked for,
                    // not the rows themselves; an empty table gives false.
                    changed(std::any_of(rows->begin(), rows->end(),
                                        [](const ServerConnectionRow& row) { return row.serverType == u"plex"; }));
                });
        },
        support::builtInAnnouncements(addresses.website),
        addresses.statusHost,
        &openExternalLink,
    };
    return new support::ServiceNoticeBanner(std::move(services));
}

// Adds the cards in the order they appear from top to bottom. The texts that depend on the build's
// updates and tools, and the host of the online service, are settled while the page is built, so a
// later change shows only on a page made anew.
QWidget* makeAboutSettingsPage(ShellContext& shell) {
    AppProviders& providers = shell.providers();
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("about-page"));
    auto* column = new QVBoxLayout(content);
    column->setSpacing(12);
    auto* header = new QHBoxLayout;
    QLabel* icon = toneIconLabel(appIcon(QStringLiteral("info")), 22, TextTone::Secondary);
    icon->setObjectName(QStringLiteral("about-header-icon"));
    header->addWidget(icon);
    header->addWidget(toneLabel(QStringLiteral("About"), 20, TextTone::Primary, 600), 1);
    column->addLayout(header);
    column->addWidget(toneLabel(QStringLiteral("Build identity, updates, diagnostics, and project links."), 13,
                                TextTone::Secondary));
    column->addWidget(
        aboutSection(QStringLiteral("Build"), {factRow(QStringLiteral("Application"), QStringLiteral("Velmora"), true),
                                               factRow(QStringLiteral("Version"), versionText(), true),
                                               factRow(QStringLiteral("Platform"), QStringLiteral("Linux"), true)}));
    SafetyProvider& safety = providers.safety();
    column->addWidget(aboutSection(
        QStringLiteral("Updates"),
        {factRow(QStringLiteral("Auto-update"),
                 safety.updates().enabled()
                     ? QStringLiteral("Velmora looks for a new version 15 seconds after it starts and once a day, "
                                      "and takes only a download signed with the Velmora release key. It never "
                                      "installs itself: a verified download is yours to install.")
                     : QStringLiteral("Off in this build: it carries no release key, so Velmora never looks for a "
                                      "new version."),
                 false),
         new updates::UpdatesCard(safety.updates()), downgradeCard(providers),
         toneLabel(safety.toolBinaries().canFetchSignedTools()
                       ? QStringLiteral("FFmpeg and the AI engines update on their own when a fix is published, so "
                                        "a security patch never waits for an app release.")
                       : QStringLiteral("FFmpeg and the AI engines stay at the versions that came with this build: "
                                        "without a release key no tool update is checked."),
                   11, TextTone::Muted)}));
    // The audit log is looked up at each call and is null while the library is not open, so the
    // section must accept a null.
    column->addWidget(
        aboutSection(QStringLiteral("Bundled tools"),
                     {new tools::ToolBinariesSection(safety.toolBinaries(), backgroundRunner(providers),
                                                     [&providers]() -> AuditLog* {
                                                         return providers.db().databaseHandle()
                                                                    ? &providers.db().auditLog()
                                                                    : nullptr;
                                                     })}));
    column->addWidget(new updates::SkippedUpdateCard(safety.updates()));
    column->addWidget(connectivityCard(providers));
    // Made ahead of the three widgets that take it by reference, and a child of the page's
    // content, so it goes when the page does.
    auto* facts = new support::InstallationFactsLoader(
        [&providers] { return readInstallationFacts(providers); }, backgroundRunner(providers),
        [&providers] { return verifiedGpuEncoders(providers); }, content);
    const QString apiHost = hostedServiceHost(providers.core().settings());
    column->addWidget(
        aboutSection(QStringLiteral("Online services"), {new support::OnlineServicesHealthLine(*facts, apiHost)}));
    column->addWidget(aboutSection(QStringLiteral("Diagnostics"),
                                   {factRow(QStringLiteral("OS version"), QSysInfo::prettyProductName(), true),
                                    new support::DiagnosticsFactRows(*facts, apiHost), makeDiagnosticsSection(providers)}));
    column->addWidget(aboutSection(QStringLiteral("API latency"), {new support::ApiLatencyList(*facts)}));
    // Started only now that the health line, the fact rows and the latency list exist, so no fact
    // can arrive before the widgets that show it.
    facts->start();
    const support::AboutAddresses addresses = support::aboutAddressesOf(providers.safety().releaseTrust());
    column->addWidget(aboutSection(QStringLiteral("Metadata attribution"), {metadataAttribution()}));
    column->addWidget(aboutSection(QStringLiteral("Bundled components"), {bundledComponents(content, addresses)}));
    auto* whatsNew = secondaryButton(QStringLiteral("What's new"), content);
    // As with the licences, the window is looked up at the click, when the page sits in its final
    // place, and the dialog deletes itself on closing.
    QObject::connect(whatsNew, &QPushButton::clicked, content, [content] {
        auto* dialog = new WhatsNewDialog(QString(kWhatsNewAsset), content->window());
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->open();
    });
    auto* licences = secondaryButton(QStringLiteral("Open-source licenses"), content);
    QObject::connect(licences, &QPushButton::clicked, content, [content] {
        auto* dialog = new support::OssLicencesDialog(content->window());
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->open();
    });
    // The page's own two buttons come first and the project links follow in their list's order.
    column->addWidget(aboutSection(QStringLiteral("Links"), {linkRow(QList<QWidget*>{whatsNew, licences} +
                                                                     linkButtons(support::projectLinks(addresses)))}));
    // "Support" opens the Support screen over the home shell, so the settings
    // window closes first.
    auto* supportButton = secondaryButton(QStringLiteral("Support"), content);
    supportButton->setObjectName(QStringLiteral("about-open-support"));
    QObject::connect(supportButton, &QPushButton::clicked, content, [content, &shell] {
        // A page shown in something other than a dialog has nothing to close, and the Support
        // screen opens all the same.
        if (auto* dialog = qobject_cast<QDialog*>(content->window())) dialog->accept();
        shell.openSupport();
    });
    QList<QWidget*> community = linkButtons(support::communityLinks(addresses));
    // insert puts the button in front of the link at that index, so the last link stays last: with
    // three links the index is 2 and Support becomes the third of four.
    community.insert(community.size() - 1, supportButton);
    column->addWidget(aboutSection(QStringLiteral("Support + community"), {linkRow(community)}));
    column->addWidget(toneLabel(QStringLiteral("Velmora is provided as is, without warranty of any kind. Its terms of "
                                               "use are on the terms page of the Velmora web site and on the Liability "
                                               "& Terms page of the in-app documentation."),
                                10, TextTone::Muted));
    column->addStretch(1);
    // The caller gets the scroll pane, while the object name "about-page" is on the content inside
    // it.
    return new ScrollPane(content);
}

}  // namespace vlx
