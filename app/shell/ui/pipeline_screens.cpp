#include "app/shell/ui/pipeline_screens.h"

#include "app/automation/pipeline_screens/related_files_follow_up.h"
#include "app/automation/pipelines/pipeline_lanes.h"
#include "app/automation/pipelines/pipeline_provider.h"
#include "app/automation/pipelines/pipeline_run_queue.h"
#include "app/automation/pipelines/pipeline_template_store.h"
#include "app/automation/pipelines/step_summary_sources.h"
#include "app/automation/pipelines/steps/step_settings.h"
#include "app/automation/ui/pipelines/automation_rules_page.h"
#include "app/automation/ui/pipelines/drive_trigger_dialog.h"
#include "app/automation/ui/pipelines/pipelines_panel.h"
#include "app/automation/ui/pipelines/transcode_step_editor.h"
#include "app/catalog/scan/path_access_guard.h"
#include "app/core/guarded_continuation.h"
#include "app/core/settings_store.h"
#include "app/db/library_database.h"
#include "app/db/tables/library_roots_ignored_files.h"
#include "app/db/tables/rename_profiles.h"
#include "app/db/tables/storage_tiers_sources.h"
#include "app/db/tables/table_helpers.h"
#include "app/db/tables/transcode_profiles.h"
#include "app/media/transcode/gpu_capability_service.h"
#include "app/media/transcode/transcode_provider.h"
#include "app/naming/rules/rule_json.h"
#include "app/naming/ui/profile_picker/rename_profile_picker.h"
#include "app/servers/ui/notify_servers_step_editor.h"
#include "app/shell/app_providers.h"
#include "app/shell/shell_context.h"
#include "app/shell/shell_page_provider.h"
#include "app/shell/shell_provider.h"
#include "app/shell/ui/background_runner.h"
#include "app/shell/ui/help_screen.h"
#include "app/shell/ui/rename_screens.h"
#include "app/shell/ui/server_screens.h"
#include "app/subtitles/generation/generation_request_run.h"
#include "app/subtitles/ui/generation/subtitle_step_editors.h"
#include "app/trash/originals/original_handling.h"
#include "app/trash/trash_settings.h"
#include "app/trash/ui/cleanup/delete_credential.h"
#include "app/yard/ui/entry/yard_entry_frame.h"
#include "app/yard/ui/relations/pipeline_cascade_calls.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QVBoxLayout>

