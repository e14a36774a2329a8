/*
 * Leads the user through three stacked pages, a welcome, the preferences and the setup wizard, and
 * then carries the setup out. Finishing copies the answers on the window's thread and gives them
 * to a pool thread, which saves the tested server, completes the setup and readies the backup
 * folder. A future watcher brings the outcome back to the screen, which reports it and, on
 * success, has the gate look at onboarding again. A server connected from inside the wizard takes
 * a shorter path: it is saved at once, on its own, and the wizard is told the result.
 */
#include "app/shell/ui/onboarding_screen.h"

#include "app/core/clock.h"
#include "app/core/core_provider.h"
#include "app/core/guarded_continuation.h"
#include "app/core/secure_storage.h"
#include "app/core/settings_store.h"
#include "app/db/db_provider.h"
#include "app/safety/safety_provider.h"
#include "app/safety/telemetry_service.h"
#include "app/safety/updates/update_service.h"
#include "app/servers/saved_servers.h"
#include "app/servers/server_discovery.h"
#include "app/shell/app_controller.h"
#include "app/shell/app_providers.h"
#include "app/shell/first_run_setup.h"
#include "app/shell/first_screen_gate_state.h"
#include "app/shell/shell_context.h"
#include "app/shell/ui/app_logo.h"
#include "app/shell/ui/background_runner.h"
#include "app/shell/ui/backup_settings_wiring.h"
#include "app/shell/ui/onboarding_preferences.h"
#include "app/shell/ui/server_screens.h"
#include "app/shell/ui/setup_wizard.h"
#include "app/shell/ui/shell_widgets.h"
#include "app/ui_kit/app_palette.h"
#include "app/ui_kit/feature_cards.h"
#include "app/ui_kit/notices.h"
#include "app/ui_kit/scroll_pane.h"
#include "app/ui_kit/ui_scope.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

namespace vlx {
namespace {

// No alignment is given, so once the holder is wider than the limit Qt leaves equal space on both
// sides: with a limit of 640 in a width of 1000, 180 each.
QWidget* centred(QWidget* content, int maxWidth) {
    auto* holder = new QWidget;
    auto* row = new QHBoxLayout(holder);
    row->setContentsMargins(0, 0, 0, 0);
    content->setMaximumWidth(maxWidth);
    row->addWidget(content);
    return holder;
}

// A server the setup could not save: the log and the user hear why.
void serverConnectFailed(QWidget* screen, const QString& error) {
    qWarning().noquote() << QStringLiteral("onboarding: server connect failed: ") + error;
    showClosableNotice(screen, QStringLiteral("Server not saved"), error, NoticeSeverity::Error);
}

}  // namespace

// The core keeps owning the secure store; the empty deleter lets this shared pointer go without
// destroying it. Both callers build the object on a pool thread for a single save and then let it
// go.
servers::SavedServers setupSavedServers(AppProviders& providers) {
    return servers::SavedServers(servers::SavedServersServices{
        providers.db().databaseHandle(),
        std::shared_ptr<VlxSecureStorage>(providers.core().secrets(), [](VlxSecureStorage*) {}),
        providers.db().auditLog(), providers.core().clock(), refreshStatsAfterServerChange(providers)});
}

OnboardingScreen::OnboardingScreen(ShellContext& shell, SetupFolderQuestions questions, QWidget* parent)
    : QWidget(parent), shell_(shell), pages_(new QStackedWidget) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(48, 28, 48, 24);
    column->setSpacing(16);

    SettingsStore& settings = shell_.providers().core().settings();
    // The mark stays in the settings until the user closes the notice, so leaving the program
    // without closing it shows the notice again the next time this screen is built.
    if (settings.contains(QString(kErasedAfterWrongAttemptsKey))) {
        NoticeSpec spec;
        spec.title = QStringLiteral("VLX erased its data on this computer");
        spec.content = toneLabel(QStringLiteral("Too many wrong PINs or passwords were entered in a row while erasing "
                                                "after wrong attempts was on, so VLX erased its data. Your media files "
                                                "were not touched. Set VLX up again to carry on."),
                                 12, TextTone::Primary);
        spec.severity = NoticeSeverity::Warning;
        spec.longContent = true;
        spec.closable = true;
        erasedNotice_ = new NoticeBar(spec, [this, &settings] {
            settings.remove(QString(kErasedAfterWrongAttemptsKey));
            erasedNotice_->hide();
        });
        column->addWidget(erasedNotice_);
    }

