/*
 * Assembles the screens for rename profiles, Organization, the Switching Yard and Duplicates from
 * the application's services. Each page gets a bundle of references and callbacks, and the
 * callbacks look up most services when they run. Two objects belong to the window instead of a
 * page, the profiles controller and the Organization tab choice: they are made on first request as
 * children of the shell and found there again later. The bundles refer to the shell and the
 * providers without owning them, so both must outlive the pages. Organising a folder goes from a
 * database read on a worker to a dialog on the screen's thread, then to a callback once that
 * dialog is destroyed.
 */
#include "app/shell/ui/rename_screens.h"
#include "app/media/ui/player/compare_files_dialog.h"
#include "app/shell/ui/player_screens.h"

#include "app/catalog/roots/file_name_ignore_store.h"
#include "app/core/guarded_continuation.h"
#include "app/core/settings_store.h"
#include "app/identify/metadata/manual_search.h"
#include "app/naming/compliance/compliance_state.h"
#include "app/naming/compliance/naming_compliance_service.h"
#include "app/naming/ui/assist/pattern_assist_dialog.h"
#include "app/naming/ui/profile_editor/rename_profile_editor.h"
#include "app/naming/ui/profile_picker/rename_profile_picker.h"
#include "app/naming/ui/profiles/rename_profiles_controller.h"
#include "app/naming/ui/profiles/rules_profiles_page.h"
#include "app/platform/file_manager.h"
#include "app/safety/safety_provider.h"
#include "app/safety/ui/tools/tool_update_banner.h"
#include "app/shell/app_providers.h"
#include "app/shell/coach_tips.h"
#include "app/shell/shell_context.h"
#include "app/shell/shell_page_provider.h"
#include "app/shell/ui/background_runner.h"
#include "app/shell/ui/cleanup_screens.h"
#include "app/shell/ui/library_screens.h"
#include "app/shell/ui/pipeline_screens.h"
#include "app/shell/ui/settings_shell.h"
#include "app/shell/ui/storage_health_notices.h"
#include "app/trash/duplicates/duplicate_detection.h"
#include "app/trash/ui/duplicates/duplicate_cleanup_dialogs.h"
#include "app/trash/ui/duplicates/duplicate_result_notice.h"
#include "app/trash/ui/duplicates/duplicates_page.h"
#include "app/ui_kit/notices.h"
#include "app/yard/details/match_tab_state.h"
#include "app/yard/folder_map/folder_organise.h"
#include "app/yard/folder_map/organization_tabs.h"
#include "app/yard/intake/switching_yard_intake.h"
#include "app/yard/ui/entry/yard_entry_frame.h"
#include "app/yard/ui/entry/yard_header_bar.h"
#include "app/yard/ui/organise/organise_dialog.h"
#include "app/yard/ui/organise/organise_entry.h"
#include "app/yard/ui/organization/organization_page.h"
#include "app/yard/ui/switching_yard_page.h"

#include <QChildEvent>
#include <QPointer>