namespace vlx {

namespace {

QVariantMap variantSettings(const Json& settings) {
    return QJsonDocument::fromJson(QByteArray::fromStdString(settings.dump())).object().toVariantMap();
}

Json jsonSettings(const QVariantMap& settings) {
    return Json::parse(
        QJsonDocument(QJsonObject::fromVariantMap(settings)).toJson(QJsonDocument::Compact).toStdString(), nullptr,
        false);
}

StepSettingsEditor notifyServersEditor(AppProviders& providers) {
    return [&providers](QWidget* parent, const Json& settings, std::function<void(std::optional<Json>)> done) {
        auto* editor =
            new servers::NotifyServersStepEditor(variantSettings(settings), savedServerServices(providers), parent);
        editor->setAttribute(Qt::WA_DeleteOnClose);
        editor->setWindowModality(Qt::WindowModal);
        QObject::connect(editor, &QDialog::finished, editor, [editor, done = std::move(done)] {
            const auto chosen = editor->result();
            done(chosen ? std::optional<Json>(jsonSettings(*chosen)) : std::nullopt);
        });
        editor->open();
    };
}

StepSettingsEditor regexProfileEditor(ShellContext& shell) {
    return [&shell](QWidget* parent, const Json& settings, std::function<void(std::optional<Json>)> done) {
        const auto current = settingWholeNumber(settings, "renameProfileId");
        auto* picker = new RenameProfilePicker(current, renameProfilePickerServices(shell), parent);
        picker->setAttribute(Qt::WA_DeleteOnClose);
        picker->setWindowModality(Qt::WindowModal);
        QObject::connect(picker, &QDialog::finished, picker, [picker, done = std::move(done)](int outcome) {
            const auto chosen = picker->selectedProfileId();
            if (outcome != QDialog::Accepted || !chosen) {
                done(std::nullopt);
                return;
            }
            done(Json{{"renameProfileId", *chosen}});
        });
        picker->open();
    };
}

// What the originals question and the transcode editor say about the trash.
TrashFacts trashFactsOf(const SettingsStore& settings) {
    return {isTrashEnabled(settings), trashRetentionDays(settings)};
}

// Reads the profiles, storage places and trash facts, then opens the editor;
// the graphics report narrows its profiles once it has come.
StepSettingsEditor transcodeStepEditor(AppProviders& providers) {
    return [&providers](QWidget* parent, const Json& settings, std::function<void(std::optional<Json>)> done) {
        QPointer<QWidget> owner(parent);
        BackgroundRunner runner = backgroundRunner(providers);
        auto reading = resultOnRunner<TranscodeStepEditorFacts>(
            runner, [database = providers.db().databaseHandle(), &store = providers.core().settings()](std::stop_token) {
                TranscodeStepEditorFacts facts;
                const auto profiles = database->run(
                    [](DbSession& session) { return transcodeProfilesWithBuiltIns(session); });
                // A list that cannot be read says so in the editor; it is never
                // shown as an empty one.
                const auto targets = loadTranscodeStepTargets(*database, store);
                if (profiles) facts.profiles = *profiles;
                if (targets) {
                    facts.tiers = targets->tiers;
                    facts.sources = targets->sources;
                    facts.trash = TrashFacts{targets->trashEnabled, targets->trashRetentionDays};
                } else {
                    facts.trash = trashFactsOf(store);
                }
                const DbError* failed = !profiles ? &profiles.error() : !targets ? &targets.error() : nullptr;
                if (failed) {
                    qWarning().noquote() << QStringLiteral("PipelinesPanel: could not read the transcode choices: ") +
                                                failed->message;
                    facts.loadError = failed->message;
                }
                return facts;
            });
        continueOnThreadOf(parent, reading, [&providers, owner, settings, done](TranscodeStepEditorFacts facts) {
            if (!owner) return;
            facts.pickFolder = [](QWidget* over, std::function<void(const QString&)> picked) {
                pickFolderFor(over, QStringLiteral("Choose where originals go"), std::move(picked));
            };
            auto* editor = new TranscodeStepEditor(settings, std::move(facts), owner);
            editor->setAttribute(Qt::WA_DeleteOnClose);
            editor->setWindowModality(Qt::WindowModal);
            QObject::connect(editor, &QDialog::finished, editor, [editor, done] { done(editor->result()); });
            continueOnThreadOf(editor, providers.transcode().gpuCapabilities().getGpuCapabilities(),
                               [editor](const GpuCapabilityReport& report) { editor->setGpuReport(report); });
            editor->open();
        });
    };
}

void pickFilesToQueue(QWidget* parent, const QString& title, std::function<void(const QStringList&)> picked) {
    auto* dialog = new QFileDialog(parent, title);
    dialog->setObjectName(QStringLiteral("pipelines-pick-files"));
    dialog->setFileMode(QFileDialog::ExistingFiles);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::WindowModal);
    QObject::connect(dialog, &QFileDialog::filesSelected, dialog, std::move(picked));
    dialog->open();
}

std::vector<RemovableDrive> listAttachedDrives() {
    return SystemRemovableDriveLister().listRemovableDrives();
}

}  // namespace

void pickFolderFor(QWidget* parent, const QString& title, std::function<void(const QString&)> picked) {
    pickFolderFrom(parent, title, QString(), std::move(picked));
}

void pickFolderFrom(QWidget* parent, const QString& title, const QString& start,
                    std::function<void(const QString&)> picked) {
    auto* dialog = new QFileDialog(parent, title, start);
    dialog->setFileMode(QFileDialog::Directory);
    dialog->setOption(QFileDialog::ShowDirsOnly);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::WindowModal);
    QObject::connect(dialog, &QFileDialog::fileSelected, dialog, std::move(picked));
    dialog->open();
}

QWidget* makeAutomationRulesPage(ShellContext& shell) {
    AppProviders& providers = shell.providers();
    auto page = std::make_shared<QPointer<QWidget>>();
    AutomationRulesServices services{
        .database = providers.db().databaseHandle(),
        .lanes = providers.pipelines().lanes(),
        .settings = providers.core().settings(),
        .clock = providers.core().clock(),
        .runInBackground = backgroundRunner(providers),
        .listTemplates = [&templates = providers.pipelines().templates()] { return templates.listTemplates(); },
        .openPipelines =
            [&shell, page] {
                // The settings dialog closes first; the Yard then opens on its Pipelines side.
                if (*page) (*page)->window()->close();
                if (!shell.pages().selectPageNamed(QStringLiteral("Switching Yard"))) return;
                for (QWidget* top : QApplication::topLevelWidgets()) {
                    if (auto* entry = top->findChild<YardEntryFrame*>())
                        entry->entryState().setMode(YardMode::Pipelines);
                }
            },
    };
    auto* made = new AutomationRulesPage(std::move(services));
    *page = made;
    return made;
}