    // The pages go in by the order of the `Page` values, since showPage() uses the value as the
    // stack index.
    pages_->addWidget(welcomePage());
    pages_->addWidget(preferencesPage());
    AppProviders& providers = shell_.providers();
    SetupServerStepServices servers{
        .runInBackground = backgroundRunner(providers),
        .database = providers.db().databaseHandle(),
        .discover =
            [&settings](const std::function<void(int, int)>& onProgress) {
                return servers::discoverServers(servers::DiscoveryServices{.settings = &settings}, onProgress);
            },
        .quickConnect =
            [this](const servers::QuickConnectRequest& request, std::function<void(bool)> answer) {
                connectFirstRunServer(request.serverType, request.label, request.url, request.token, std::move(answer));
            },
    };
    wizard_ = new SetupWizard(std::move(questions), setupWizardDefaults(settings, providers.core().appDataFolder()),
                              std::move(servers));
    pages_->addWidget(wizard_);
    column->addWidget(pages_, 1);
    connect(wizard_, &SetupWizard::finishRequested, this, &OnboardingScreen::finish);
    // Connected before the first setFuture(), so a job that ends quickly is not missed. The
    // watcher reports on this screen's thread, where onFinishDone() may touch widgets.
    connect(&finishing_, &QFutureWatcher<Result<QStringList>>::finished, this,
            [this] { onFinishDone(finishing_.result()); });
    showPage(Welcome);
}

OnboardingScreen::~OnboardingScreen() {
    // The job works with references to the settings, the controller and the library roots, so the
    // screen waits for it rather than leave it running behind. With no job started this returns at
    // once.
    finishing_.waitForFinished();
}

void OnboardingScreen::paintEvent(QPaintEvent*) {
    // The palette is read at each paint, so a theme picked on the preferences page colours this
    // background at the next repaint.
    const AppPalette palette = paletteOf(this);
    QPainter painter(this);
    painter.fillRect(rect(), surfaceGradient(palette.backgroundColor(), palette.isDark()));
}

int OnboardingScreen::page() const {
    return pages_->currentIndex();
}

QWidget* OnboardingScreen::welcomePage() {
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setSpacing(14);
    column->addStretch(1);
    column->addWidget(new AppLogo(72, true));
    column->addSpacing(8);
    column->addWidget(toneLabel(QStringLiteral("Welcome to Velmora"), 26, TextTone::Primary, 700));
    column->addWidget(toneLabel(QStringLiteral("Velmora keeps your media library in order. A few questions first; "
                                               "each answer can be changed later."),
                                14, TextTone::Secondary));
    column->addSpacing(6);
    const std::pair<const char*, const char*> lines[] = {
        {"rename", "Choose how your files are named and how TV show folders are laid out."},
        {"globe", "Decide whether Velmora may look titles up online."},
        {"palette", "Pick a theme, an accent colour and a palette that suits your eyes."},
        {"folder", "Add the folders that hold your TV shows, movies and home media."},
    };
    for (const auto& [icon, text] : lines) {
        column->addWidget(new FeatureLine(shellIcon(QString::fromLatin1(icon)), QString::fromUtf8(text)));
    }
    column->addSpacing(12);
    start_ = new PrimaryButton(QStringLiteral("Get started"));
    connect(start_, &QPushButton::clicked, this, [this] { showPage(Preferences); });
    column->addWidget(start_, 0, Qt::AlignLeft);
    // With stretch 1 above and 2 below, the text sits above the middle: of 300 spare pixels, 100
    // go on top and 200 underneath.
    column->addStretch(2);
    return centred(content, 640);
}

QWidget* OnboardingScreen::preferencesPage() {
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    const TelemetryService& telemetry = shell_.providers().safety().telemetry();
    // The questions start from the stored update channel and crash report choice, so going through
    // setup does not reset them unless the user answers differently.
    preferences_ = new OnboardingPreferences(
        updates::updateChannelName(shell_.providers().safety().updates().readUpdateChannel()),
        CrashReportOffer{telemetry.canSendCrashReports(), telemetry.crashReporting()});
    column->addWidget(new ScrollPane(preferences_), 1);
    auto* buttons = new QHBoxLayout;
    QPushButton* back = secondaryButton(QStringLiteral("Back"));
    continue_ = new PrimaryButton(QStringLiteral("Continue"));
    connect(back, &QPushButton::clicked, this, [this] { showPage(Welcome); });
    connect(continue_, &QPushButton::clicked, this, [this] { showPage(Wizard); });
    buttons->addWidget(back);
    buttons->addStretch(1);
    buttons->addWidget(continue_);
    column->addLayout(buttons);
    return page;
}

void OnboardingScreen::showPage(Page page) {
    pages_->setCurrentIndex(page);
    // Focus goes to the page's forward button, so the keyboard can carry on from there. The
    // buttons and the wizard must exist by then, which is why the constructor calls this last.
    if (page == Welcome) focusWhenShown(start_);
    if (page == Preferences) focusWhenShown(continue_);
    if (page == Wizard) focusWhenShown(wizard_->nextButton());
}

