/*
 * Assembles the main window's screen from parts made elsewhere. registerShellPages() fills the
 * registries with page factories, and createApplicationScreen() adds the Switching Yard, creates
 * the ShellContext those factories are given, and nests the widgets: the first-screen gate inside
 * the notice overlay inside the zoom shortcuts. The outermost widget also owns the shell context
 * and sets how long the app lock's credential gate stays installed. The providers and the scale
 * are held by reference and have to outlive the returned widget.
 */
#include "app/shell/ui/application_screen.h"
#include "app/shell/ui/audio_screens.h"

#include "app/shell/library_root_intake.h"

#include "app/automation/notifications/in_app_notice_center.h"
#include "app/automation/ui/notice_overlay.h"
#include "app/safety/lock/lock_triggers.h"
#include "app/safety/ui/protected_action_gate.h"
#include "app/shell/app_providers.h"
#include "app/shell/coach_tips.h"
#include "app/shell/shell_context.h"
#include "app/shell/ui/about_screens.h"
#include "app/shell/ui/assist_screens.h"
#include "app/shell/ui/cleanup_screens.h"
#include "app/shell/ui/dashboard_screens.h"
#include "app/shell/ui/first_screen_gate.h"
#include "app/shell/ui/first_screen_gate_wiring.h"
#include "app/shell/ui/general_settings_page.h"
#include "app/shell/ui/library_screens.h"
#include "app/shell/ui/match_checker_screens.h"
#include "app/shell/ui/naming_screens.h"
#include "app/shell/ui/notification_screens.h"
#include "app/shell/ui/originals_screens.h"
#include "app/shell/ui/pipeline_screens.h"
#include "app/shell/ui/playlist_screens.h"
#include "app/shell/ui/rename_screens.h"
#include "app/shell/ui/review_screens.h"
#include "app/shell/ui/security_screens.h"
#include "app/shell/ui/server_screens.h"
#include "app/shell/ui/shell_widgets.h"
#include "app/shell/ui/subtitle_screens.h"
#include "app/shell/ui/transcode_screens.h"
#include "app/trash/ui/cleanup/delete_credential.h"
#include "app/ui_kit/zoom_shortcuts.h"