QWidget* makePipelinesPanel(ShellContext& shell, QWidget* parent, std::function<void()> showSmart) {
    AppProviders& providers = shell.providers();
    PipelineProvider& pipelines = providers.pipelines();
    LibraryDatabase& database = providers.db().database();
    SettingsStore& settings = providers.core().settings();
    PipelinesPanelServices services{
        .model = {.templates = pipelines.templates(),
                  .queue = pipelines.runQueue(),
                  .settings = settings,
                  .runInBackground = backgroundRunner(providers),
                  .loadSummarySources = [&database, &settings] { return readStepSummarySources(database, settings); },
                  .changes = database.changes()},
        .editors = {{QStringLiteral("notify_servers"), notifyServersEditor(providers)},
                    {QStringLiteral("regex_rename"), regexProfileEditor(shell)},
                    {QStringLiteral("transcode"), transcodeStepEditor(providers)},
                    {QStringLiteral("subtitle_generate"),
                     [&providers](QWidget* parent, const Json& settings,
                                  std::function<void(std::optional<Json>)> done) {
                         editSubtitleGenerateStep(parent, settings, providers.shell().generationContext().asrProfiles(),
                                                  std::move(done));
                     }},
                    {QStringLiteral("subtitle_translate"), &editSubtitleTranslateStep}},
        .pickFiles = &pickFilesToQueue,
        .trashFacts = [&settings] { return trashFactsOf(settings); },
        .confirmDeleteWithPin =
            [](QWidget* context) {
                return confirmDeleteWithPin(context, QStringLiteral("Save a pipeline that deletes original files"),
                                            std::nullopt,
                                            QStringLiteral("The pipeline was not saved"));
            },
        .showSmartTab = std::move(showSmart),
        .makeTriggersModel =
            [&providers, &database, &settings](qint64 templateId) {
                const QString appData = providers.core().appDataFolder();
                PipelineTriggersModel::Services triggers{
                    providers.shell().pipelineTriggerStore(),
                    database,
                    providers.core().clock(),
                    backgroundRunner(providers),
                    [&database, &settings, appData] {
                        const auto refreshed =
                            collectAllowedRoots(pathAccessGuardInstance(), database, settings, appData);
                        if (!refreshed) {
                            qWarning().noquote()
                                << QStringLiteral("PipelinesPanel: could not refresh the allowed folders: ") +
                                       refreshed.error().message;
                        }
                    },
                    &listAttachedDrives};
                return std::make_unique<PipelineTriggersModel>(std::move(triggers), templateId);
            },
        .pickFolder = &pickFolderFor,
        .chooseDrive =
            [&providers](QWidget* parent, std::function<void(const DriveTriggerChoice&)> chosen) {
                chooseTriggerDrive(parent, {backgroundRunner(providers), &listAttachedDrives, &pickFolderFrom},
                                   std::move(chosen));
            },
        .openWalkthrough =
            [&providers](QWidget* parent) {
                auto* dialog = new QDialog(parent);
                dialog->setObjectName(QStringLiteral("pipelines-walkthrough"));
                dialog->setWindowTitle(QStringLiteral("Pipelines — how it works"));
                dialog->setAttribute(Qt::WA_DeleteOnClose);
                dialog->setWindowModality(Qt::WindowModal);
                dialog->setMaximumSize(960, 700);
                auto* column = new QVBoxLayout(dialog);
                auto* viewer = new HelpViewer(HelpTopic::Pipelines, backgroundRunner(providers));
                viewer->setMinimumSize(920, 540);
                column->addWidget(viewer, 1);
                auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, dialog);
                QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
                column->addWidget(buttons);
                dialog->open();
            },
    };
    auto* panel = new PipelinesPanel(std::move(services), parent);
    new RelatedFilesFollowUp(pipelines.runQueue(), providers.rename().cascadeRename(), pipelineCascadeCalls(panel),
                             panel);
    return panel;
}

}  // namespace vlx