namespace vlx {

RenameProfilesController& renameProfilesController(ShellContext& shell) {
    // The shell's direct children serve as the store: the first call finds none and makes the
    // controller, the second finds that one and returns it. Looking no deeper keeps a controller
    // owned by some other widget from being taken for the window's.
    if (auto* made = shell.findChild<RenameProfilesController*>(QString(), Qt::FindDirectChildrenOnly)) return *made;
    AppProviders& providers = shell.providers();
    RenameProfilesServices services{
        providers.db().databaseHandle(),
        providers.core().clock(),
        backgroundRunner(providers),
        RenameProfileQuestions::standard(),
        &openRenameProfileEditor,
        // Start-up stores the ready-made profiles (the rename provider's seedReadyMadeProfiles).
        false,
    };
    // The shell as parent is what lets the next call find this object, and it also deletes it.
    // Without the parent, each call would make another controller.
    return *new RenameProfilesController(std::move(services), &shell);
}

namespace {

std::optional<QList<RenameRule>> openPatternAssist(AppProviders& providers, QWidget* parent) {
    // The settings go in as a plain pointer into the providers, while the way to the assist
    // settings needs nothing but the widget the dialog hands over.
    PatternAssistServices services{
        .settings = &providers.core().settings(),
        .secrets = providers.core().secrets(),
        .runInBackground = backgroundRunner(providers),
        .openAssistSettings = [](QWidget* context) { openSettingsDialog(context, SettingsCategory::PatternAssist); },
    };
    return runPatternAssistDialog(parent, std::move(services));
}

// The Match tab's reads through the one metadata client.
std::shared_ptr<const MatchLookups> makeMatchLookups(ShellContext& shell) {
    AppProviders& providers = shell.providers();
    VlxProxy& client = providers.library().metadataClient();
    // The search is passed on as a shared pointer, since this function's own reference ends on
    // return. The client is passed by reference and belongs to the library provider.
    auto search = std::make_shared<ManualSearch>(client, providers.core().settings());
    return std::make_shared<const MatchLookups>(
        metadataMatchLookups(client, search, providers.core().clock(), backgroundRunner(providers)));
}

// Calls `afterwards` once, when the Organise dialog that opens over `screen`
// has closed; the dialog is made once the folder's items are read.
class OrganiseDialogWatch : public QObject {
public:
    OrganiseDialogWatch(QWidget* screen, std::function<void()> afterwards)
        : QObject(screen), afterwards_(std::move(afterwards)) {
        // The dialog does not exist yet, so there is nothing to connect to; watching the screen's
        // child events is how it gets noticed. As a child of the screen, the watch cannot outlive
        // it.
        screen->installEventFilter(this);
    }

protected:
    // Returns false on every path, so the screen still receives all its events; the filter
    // observes and swallows nothing.
    bool eventFilter(QObject* watched, QEvent* event) override {
        // ChildPolished comes late enough for the cast below. At ChildAdded the child may still be
        // under construction, and the cast to OrganiseDialog would then fail.
        if (event->type() != QEvent::ChildPolished) return false;
        auto* dialog = qobject_cast<OrganiseDialog*>(static_cast<QChildEvent*>(event)->child());
        // Other children of the screen get polished too; they are passed over and the watch goes
        // on waiting.
        if (dialog == nullptr) return false;
        // One watch serves one dialog. Left in place, the filter would also catch the next
        // Organise dialog and run `afterwards_` a second time.
        watched->removeEventFilter(this);
        // Waits for the dialog's destruction, not for a result, so accepting and cancelling both
        // lead here. With `this` as context, the connection ends if the watch goes first.
        connect(dialog, &QObject::destroyed, this, [this] {
            afterwards_();
            // Deferred because this lambda is still running on a connection of the watch; an
            // immediate delete would pull the object away beneath it.
            deleteLater();
        });
        return false;
    }

private:
    std::function<void()> afterwards_;
};

// Opens Organise for the library files lying directly in one folder of the
// folder map, or says there are none.
void organiseFolder(AppProviders& providers, QWidget* from, const QString& folder, std::function<void()> afterwards) {
    // The screen can be closed while the read is under way, so the continuation checks this
    // guarded pointer instead of trusting `from`.
    QPointer<QWidget> screen(from);
    // The folder name is copied into the job, since the caller's string may be gone by the time
    // the worker gets to it.
    auto reading =
        runOnDatabaseWorker([folder](LibraryDatabase& database) { return organiseSelectionInFolder(database, folder); },
                            providers.db().databaseHandle());
    // Takes the result back to the screen's thread, where widgets may be created and shown.
    continueOnThreadOf(
        from, reading,
        [&providers, screen,
         afterwards = std::move(afterwards)](const DbResult<QList<OrganiseSelectionItem>>& selection) {
            // A screen that is merely hidden counts as gone as well: a user who has moved to
            // another page gets no notice or dialog from the old one. `afterwards` is not called
            // then.
            if (!screen || !screen->isVisible()) return;
            // A failed read is told apart from an empty folder: this one shows the error's text,
            // the next one explains why there is nothing to do. Neither calls `afterwards`, as no
            // dialog has opened.
            if (!selection) {
                TextNoticeOptions options;
                options.error = selection.error().message;
                showTextNotice(screen, QStringLiteral("Could not organize"), options);
                return;
            }
            if (selection->isEmpty()) {
                TextNoticeOptions options;
                options.next = QStringLiteral("Its files are not in the library as films or episodes.");
                showTextNotice(screen, QStringLiteral("Nothing in this folder can be organized"), options);
                return;
            }
            // Must come before organiseItems: a watch installed later could miss the dialog's
            // polish event and would then never call `afterwards`.
            new OrganiseDialogWatch(screen, afterwards);
            organiseItems(screen, {providers.db().databaseHandle(), providers.rename().organiseChoices(), {},
                              providers.rename().serverRescanAfterMoves(), &providers.core().processingCenter()},
                          *selection);
        });
}

}  // namespace

RenameProfilePickerServices renameProfilePickerServices(ShellContext& shell) {
    AppProviders& providers = shell.providers();
    // Asking for these services also creates the profiles controller if nobody has yet. The bundle
    // holds a pointer to it, valid while the shell lives.
    return {&renameProfilesController(shell), {},
            [&providers](QWidget* owner) { return openPatternAssist(providers, owner); }};
}

QWidget* makeRulesProfilesPage(ShellContext& shell) {
    // The picker's services are gathered when the callback runs, not when the page is made.
    return new RulesProfilesPage(renameProfilesController(shell), [&shell](QWidget* parent) {
        pickRenameProfile(parent, std::nullopt, renameProfilePickerServices(shell));
    });
}

OrganizationTabChoice& organizationTabChoice(ShellContext& shell) {
    // Found or made in the same way as the profiles controller. The page receives a reference, so
    // a chosen tab survives the page being destroyed and built again.
    if (auto* made = shell.findChild<OrganizationTabChoice*>(QString(), Qt::FindDirectChildrenOnly)) return *made;
    return *new OrganizationTabChoice(&shell);
}

QWidget* makeOrganizationPage(ShellContext& shell) {
    AppProviders& providers = shell.providers();
    // The three ignore callbacks below capture this store by reference; it belongs to the rename
    // provider and must outlive the page.
    FileNameIgnoreStore& ignores = providers.rename().fileNameIgnores();
    // Filled by position, so the entries must follow the order of the struct's fields. The add and
    // remove callbacks have the same signature: swapping them would still compile, and ignoring a
    // file would then lift its ignore.
    OrganizationServices services{
        providers.db().database(),
        providers.rename().complianceState(),
        backgroundRunner(providers),
        [&providers] { return providers.rename().namingCompliance().loadCachedComplianceIfEmpty(); },
        [&ignores] { return ignores.load(); },
        [&ignores](const QStringList& paths) { ignores.add(paths); },
        [&ignores](const QStringList& paths) { ignores.remove(paths); },
        [&providers](QWidget* from, const QString& folder, std::function<void()> afterwards) {
            organiseFolder(providers, from, folder, std::move(afterwards));
        },
        [&providers] { return makeUnreadableFilesView(providers); },
        [&shell](const QString& page) { return shell.pages().selectPageNamed(page); },
        [&shell](QWidget* from, const QStringList& paths) {
            // `from` goes into the intake's screen calls, so whatever they show belongs to the
            // widget that asked.
            shell.providers().rename().yardIntake().sendNamingIssuesToYard(paths,
                                                                           libraryIntakeScreenCalls(shell, from));
        },
    };
    return new OrganizationPage(std::move(services), organizationTabChoice(shell));
}

QWidget* makeSwitchingYardPage(ShellContext& shell, UiScaleState& scale) {
    AppProviders& providers = shell.providers();
    // Designated initialisers must keep the order in which the struct declares its fields; a new
    // entry goes at its declared place, not at the end.
    YardScreenServices services{
        .state = providers.rename().switchingYard(),
        .intake = providers.rename().yardIntake(),
        .enrichment = providers.rename().yardEnrichment(),
        .rename = providers.rename().batchRename(),
        .dismissals = providers.rename().reviewDismissals(),
        .database = providers.db().database(),
        .settings = providers.core().settings(),
        .scale = scale,
        .runInBackground = backgroundRunner(providers),
        .matchLookups = makeMatchLookups(shell),
        .openPlayer = yardPreviewOpener(providers),
        .compareFiles = &openCompareFiles,
        .makePipelinesView =
            [&shell](QWidget* parent, std::function<void()> showSmart) {
                return makePipelinesPanel(shell, parent, std::move(showSmart));
            },
        .detailsFirstShown = [&shell] { shell.showCoachTipFor(coachMilestoneName(CoachMilestone::InspectorOpened)); },
        .openNamingSettings = [](QWidget* from) { openSettingsDialog(from, SettingsCategory::Naming); },
        .openRulesAndProfiles = [](QWidget* from) { openSettingsDialog(from, SettingsCategory::RulesProfiles); },
        .lookUpHealth = &providers.library().metadataHealth(),
    };
    auto* page = new SwitchingYardPage(services);
    page->addBanner(makeStorageHealthBanner(providers.library().storageHealthController()));
    page->addBanner(new tools::ToolUpdateBanner(providers.safety().toolUpdates()));
    // The page builds its own header, so it is looked up among the descendants, and the signals
    // are connected only if there is one. The page as context drops the connections along with it.
    if (auto* header = page->findChild<YardHeaderBar*>()) {
        QObject::connect(header, &YardHeaderBar::settingsRequested, page, [page] { openSettingsDialog(page); });
        QObject::connect(header, &YardHeaderBar::trackRecordRequested, page, [&shell] { shell.openTrackRecord(); });
        QObject::connect(header, &YardHeaderBar::backRequested, page,
                         [&shell] { shell.pages().setSelectedPage(ShellPageProvider::kHome); });
    }
    // The coach tip is tied to the frame's firstShown signal, so building the page does not bring
    // up the tip by itself.
    if (auto* entry = page->findChild<YardEntryFrame*>()) {
        QObject::connect(entry, &YardEntryFrame::firstShown, page,
                         [&shell] { shell.showCoachTipFor(QStringLiteral("switchingYardOpened")); });
    }
    return page;
}

QWidget* makeDuplicatesPage(ShellContext& shell) {
    AppProviders& providers = shell.providers();
    // Made before its hooks and actions because both capture the page pointer; that is why the
    // actions are handed over later through setActions.
    auto* page = new DuplicatesPage(providers.rename().duplicatesController(), &lastFoldedPathCount,
                                    [&providers] { return providers.core().clock().now(); });
    // Copied into each action that changes duplicates, so that deleting one copy, marking a group
    // and applying recommendations report results and open the storage settings in the same way.
    DuplicateCleanupHooks hooks{
        providers.rename().duplicatesController(), providers.core().settings(),
        [page](const DuplicateDeleteResult& result) { showDuplicateDeleteResult(page, result); },
        [page] { openSettingsDialog(page, SettingsCategory::StorageBackups); }};
    DuplicatesPageActions actions{
        .applyRecommendations =
            [page, hooks](const std::vector<DuplicateGroupRow>& targets) {
                applyRecommendations(page, hooks, targets);
            },
        .card = {
            .deleteCopy = [page, hooks](const DuplicateGroupMember& copy,
                                        const DuplicateGroupRow& row) { deleteDuplicateCopy(page, hooks, row, copy); },
            .markIntentional =
                [page, hooks](const DuplicateGroup& group) {
                    // The page takes the key it is given out of its selection, so a group just
                    // marked as intentional does not stay selected for a later clean-up.
                    markGroupIntentional(page, hooks, group, [page](const QString& key) { page->unselect(key); });
                },
            .sendToYard =
                [&providers](const QString& path, std::function<void(std::optional<int>, const QString&)> done) {
                    // `done` gets either a count or an error text. If the intake reports 1 added,
                    // it is called with 1 and an empty string; if the intake fails, with no count
                    // and the error.
                    providers.rename().yardIntake().processPaths({path}, [done = std::move(done)](const auto& added) {
                        if (added) {
                            done(added->added, QString());
                        } else {
                            done(std::nullopt, added.error());
                        }
                    });
                },
            .revealInFolder = [](const QString& path) { return platform::revealInFileManager(path); },
            .compare =
                [page](const DuplicateGroupMember& a, const DuplicateGroupMember& b) {
                    openCompareFiles(page, PlayerFile::fromPath(a.path, a.fileName),
                                     PlayerFile::fromPath(b.path, b.fileName), false, {});
                },
        },
    };
    page->setActions(std::move(actions));
    // Comes after setActions, so a focus request reaches a page whose actions are already in
    // place.
    page->followFocusRequests(providers.rename().duplicateFocus());
    return page;
}

}  // namespace vlx