void OnboardingScreen::connectFirstRunServer(const QString& serverType, const QString& name, const QString& address,
                                             const QString& token, std::function<void(bool saved)> answer) {
    servers::ServerConnectionDraft draft;
    draft.serverType = serverType;
    draft.name = name;
    draft.url = address;
    draft.token = token;
    AppProviders& providers = shell_.providers();
    // The draft is copied into the job, and the notices are left to the continuation, since
    // widgets belong to this screen's thread. `providers` is borrowed, so it must outlive the
    // save.
    continueOnThreadOf(
        this,
        QtConcurrent::run([&providers, draft]() -> Result<qint64, servers::SavedServerError> {
            return setupSavedServers(providers).saveServerConnection(draft);
        }),
        [this, name, answer = std::move(answer)](const Result<qint64, servers::SavedServerError>& saved) {
            if (saved) {
                showClosableNotice(this, QStringLiteral("Server saved"),
                                   name + QStringLiteral(" is connected. Its content shows in the dashboard once a "
                                                         "library root points at the same media folder."),
                                   NoticeSeverity::Success);
            } else {
                serverConnectFailed(this, saved.error().message);
            }
            // Both branches lead here, so the wizard hears a refusal as `false` instead of being
            // left without an answer.
            answer(saved.has_value());
        });
}

void OnboardingScreen::finish() {
    // Finish is ignored while a job is running; a second job would replace the watched future and
    // the refusal slot of the first.
    if (wizard_->busy()) return;
    wizard_->setBusy(true);
    SettingsStore& settings = shell_.providers().core().settings();
    AppController& controller = shell_.providers().shell().appController();
    LibraryRootIntake& roots = shell_.libraryRoots();
    // The answers are copied out here because the job runs on another thread and must not read
    // from widgets.
    const FirstRunChoices choices = preferences_->choices();
    const SetupWizardChoices wizardChoices = wizard_->choices();
    AppProviders& providers = shell_.providers();
    const QString appData = providers.core().appDataFolder();
    // A fresh slot for each attempt, so an earlier refusal does not show up after a retry. The job
    // writes it and onFinishDone() reads it once the job is over, so it needs no lock.
    serverRefusal_ = std::make_shared<std::optional<QString>>();
    finishing_.setFuture(QtConcurrent::run([&settings, &controller, &roots, &providers, choices, wizardChoices,
                                            appData, refusal = serverRefusal_]() -> Result<QStringList> {
        // The tested server first; a refusal (an address saved already) is
        // said, and the rest of the setup goes on without it.
        if (const auto draft = servers::setupServerDraft(wizardChoices.server)) {
            const auto saved = setupSavedServers(providers).saveServerConnection(*draft);
            if (!saved) *refusal = saved.error().message;
        }
        auto finished = finishFirstRunSetup(settings, controller, choices, wizardChoices, roots);
        // Both backup steps depend on a successful setup, so a failed attempt skips them. A path
        // made of blanks counts as no folder for the second step.
        if (finished) prepareChosenBackupFolder(wizardChoices.backupFolder, appData);
        // Backups go to the chosen folder from now on, not only after a restart.
        if (finished && !wizardChoices.backupFolder.trimmed().isEmpty()) collectAllowedFoldersAgain(providers);
        return finished;
    }));
}

void OnboardingScreen::onFinishDone(const Result<QStringList>& outcome) {
    wizard_->setBusy(false);
    // A refused server is reported whether or not the rest succeeded, as the job carried on after
    // it.
    if (serverRefusal_ && *serverRefusal_) serverConnectFailed(this, **serverRefusal_);
    if (!outcome) {
        showTextNotice(
            this, QStringLiteral("Setup could not be finished"),
            {outcome.error(), std::chrono::milliseconds(8000), QStringLiteral("Press Finish to try again.")});
        // Returning here skips the gate's refresh, and the wizard is no longer busy, so Finish can
        // be pressed again.
        return;
    }
    // Refused folders do not undo the setup, which still completes below. Two of them give a title
    // for 2 and a text of two lines.
    if (!outcome->isEmpty()) {
        NoticeSpec spec;
        spec.title = refusedFoldersTitle(static_cast<int>(outcome->size()));
        spec.content = toneLabel(outcome->join(QLatin1Char('\n')), 12, TextTone::Primary);
        spec.severity = NoticeSeverity::Warning;
        spec.longContent = true;
        spec.closable = true;
        NoticeHost::of(this)->show(spec);
    }
    // The channel was stored with the other choices; the update service
    // follows it now (beta checks at once).
    updates::UpdateService& updateService = shell_.providers().safety().updates();
    // The channel is read back from the store rather than from the preferences page, so the
    // service follows what was really saved.
    updateService.switchUpdateChannel(updateService.readUpdateChannel());
    shell_.gate().refreshOnboarding();
}

}  // namespace vlx
