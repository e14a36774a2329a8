/*
 * Creates the window's shared objects on demand and hands out references to them. Each accessor
 * tests its own pointer, builds the object from the application's providers if it is empty, and
 * returns the same one from then on. The open... methods hold no state and just emit a signal for
 * the home shell to act on. The accessors take no lock, so first calls must not race each other.
 */
#include "app/shell/shell_context.h"

#include "app/shell/app_providers.h"
#include "app/shell/coach_tip_controller.h"
#include "app/shell/first_run_setup.h"
#include "app/shell/first_screen_gate_state.h"
#include "app/shell/shell_page_provider.h"
#include "app/storage_hub/hub_pages.h"
#include "app/subtitles/manager/pending_manager_action.h"
#include "app/subtitles/sync/apply/subtitle_offset_lane.h"
#include "app/subtitles/sync/sync_result_store.h"

namespace vlx {

ShellContext::ShellContext(AppProviders& providers, QObject* parent) : QObject(parent), providers_(providers) {}

// Defined here because the header merely forward-declares the owned types, and unique_ptr needs
// them complete to delete them.
ShellContext::~ShellContext() = default;

FirstScreenGateState& ShellContext::gate() {
    if (!gate_) gate_ = std::make_unique<FirstScreenGateState>(providers_.core().settings(), providers_.core().clock());
    return *gate_;
}

ShellPageProvider& ShellContext::pages() {
    if (!pages_) pages_ = std::make_unique<ShellPageProvider>();
    return *pages_;
}

HubPageIndex& ShellContext::hubPage() {
    if (!hubPage_) hubPage_ = std::make_unique<HubPageIndex>();
    return *hubPage_;
}

// The catalogue goes into load at the first call, which is why tips have to be added before it.
CoachTipController& ShellContext::coachTipController() {
    if (!coachTips_)
        coachTips_ = CoachTipController::load(providers_.core().settings(), providers_.core().clock(), catalogue_);
    return *coachTips_;
}

LibraryRootIntake& ShellContext::libraryRoots() {
    // The settings-backed intake is made when none was set before this call.
    if (!roots_) roots_ = std::make_unique<PendingLibraryRoots>(providers_.core().settings());
    return *roots_;
}

// Replacing the intake destroys the old one, so a reference kept from libraryRoots() is invalid
// afterwards. After a null pointer, the next libraryRoots() makes the settings-backed intake
// again.
void ShellContext::setLibraryRoots(std::unique_ptr<LibraryRootIntake> intake) {
    roots_ = std::move(intake);
}

SubtitleOffsetLane& ShellContext::subtitleOffsetLane() {
    if (offsetLane_) return *offsetLane_;
    AppProviders& providers = providers_;
    // The lane's second function captures this store by value, as the local is gone once this call
    // returns.
    const SyncResultStore verdicts(syncResultFolderIn(providers.core().appDataFolder()));
    offsetLane_ = std::make_unique<SubtitleOffsetLane>(
        [&providers](std::function<void(std::stop_token)> work) { providers.core().runInBackground(std::move(work)); },
        [&providers, verdicts](const SubtitleOffsetRequest& request) {
            // The callback receives the subtitle path first, while forgetSyncResult takes the
            // video path first; the swap is deliberate and both are plain strings, so the compiler
            // would not notice a mix-up.
            const ForgetSyncVerdict forget = [verdicts](const QString& subtitlePath, const QString& videoPath) {
                return verdicts.forgetSyncResult(videoPath, subtitlePath);
            };
            // The database and audit log are fetched for each request, not when the lane is made.
            return applySubtitleOffset(providers.db().database(), providers.db().auditLog(), forget, request);
        });
    return *offsetLane_;
}

PendingSubtitleManagerAction& ShellContext::subtitleManagerAction() {
    if (!managerAction_) managerAction_ = std::make_unique<PendingSubtitleManagerAction>();
    return *managerAction_;
}

void ShellContext::showCoachTipFor(const QString& event) {
    coachTipController().showCoachTipFor(event);
}

void ShellContext::openTrackRecord(const QString& source, const QString& changeType) {
    Q_EMIT trackRecordRequested(source, changeType);
}

void ShellContext::openLibraryFolders() {
    Q_EMIT libraryFoldersRequested();
}

void ShellContext::openSupport() {
    Q_EMIT supportRequested();
}

}  // namespace vlx
