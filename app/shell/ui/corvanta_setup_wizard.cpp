/*
 * Hosts the setup wizard and carries out its "Finish" on a worker thread. The constructor wires
 * the wizard to the application's services; finish() then copies the choices and hands them to a
 * task that adds folders, saves the server, and stores the settings and backup choice in that
 * order. The task's single Result comes back through finishing_ to onFinishDone() on the UI
 * thread. An error there means the task stopped early, while a success can still carry a list of
 * refused folders.
 */
#include "app/shell/ui/corvanta_setup_wizard.h"

#include "app/core/core_provider.h"
#include "app/db/db_provider.h"
#include "app/servers/server_discovery.h"
#include "app/shell/app_providers.h"
#include "app/shell/first_run_setup.h"
#include "app/shell/shell_context.h"
#include "app/shell/ui/background_runner.h"
#include "app/shell/ui/backup_settings_wiring.h"
#include "app/shell/ui/library_screens.h"
#include "app/shell/ui/onboarding_screen.h"
#include "app/shell/ui/setup_wizard.h"
#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/notices.h"

#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

namespace vlx {

CorvantaSetupWizard::CorvantaSetupWizard(ShellContext& shell, QWidget* parent) : QWidget(parent), shell_(shell) {
    setObjectName(QStringLiteral("corvantaSetupWizard"));
    AppProviders& providers = shell_.providers();
    SettingsStore& settings = providers.core().settings();
    SetupServerStepServices servers{
        .runInBackground = backgroundRunner(providers),
        .database = providers.db().databaseHandle(),
        .discover =
            [&settings](const std::function<void(int, int)>& onProgress) {
                return servers::discoverServers(servers::DiscoveryServices{.settings = &settings}, onProgress);
            },
        // This wizard offers no quick-connect card.
        .quickConnect = {},
    };
    wizard_ = new SetupWizard(libraryRootQuestions().folders,
                              setupWizardDefaults(settings, providers.core().appDataFolder()), std::move(servers));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(40, 28, 40, 24);
    column->addWidget(wizard_);
    connect(wizard_, &SetupWizard::finishRequested, this, &CorvantaSetupWizard::finish);
    // Connected before any future is set, so even a task that ends at once is reported.
    connect(&finishing_, &QFutureWatcher<Result<QStringList>>::finished, this,
            [this] { onFinishDone(finishing_.result()); });
}

// Blocks until a running task has ended, because the task works through references to the
// providers and the folder intake and does not keep them alive.
CorvantaSetupWizard::~CorvantaSetupWizard() {
    finishing_.waitForFinished();
}

void CorvantaSetupWizard::finish() {
    // Busy stays set from here until onFinishDone(), so a second request cannot replace the future
    // that finishing_ is watching.
    if (wizard_->busy()) return;
    wizard_->setBusy(true);
    AppProviders& providers = shell_.providers();
    LibraryRootIntake& roots = shell_.libraryRoots();
    const SetupWizardChoices choices = wizard_->choices();
    finishing_.setFuture(QtConcurrent::run([&providers, &roots, choices]() -> Result<QStringList> {
        // Steps already done are not undone when a later one returns an error; another "Finish"
        // runs them all again from here.
        const QStringList refused = addSetupFolders(choices, roots);
        if (const auto draft = servers::setupServerDraft(choices.server)) {
            const auto saved = setupSavedServers(providers).saveServerConnection(*draft);
            if (!saved) return tl::make_unexpected(saved.error().message);
        }
        if (auto kept = storeSetupWizardChoices(providers.core().settings(), choices); !kept) {
            return tl::make_unexpected(kept.error());
        }
        const QString appData = providers.core().appDataFolder();
        prepareChosenBackupFolder(choices.backupFolder, appData);
        // A path of blanks counts as no folder: "  " trims to an empty string and the allowed
        // folders are left as they were.
        if (!choices.backupFolder.trimmed().isEmpty()) collectAllowedFoldersAgain(providers);
        return refused;
    }));
}

void CorvantaSetupWizard::onFinishDone(const Result<QStringList>& outcome) {
    wizard_->setBusy(false);
    if (!outcome) {
        showClosableNotice(this, QStringLiteral("Setup could not be finished"), outcome.error(),
                           NoticeSeverity::Error);
        return;
    }
    // An empty list means no folder was refused, so no notice is due. With two refused folders the
    // title is made for 2 and the text has two lines.
    if (outcome->isEmpty()) return;
    NoticeSpec spec;
    spec.title = refusedFoldersTitle(static_cast<int>(outcome->size()));
    spec.content = toneLabel(outcome->join(QLatin1Char('\n')), 12, TextTone::Primary);
    spec.severity = NoticeSeverity::Warning;
    spec.longContent = true;
    spec.closable = true;
    NoticeHost::of(this)->show(spec);
}

}  // namespace vlx
