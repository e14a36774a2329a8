/*
 * Wires the state, intake, enrichment, dismissals and rename run of the Yard screen together for
 * tests. The intake reports through hooks into one shared state object, which the rename run and
 * the bundle of services are given too. SetUp makes each part after those it is built from, and
 * TearDown takes them down with the window first and the base fixture last.
 */
#pragma once

#include "app/library/scan/path_access_guard.h"
#include "app/rename/batch/batch_rename_run.h"
#include "app/rename/ui/yard/yard_screen_services.h"
#include "app/rename/yard/enrichment/switching_yard_enrichment.h"
#include "app/rename/yard/intake/switching_yard_intake.h"
#include "app/rename/yard/review_dismissal_store.h"
#include "app/rename/yard/switching_yard_state.h"
#include "app/ui_kit/ui_scale_state.h"
#include "tests/rename_ui/rename_ui_fixture.h"
#include "tests/support/fixtures.h"

#include <memory>

namespace vlx::test {

// The services of the Yard screen over a real library database, real settings
// and a real intake that may add what lies under the test's "media" folder.
// Look-ups are not started: what the intake adds stays "Pending".
class YardEntryTest : public RenameUiTest {
protected:
    void SetUp() override {
        RenameUiTest::SetUp();
        QDir().mkpath(mediaFolder());
        guard.setAllowedFolders({mediaFolder()});
        SwitchingYardIntakeHooks hooks;
        // The hooks capture the fixture and write to its state, so the intake must not call them
        // once the fixture is gone.
        hooks.setBusy = [this](bool busy) { state.setBusy(busy); };
        hooks.addingStarted = [this](const QStringList& paths) { state.beginAddingFolders(paths); };
        hooks.folderAdded = [this](const QString& path, int found) { state.setFolderAddedCount(path, found); };
        hooks.addingEnded = [this](const QStringList& paths) { state.endAddingFolders(paths); };
        hooks.setIncomingCount = [this](int count) { state.setIncomingCount(count); };
        intake = std::make_unique<SwitchingYardIntake>(database(), threads.runner(), hooks, guard);
        EnrichmentParts parts;
        parts.database = database();
        parts.settings = settings.get();
        enrichment = std::make_unique<SwitchingYardEnrichment>(std::move(parts));
        dismissals = std::make_unique<ReviewDismissalStore>(dir.filePath(QStringLiteral("appdata")));
        rename = std::make_unique<BatchRenameRun>(*database(), state, dismissals.get());
        // Built last, because it dereferences the intake, enrichment, rename run and dismissals
        // made above.
        services = std::make_unique<YardScreenServices>(YardScreenServices{
            state, *intake, *enrichment, *rename, *dismissals, *database(), *settings, scale, threads.runner()});
    }

    void TearDown() override {
        // The window goes while its services still exist, and the threads are closed before the
        // parts they may work for. The dismissals are left to the destructor, so they outlive the
        // rename run that was given their pointer.
        window.reset();
        threads.close();
        services.reset();
        rename.reset();
        enrichment.reset();
        intake.reset();
        // The database and settings under the parts above come from the base, so it is torn down
        // after them.
        RenameUiTest::TearDown();
    }

    QString mediaFolder() const { return dir.filePath(QStringLiteral("media")); }

    // Members are destroyed in reverse order, so these four outlive the parts declared below them.
    SwitchingYardState state;
    UiScaleState scale;
    PathAccessGuard guard;
    BackgroundThreads threads;
    std::unique_ptr<SwitchingYardIntake> intake;
    std::unique_ptr<SwitchingYardEnrichment> enrichment;
    std::unique_ptr<ReviewDismissalStore> dismissals;
    std::unique_ptr<BatchRenameRun> rename;
    std::unique_ptr<YardScreenServices> services;
};

}  // namespace vlx::test