namespace vlx {

// Stores factories, not widgets: no page is built here, and each factory gets the ShellContext
// when it is called. The General page needs a lambda because a constructor has no address to pass.
// Call this before the screens are moved into createApplicationScreen(), as showRootView() does.
void registerShellPages(ShellScreens& screens) {
    screens.settingsPages.add(SettingsCategory::General,
                              [](ShellContext& shell) -> QWidget* { return new GeneralSettingsPage(shell); });
    screens.settingsPages.add(SettingsCategory::Library, &makeLibrarySettingsPage);
    screens.settingsPages.add(SettingsCategory::Naming, &makeNamingSettingsPage);
    screens.settingsPages.add(SettingsCategory::RulesProfiles, &makeRulesProfilesPage);
    screens.settingsPages.add(SettingsCategory::PatternAssist, &makePatternAssistSettingsPage);
    screens.settingsPages.add(SettingsCategory::Workflow, &makeAutomationRulesPage);
    screens.settingsPages.add(SettingsCategory::ReportsNotifications, &makeReportsNotificationsPage);
    screens.settingsPages.add(SettingsCategory::ServerIntegrations, &makeServerIntegrationsPage);
    screens.settingsPages.add(SettingsCategory::StorageBackups, &makeStorageBackupsPage);
    screens.settingsPages.add(SettingsCategory::AiModels, &makeAiModelsPage);
    screens.settingsPages.add(SettingsCategory::Lumaquill, &makeLumaquillPage);
    screens.settingsPages.add(SettingsCategory::SecurityPrivacy, &makeSecurityPrivacyPage);
    screens.settingsPages.add(SettingsCategory::About, &makeAboutSettingsPage);
    screens.pages.add({QStringLiteral("Dashboard"), shellIcon(QStringLiteral("media")), &makeDashboardPage});
    screens.pages.add({QStringLiteral("TV Shows"), shellIcon(QStringLiteral("tv")), &makeTvShowsPage});
    screens.pages.add({QStringLiteral("Movies"), shellIcon(QStringLiteral("movie")), &makeMoviesPage});
    screens.pages.add({QStringLiteral("Home media"), shellIcon(QStringLiteral("picture")), &makeHomeMediaPage});
    screens.pages.add({QStringLiteral("Missing Episodes"), shellIcon(QStringLiteral("warning")), &makeMissingEpisodesPage});
    screens.pages.add({QStringLiteral("Organization"), shellIcon(QStringLiteral("folder")), &makeOrganizationPage});
    screens.pages.add({QStringLiteral("Cleanup"), shellIcon(QStringLiteral("trash")), &makeCleanupPage});
    screens.pages.add({QStringLiteral("Duplicates"), shellIcon(QStringLiteral("media")), &makeDuplicatesPage});
    screens.pages.add({QStringLiteral("Match Checker"), shellIcon(QStringLiteral("info")), &makeMatchCheckerPage});
    screens.pages.add({QStringLiteral("Servers"), shellIcon(QStringLiteral("server")), &makeServerSyncPage});
    // "Needs review" and "Audio quality" are the entries here that give a fourth member, a
    // function that follows a count; the others leave it at its default.
    screens.pages.add({QStringLiteral("Needs review"), shellIcon(QStringLiteral("info")), &makeReviewListPage,
                       &followNeedsReviewCount});
    screens.pages.add({QStringLiteral("Subtitles"), shellIcon(QStringLiteral("subtitles")), &makeSubtitleManagerPage});
    screens.pages.add({QStringLiteral("Shrink & Convert"), shellIcon(QStringLiteral("media")), &makeShrinkConvertPage});
    screens.pages.add({QStringLiteral("Maintenance"), shellIcon(QStringLiteral("sync")), &makeMaintenancePage});
    screens.pages.add({QStringLiteral("Playlists"), shellIcon(QStringLiteral("media")), &makePlaylistsPage});
    screens.pages.add({QStringLiteral("Audio quality"), shellIcon(QStringLiteral("media")), &makeAudioQualityPage,
                       &followFlaggedAudioCount});
}

void registerCoachTips(CoachTipCatalogue& tips) {
    // The id and the event name become strings through QLatin1String, so both must stay plain
    // Latin-1 literals. Events may repeat: the two track record tips share "trackRecordOpened",
    // and their ids tell them apart.
    const auto tip = [&tips](const char* id, const char* event, const QString& title, const QString& text,
                             bool anchored) {
        CoachTip made{QLatin1String(id), QLatin1String(event), title, text};
        made.anchored = anchored;
        tips.add(made);
    };
    tip("library.scan-shortcut", "libraryOpened", QStringLiteral("Press F5 to rescan"),
        QStringLiteral("Anywhere in the library; useful when files arrive outside VLX."), true);
    tip("subtitle-manager.generate-ai", "subtitleManagerOpened", QStringLiteral("Generate subtitles locally with AI"),
        QStringLiteral("Lumaquill runs the transcription on your machine — no cloud accounts, no API keys. Click "
                       "\"Generate with AI\" to pick the languages you want and start a job."),
        false);
    tip("track-record.search", "trackRecordOpened", QStringLiteral("Find a change"),
        QStringLiteral("Search by file name or path to find what VLX changed."), true);
    tip("track-record.revert", "trackRecordOpened", QStringLiteral("Put files back"),
        QStringLiteral("Select changes and press Undo: the files go back where they were."), true);
}

// The ProtectedActionGate is a temporary that ends with the statement; what stays installed is
// what credentialGate() returned. It works through the PIN service, the unlock session and the
// secrets, so `owner` must go before the providers do. tearDown() keeps that order by deleting the
// window's central widget before it resets providers_.
void installAppLockGate(AppProviders& providers, QObject* owner) {
    installCredentialGate(ProtectedActionGate(providers.safety().pinService(), providers.safety().unlockSession(),
                                              providers.core().secrets())
                              .credentialGate());
    // An empty gate replaces the installed one when the owner dies, whichever gate that is by
    // then. Keep one living owner at a time, or the end of the first would remove the gate of the
    // second.
    QObject::connect(owner, &QObject::destroyed, [] { installCredentialGate({}); });
}

// Pages have to be added before `screens` is moved into the gate; later additions would go to a
// moved-from object. The Yard's factory captures `scale` by reference and may run long after this
// function has returned.
QWidget* createApplicationScreen(AppProviders& providers, UiScaleState& scale, ShellScreens screens) {
    // The Yard's page sizes follow the window's UI scale, which the shell
    // context does not carry.
    screens.pages.add({QStringLiteral("Switching Yard"), shellIcon(QStringLiteral("rename")),
                       [&scale](ShellContext& shell) { return makeSwitchingYardPage(shell, scale); }});
    // Made without a parent, because the widget that will own it is built last.
    auto* shell = new ShellContext(providers);
    registerCoachTips(shell->coachTips());
    shell->setLibraryRoots(std::make_unique<LibraryServiceRootIntake>(providers));
    // The gate receives the shell by reference, so the coach tips and the library root intake are
    // put in place first and are there for whatever the gate builds.
    auto* gate = new FirstScreenGate(*shell, std::move(screens), applicationGateLock(providers));
    // In-app notices show over whatever screen the gate shows, but never over
    // the lock screen: what they say is the library's business.
    auto* notices = new NoticeOverlay(gate, InAppNoticeCenter::instance());
    // With `notices` as the context object the connection ends when the overlay is destroyed, so
    // the handler cannot run on a dead overlay. It reads the lock state afresh on each change.
    QObject::connect(&gate->lockState(), &AppLockState::changed, notices,
                     [gate, notices] { notices->setHeld(gate->lockState().locked()); });
    // The signal tells of changes only, so the state at the start is copied by hand. Without this,
    // a gate that starts locked would leave the notices unheld until the lock first changed.
    notices->setHeld(gate->lockState().locked());
    auto* zoom = new ZoomShortcuts(scale, providers.core().settings(), notices);
    // The shell joins the children after zoom has been built around the screens. Qt deletes
    // children in list order, so what zoom took on while being built goes before the shell it
    // refers to.
    shell->setParent(zoom);
    installAppLockGate(providers, zoom);
    // Returned without a parent; the caller takes ownership by placing it in a widget of its own.
    return zoom;
}

}  // namespace vlx
