#include "app/shell/ui/rename_screens.h"

#include "app/core/settings_store.h"
#include "app/library/metadata/manual_search.h"
#include "app/platform/file_manager.h"
#include "app/rename/duplicates/duplicate_detection.h"
#include "app/rename/ui/assist/pattern_assist_dialog.h"
#include "app/rename/ui/duplicates/duplicate_cleanup_dialogs.h"
#include "app/rename/ui/duplicates/duplicate_comparisons.h"
#include "app/rename/ui/duplicates/duplicate_result_notice.h"
#include "app/rename/ui/duplicates/duplicates_page.h"
#include "app/rename/ui/profile_editor/rename_profile_editor.h"
#include "app/rename/ui/profile_picker/rename_profile_picker.h"
#include "app/rename/ui/profiles/rename_profiles_controller.h"
#include "app/rename/ui/profiles/rules_profiles_page.h"
#include "app/rename/ui/yard/entry/yard_entry_frame.h"
#include "app/rename/ui/yard/entry/yard_header_bar.h"
#include "app/rename/ui/yard/switching_yard_page.h"
#include "app/rename/yard/details/match_tab_state.h"
#include "app/rename/yard/intake/switching_yard_intake.h"
#include "app/shell/app_providers.h"
#include "app/shell/shell_context.h"
#include "app/shell/shell_page_provider.h"
#include "app/shell/ui/settings_shell.h"

namespace vlx {

RenameProfilesController& renameProfilesController(ShellContext& shell) {
    if (auto* made = shell.findChild<RenameProfilesController*>(QString(), Qt::FindDirectChildrenOnly)) return *made;
    AppProviders& providers = shell.providers();
    RenameProfilesServices services{
        providers.databaseHandle(),
        providers.clock(),
        [&providers](std::function<void(std::stop_token)> work) { providers.runInBackground(std::move(work)); },
        RenameProfileQuestions::standard(),
        &openRenameProfileEditor,
        // Start-up stores the ready-made profiles (AppProviders::seedBuiltInRules).
        false,
    };
    return *new RenameProfilesController(std::move(services), &shell);
}

namespace {

std::optional<QList<RenameRule>> openPatternAssist(AppProviders& providers, QWidget* parent) {
    PatternAssistServices services;
    services.settings = &providers.settings();
    services.secrets = providers.secrets();
    services.runInBackground = [&providers](std::function<void(std::stop_token)> work) {
        providers.runInBackground(std::move(work));
    };
    services.openAssistSettings = [](QWidget* context) {
        openSettingsDialog(context, SettingsCategory::PatternAssist);
    };
    return runPatternAssistDialog(parent, std::move(services));
}

// The Match tab's reads through the one metadata client.
std::shared_ptr<const MatchLookups> makeMatchLookups(ShellContext& shell) {
    AppProviders& providers = shell.providers();
    VlxProxy& client = providers.metadataClient();
    auto search = std::make_shared<ManualSearch>(client, providers.settings());
    return std::make_shared<const MatchLookups>(metadataMatchLookups(
        client, search, providers.clock(),
        [&providers](std::function<void(std::stop_token)> work) { providers.runInBackground(std::move(work)); }));
}

}  // namespace

QWidget* makeRulesProfilesPage(ShellContext& shell) {
    // Until pipeline steps pick their profile, the picker opened from here is
    // where profiles are made, edited and tested.
    RenameProfilesController& controller = renameProfilesController(shell);
    AppProviders& providers = shell.providers();
    return new RulesProfilesPage(controller, [&controller, &providers](QWidget* parent) {
        pickRenameProfile(parent, std::nullopt, {&controller, {}, [&providers](QWidget* owner) {
                                                     return openPatternAssist(providers, owner);
                                                 }});
    });
}

QWidget* makeSwitchingYardPage(ShellContext& shell, UiScaleState& scale) {
    AppProviders& providers = shell.providers();
    YardScreenServices services{
        providers.switchingYard(),
        providers.yardIntake(),
        providers.yardEnrichment(),
        providers.batchRename(),
        providers.reviewDismissals(),
        providers.database(),
        providers.settings(),
        scale,
        [&providers](std::function<void(std::stop_token)> work) { providers.runInBackground(std::move(work)); },
        makeMatchLookups(shell),
    };
    auto* page = new SwitchingYardPage(services);
    if (auto* header = page->findChild<YardHeaderBar*>()) {
        QObject::connect(header, &YardHeaderBar::settingsRequested, page, [page] { openSettingsDialog(page); });
        QObject::connect(header, &YardHeaderBar::trackRecordRequested, page, [&shell] { shell.openTrackRecord(); });
        QObject::connect(header, &YardHeaderBar::backRequested, page,
                         [&shell] { shell.pages().setSelectedPage(ShellPageProvider::kHome); });
    }
    if (auto* entry = page->findChild<YardEntryFrame*>()) {
        QObject::connect(entry, &YardEntryFrame::firstShown, page,
                         [&shell] { shell.showCoachTipFor(QStringLiteral("switchingYardOpened")); });
    }
    return page;
}

QWidget* makeDuplicatesPage(ShellContext& shell) {
    AppProviders& providers = shell.providers();
    auto* page = new DuplicatesPage(providers.duplicatesController(), &lastFoldedPathCount,
                                    [&providers] { return providers.clock().now(); });
    DuplicateCleanupHooks hooks{
        providers.duplicatesController(), providers.settings(),
        [page](const DuplicateDeleteResult& result) { showDuplicateDeleteResult(page, result); },
        [page] { openSettingsDialog(page, SettingsCategory::StorageBackups); }};
    DuplicatesPageActions actions;
    actions.applyRecommendations = [page, hooks](const std::vector<DuplicateGroupRow>& targets) {
        applyRecommendations(page, hooks, targets);
    };
    actions.card.deleteCopy = [page, hooks](const DuplicateGroupMember& copy, const DuplicateGroupRow& row) {
        deleteDuplicateCopy(page, hooks, row, copy);
    };
    actions.card.markIntentional = [page, hooks](const DuplicateGroup& group) {
        markGroupIntentional(page, hooks, group, [page](const QString& key) { page->unselect(key); });
    };
    actions.card.revealInFolder = [](const QString& path) { return platform::revealInFileManager(path); };
    actions.card.sendToYard = [&providers](const QString& path,
                                           std::function<void(std::optional<int>, const QString&)> done) {
        providers.yardIntake().processPaths({path}, [done = std::move(done)](const auto& added) {
            if (added) {
                done(added->added, QString());
            } else {
                done(std::nullopt, added.error());
            }
        });
    };
    auto* comparisons = new DuplicateComparisons(providers.database(), page);
    actions.card.compare = [page, comparisons](const DuplicateGroupMember& a, const DuplicateGroupMember& b) {
        comparisons->open(a.path, b.path, page);
    };
    page->setActions(std::move(actions));
    page->followFocusRequests(providers.duplicateFocus());
    return page;
}

}  // namespace vlx
