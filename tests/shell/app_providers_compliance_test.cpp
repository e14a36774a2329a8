// The application's naming-compliance result as the shell wires it: a check
// publishes it, and a naming change or the removal of a library folder throws
// it away.
#include "app/catalog/roots/library_root_service.h"
#include "app/core/background_work_gate.h"
#include "app/core/child_processes.h"
#include "app/db/tables/library_episodes.h"
#include "app/db/tables/library_roots_ignored_files.h"
#include "app/naming/compliance/compliance_state.h"
#include "app/naming/compliance/naming_compliance_service.h"
#include "app/shell/app_controller.h"
#include "app/shell/app_providers.h"
#include "tests/shell/shell_fixture.h"
#include "tests/support/fixtures.h"

#include <QDir>
#include <QFile>

namespace {

using namespace Qt::StringLiterals;

class ProvidersComplianceTest : public vlx::test::ShellFixture {
protected:
    // The base class goes first, because the row below is saved to the database it provides.
    void SetUp() override {
        ShellFixture::SetUp();
        vlx::LibraryEpisode row;
        row.filePath = u"/media/TV/expanse.102.mkv"_s;
        // Season 1, episode 2 under a name that does not follow the naming format, so the check
        // finds exactly one deviating file.
        row.fileName = u"expanse.102.mkv"_s;
        row.extension = u".mkv"_s;
        row.showName = u"The Expanse"_s;
        row.season = 1;
        row.episode = 2;
        ASSERT_TRUE(vlx::saveLibraryEpisode(*database, row).has_value());
    }

    // A published result with the one deviating episode, and its cache file.
    void publish(vlx::AppProviders& providers) {
        providers.rename().namingCompliance().checkAndPublish();
        // Must hold before the next line follows the pointer.
        ASSERT_TRUE(providers.rename().complianceState().value());
        EXPECT_EQ(providers.rename().complianceState().value()->deviatingFiles, 1);
        ASSERT_TRUE(QFile::exists(cachePath()));
    }
    // Has to point into the same folder that the tests hand to AppProviders, where the check
    // leaves its cache.
    QString cachePath() const { return QDir(appData()).filePath(u"compliance_cache.json"_s); }

    // Gate, child processes and clock belong to the fixture, so they outlive the providers each
    // test creates locally.
    vlx::BackgroundWorkGate gate;
    vlx::ChildProcesses children;
    vlx::test::ManualClock clock;
};

TEST_F(ProvidersComplianceTest, ANamingChangeThrowsThePublishedResultAway) {
    vlx::AppProviders providers(
        vlx::AppProviders::Services{*settings, secrets.get(), gate, children, clock, appData()});
    providers.db().bindDatabase(database);
    publish(providers);

    // Calls the follow-up directly, without storing a setting first, so only its own effect is
    // seen.
    ASSERT_TRUE(providers.shell().appController().onNamingSettingsChanged().has_value());
    EXPECT_EQ(providers.rename().complianceState().value(), nullptr);
    // The file must go along with the value in memory, or the discarded result would remain on
    // disk.
    EXPECT_FALSE(QFile::exists(cachePath()));
}

TEST_F(ProvidersComplianceTest, RemovingALibraryFolderThrowsThePublishedResultAway) {
    vlx::LibraryRoot root;
    root.path = dir.filePath(u"media"_s);
    root.type = vlx::StoredRootKind::fromText(u"TV"_s);
    // Saving fills in the id that the removal below needs.
    ASSERT_TRUE(vlx::saveLibraryRoot(*database, root).has_value());
    vlx::AppProviders providers(
        vlx::AppProviders::Services{*settings, secrets.get(), gate, children, clock, appData()});
    providers.db().bindDatabase(database);
    // Published after the folder was saved, so only its removal can explain the missing result.
    publish(providers);

    ASSERT_TRUE(providers.library().libraryRoots().removeLibraryRoot(root.id, false).has_value());
    EXPECT_EQ(providers.rename().complianceState().value(), nullptr);
    EXPECT_FALSE(QFile::exists(cachePath()));
}

}  // namespace
