#pragma once

#include "app/catalog/scan/path_access_guard.h"
#include "app/core/background_work_gate.h"
#include "app/db/streams/library_providers.h"
#include "app/ui_kit/ui_scale_state.h"
#include "app/yard/batch/batch_rename_run.h"
#include "app/yard/enrichment/enrichment_wiring.h"
#include "app/yard/enrichment/switching_yard_enrichment.h"
#include "app/yard/entry/yard_entry_state.h"
#include "app/yard/intake/switching_yard_intake.h"
#include "app/yard/review_dismissal_store.h"
#include "app/yard/switching_yard_state.h"
#include "app/yard/ui/list/yard_rows_view.h"
#include "app/yard/ui/switching_yard_page.h"
#include "app/yard/yard_items_feed.h"
#include "tests/naming_ui/rename_ui_fixture.h"
#include "tests/support/fixtures.h"

#include <QFileInfo>

namespace vlx::test {

// The Yard page over the real services: the state follows a real encrypted
// database, which the tests fill with items.
class YardPageTest : public RenameUiTest {
protected:
    void SetUp() override {
        RenameUiTest::SetUp();
        // The list under test, not the introduction a first visit shows.
        markYardWelcomeDismissed(*settings);
        db = database();
        LibraryStreamContext context;
        context.database = db;
        context.gate = &gate;
        followYardItems(&state, context, state);
        dismissals = std::make_unique<ReviewDismissalStore>(dir.filePath(QStringLiteral("appdata")));
        rename = std::make_unique<BatchRenameRun>(*db, state, dismissals.get());
        EnrichmentParts parts;
        parts.database = db;
        parts.settings = settings.get();
        attachYardState(parts, state);
        enrichment = std::make_unique<SwitchingYardEnrichment>(std::move(parts));
        intake = std::make_unique<SwitchingYardIntake>(db, threads.runner(), SwitchingYardIntakeHooks{}, guard);
    }

    void TearDown() override {
        page = nullptr;
        window.reset();
        threads.close();
        intake.reset();
        enrichment.reset();
        rename.reset();
        RenameUiTest::TearDown();
    }

    // With a player and a comparison that open nothing, so that the page
    // offers "Preview" and "Compare…".
    YardScreenServices services() {
        YardScreenServices made{state, *intake,   *enrichment, *rename,         *dismissals,
                                *db,   *settings, scale,       threads.runner()};
        made.openPlayer = [](QWidget*, const QString&, std::optional<qint64>) {};
        made.compareFiles = [](QWidget*, const PlayerFile&, const PlayerFile&, bool,
                               std::function<void(CompareDeleteChoice)>) {};
        return made;
    }

    void showPage() {
        page = new SwitchingYardPage(services());
        show(page);
    }

    // Writes a file and saves an item for it with this file name and status
    // (and proposed name), without waiting for the list.
    qint64 saveItem(const QString& fileName, const QString& status, const std::optional<QString>& newName = {}) {
        MediaItem item;
        item.originalPath = writeFile(dir.path(), QStringLiteral("in/") + fileName, "episode");
        item.fileName = fileName;
        item.extension = QLatin1Char('.') + QFileInfo(fileName).suffix();
        item.status = StoredYardStatus::fromText(status);
        item.newName = newName;
        EXPECT_TRUE(saveMediaItem(*db, item).has_value());
        return item.id;
    }

    // saveItem, then waits until the Yard's state has the item.
    qint64 addItem(const QString& fileName, const QString& status, const std::optional<QString>& newName = {}) {
        const qint64 id = saveItem(fileName, status, newName);
        const auto arrived = [&] {
            for (const MediaItem& shown : state.allItems()) {
                if (shown.id == id) return true;
            }
            return false;
        };
        EXPECT_TRUE(QTest::qWaitFor(arrived, 5000));
        return id;
    }

    YardRowsView* rows() const { return find<YardRowsView>(QStringLiteral("yardRows")); }

    BackgroundWorkGate gate;
    BackgroundThreads threads;
    PathAccessGuard guard;
    UiScaleState scale;
    SwitchingYardState state;
    std::shared_ptr<LibraryDatabase> db;
    std::unique_ptr<ReviewDismissalStore> dismissals;
    std::unique_ptr<BatchRenameRun> rename;
    std::unique_ptr<SwitchingYardEnrichment> enrichment;
    std::unique_ptr<SwitchingYardIntake> intake;
    SwitchingYardPage* page = nullptr;
};

}  // namespace vlx::test
