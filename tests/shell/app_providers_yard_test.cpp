/*
 * Hands two paths to the yard intake of a full provider graph and follows the accepted one until
 * it has a proposed name. The library folder must be saved and the allowed folders refreshed
 * before the paths go in, since that is what tells the two files apart. The test never starts the
 * enrichment itself; it follows from the intake, and its progress is read from the stored items.
 */
#include "app/catalog/scan/path_access_guard.h"
#include "app/core/background_work_gate.h"
#include "app/core/child_processes.h"
#include "app/db/tables/library_roots_ignored_files.h"
#include "app/db/tables/media_items.h"
#include "app/db/tables/table_helpers.h"
#include "app/shell/app_providers.h"
#include "app/yard/enrichment/switching_yard_enrichment.h"
#include "app/yard/intake/switching_yard_intake.h"
#include "tests/shell/shell_fixture.h"
#include "tests/support/fixtures.h"
#include "tests/support/stored_words.h"

#include <QTest>

namespace {

class ProvidersYardTest : public vlx::test::ShellFixture {
protected:
    // Gives the items in the order of their identifiers. A failed read gives an empty list, which
    // the polling below takes as "not ready yet".
    std::vector<vlx::MediaItem> items() {
        auto rows = database->run(
            [](vlx::DbSession& session) { return vlx::selectWhere<vlx::MediaItems>(session, "ORDER BY id"); });
        return rows ? *rows : std::vector<vlx::MediaItem>{};
    }

    vlx::BackgroundWorkGate gate;
    vlx::ChildProcesses children;
    vlx::test::ManualClock clock;
};

// What a drop on the Yard sets going: the intake takes the file inside a
// library folder, refuses the one outside, and the enrichment then proposes a
// name for the new item from its name alone (no look-ups are switched on).
TEST_F(ProvidersYardTest, AFileDroppedInsideALibraryFolderIsTakenInAndGetsAProposedName) {
    QTemporaryDir media;
    const QString inside = vlx::test::writeFile(
        media.path(), QStringLiteral("Shows/Harbour Lights/Season 01/Harbour Lights S01E02.mkv"), "episode bytes");
    const QString outside =
        vlx::test::writeFile(media.path(), QStringLiteral("Elsewhere/Northern Signal 1979.mkv"), "film bytes");
    vlx::LibraryRoot root;
    root.path = media.filePath(QStringLiteral("Shows"));
    root.type = vlx::StoredRootKind::fromText(QStringLiteral("TV"));
    ASSERT_TRUE(vlx::saveLibraryRoot(*database, root).has_value());
    // Adding a library folder refreshes the allowed folders; so does this.
    ASSERT_TRUE(vlx::collectAllowedRoots(vlx::pathAccessGuardInstance(), *database, *settings, appData()));

    vlx::AppProviders providers(
        vlx::AppProviders::Services{*settings, secrets.get(), gate, children, clock, appData()});
    providers.db().bindDatabase(database);
    // The outer optional says whether the callback has come at all, and the result inside says
    // whether the intake succeeded. Both are checked, in that order.
    std::optional<vlx::Result<vlx::IntakeAdded>> added;
    providers.rename().yardIntake().processPaths(
        {inside, outside}, [&](const vlx::Result<vlx::IntakeAdded>& count) { added = count; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return added.has_value(); }, 20000));
    ASSERT_TRUE(added->has_value()) << added->error().toStdString();
    EXPECT_EQ((*added)->added, 1);

    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            // Leaving the two waiting statuses is not enough: the enrichment must be idle as well,
            // so that nothing is still changing the item when it is read below.
            const auto rows = items();
            return rows.size() == 1 && rows[0].status != QLatin1String("Pending") &&
                   rows[0].status != QLatin1String("Processing...") && !providers.rename().yardEnrichment().isRunning();
        },
        20000));
    const vlx::MediaItem item = items().at(0);
    // The count of 1 doesn't say which file was taken; the path does.
    EXPECT_EQ(item.originalPath, inside);
    EXPECT_EQ(item.type, QStringLiteral("TV"));
    ASSERT_TRUE(item.newName.has_value());
    EXPECT_TRUE(item.newName->startsWith(QStringLiteral("Harbour Lights - S01E02"))) << item.newName->toStdString();
    EXPECT_NE(item.status, QStringLiteral("Ready")) << "a name made without a look-up is never verified";
}

}  // namespace
