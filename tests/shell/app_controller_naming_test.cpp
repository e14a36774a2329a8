/*
 * Checks what follows when a naming setting is stored: whether the change is announced, whether
 * names are regenerated and the compliance result dropped, and what the caller gets on failure.
 * The fixture builds a controller whose hooks append a word to one shared list, so the order of
 * the follow-ups can be compared as a list. A parameterised suite sends five setters through the
 * same steps; separate tests cover the switches, presets, drop characters and two kinds of
 * failure. The last test uses AppProviders instead of the recording hooks and looks at the
 * resulting database row.
 */
#include "app/catalog/names/naming_text.h"
#include "app/core/background_work_gate.h"
#include "app/core/child_processes.h"
#include "app/db/tables/media_items.h"
#include "app/safety/telemetry_service.h"
#include "app/shell/app_controller.h"
#include "app/shell/app_providers.h"
#include "tests/shell/shell_fixture.h"
#include "tests/support/fixtures.h"
#include "tests/support/stored_words.h"

#include <QFile>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

using vlx::AppController;
using Written = vlx::Result<void>;

// The follow-ups a naming change sets going, in the order they ran.
class AppControllerNamingTest : public vlx::test::ShellFixture {
protected:
    // Both hooks append here, so one list shows which ran, how often and in what order.
    QStringList calls;
    // While this is unset the regenerate hook succeeds. It is read when the hook runs, so a test
    // can set it after the controller is built.
    std::optional<QString> regenerationError;
    // Owned by the fixture because the controller is given a reference to it. Another call of
    // controller() replaces it.
    std::unique_ptr<vlx::TelemetryService> choices;

    // The drop characters are one set for the process.
    void TearDown() override {
        // Without this, characters loaded by one test would still be dropped from file names in
        // later tests of the same process.
        vlx::loadDropCharacters(QString());
        ShellFixture::TearDown();
    }

    // The hooks capture the fixture, so the controller must not outlive the test that asked for
    // it.
    std::unique_ptr<AppController> controller() {
        vlx::AppControllerHooks hooks;
        hooks.regenerateNames = [this]() -> Written {
            // Recorded before the error is considered, so a failed regeneration still appears in
            // the list.
            calls << QStringLiteral("regenerate");
            if (regenerationError) return tl::make_unexpected(*regenerationError);
            return {};
        };
        hooks.invalidateCompliance = [this] { calls << QStringLiteral("compliance"); };
        choices = std::make_unique<vlx::TelemetryService>(*settings);
        return std::make_unique<AppController>(*settings, secrets.get(), database, *choices, hooks);
    }
};

// Compared as a whole list, so a swapped order or an extra call fails. Adding it to itself stands
// for two complete rounds.
const QStringList kFollowUp{QStringLiteral("regenerate"), QStringLiteral("compliance")};

// Wraps a setter so that one test body can serve settings of different types. holdsOther is also
// asked of a second controller that reads the file again.
struct SetterCase {
    const char* name;
    std::function<Written(AppController&)> setCurrent;  // the value the setting holds (default) again
    std::function<Written(AppController&)> setOther;
    std::function<bool(AppController&)> holdsOther;
};

// WithParamInterface adds the parameter to an existing fixture; TestWithParam would bring in its
// own test base class.
class NamingSetterFollowUp : public AppControllerNamingTest, public ::testing::WithParamInterface<SetterCase> {};

TEST_P(NamingSetterFollowUp, OnlyAChangedValueRegeneratesAndEveryStoreIsAnnounced) {
    auto c = controller();
    QSignalSpy announced(c.get(), &AppController::changed);

    // Storing the value already in force is announced, yet starts no follow-up.
    ASSERT_TRUE(GetParam().setCurrent(*c));
    EXPECT_EQ(announced.count(), 1);
    EXPECT_TRUE(calls.isEmpty());

    ASSERT_TRUE(GetParam().setOther(*c));
    EXPECT_EQ(announced.count(), 2);
    // The list was empty before, so equality means exactly one round ran for the changed value.
    EXPECT_EQ(calls, kFollowUp);
    EXPECT_TRUE(GetParam().holdsOther(*c));
    // Brings the pending write to disk before a second store opens the same file.
    ASSERT_TRUE(settings->flush());
    vlx::SettingsStore reopened(settings->filePath());
    vlx::TelemetryService reopenedChoices(reopened);
    // Reading through a fresh store shows that the value came from the file, not from the first
    // store's memory. Only getters are used, so no secrets, database or hooks are needed.
    EXPECT_TRUE(GetParam().holdsOther(*std::make_unique<AppController>(reopened, nullptr, nullptr, reopenedChoices)));
}

// Each setCurrent has to pass what an untouched store yields. If such a default changes, its case
// must change too, or the first step will regenerate and fail.
INSTANTIATE_TEST_SUITE_P(
    Setters, NamingSetterFollowUp,
    ::testing::Values(
        SetterCase{"WordCapitalization",
                   [](AppController& c) { return c.setWordCapitalization(QStringLiteral("as_matched")); },
                   [](AppController& c) { return c.setWordCapitalization(QStringLiteral("title_case")); },
                   [](AppController& c) { return c.wordCapitalization() == QStringLiteral("title_case"); }},
        SetterCase{"MultiEpisodeTitleMode",
                   [](AppController& c) { return c.setMultiEpisodeTitleMode(QStringLiteral("first")); },
                   [](AppController& c) { return c.setMultiEpisodeTitleMode(QStringLiteral("none")); },
                   [](AppController& c) { return c.multiEpisodeTitleMode() == QStringLiteral("none"); }},
        SetterCase{"MoviesIncludeYear", [](AppController& c) { return c.setMoviesIncludeYear(true); },
                   [](AppController& c) { return c.setMoviesIncludeYear(false); },
                   [](AppController& c) { return !c.moviesIncludeYear(); }},
        SetterCase{"OrganiseLayouts",
                   [](AppController& c) { return c.setOrganiseLayouts(vlx::OrganiseLayoutChoice{}); },
                   [](AppController& c) {
                       return c.setOrganiseLayouts({vlx::TvFolderLayout::InPlace, vlx::MovieFolderLayout::YearTitle});
                   },
                   [](AppController& c) {
                       // The whole choice is compared, so the TV and the movie layout must both
                       // have been stored.
                       return c.organizeSettings() == vlx::OrganiseLayoutChoice{vlx::TvFolderLayout::InPlace,
                                                                                vlx::MovieFolderLayout::YearTitle};
                   }},
        SetterCase{"DropCharacters", [](AppController& c) { return c.setNamingDropCharacters(QString()); },
                   [](AppController& c) { return c.setNamingDropCharacters(QStringLiteral(",!")); },
                   [](AppController& c) { return c.namingDropCharacters() == QStringLiteral(",!"); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AppControllerNamingTest, ThePostRenameSwitchesNeverRegenerate) {
    auto c = controller();
    QSignalSpy announced(c.get(), &AppController::changed);
    ASSERT_TRUE(c->setAutoRescanServersAfterRename(true));
    ASSERT_TRUE(c->setRenameSubtitlesWithVideo(false));
    ASSERT_TRUE(c->setAutoWriteNfoAfterRename(true));
    ASSERT_TRUE(c->setAutoEmbedAfterRename(true));
    // One announcement for each of the four setters, even though no follow-up ran.
    EXPECT_EQ(announced.count(), 4);
    EXPECT_TRUE(calls.isEmpty());
    EXPECT_TRUE(c->autoRescanServersAfterRename());
    EXPECT_FALSE(c->renameSubtitlesWithVideo());
    EXPECT_TRUE(c->autoWriteNfoAfterRename());
    EXPECT_TRUE(c->autoEmbedAfterRename());
}

// A preset differs from the single setters above: it regenerates on every save, even when the id
// is unchanged.
TEST_F(AppControllerNamingTest, APresetStoresItsFormatAndPlatformAndAlwaysRegenerates) {
    auto c = controller();
    ASSERT_TRUE(c->setNamingPreset(QStringLiteral("jellyfin_dots")));
    EXPECT_EQ(c->namingPreset(), QStringLiteral("jellyfin_dots"));
    EXPECT_EQ(c->namingFormat(), QStringLiteral("Scene"));
    EXPECT_EQ(c->namingPlatform(), QStringLiteral("Jellyfin"));
    EXPECT_EQ(calls, kFollowUp);

    ASSERT_TRUE(c->setNamingPreset(QStringLiteral("jellyfin_dots")));
    // The same id a second time gives a second round, four entries in all.
    EXPECT_EQ(calls, kFollowUp + kFollowUp);

    // An id no preset has is stored as it is; format and platform stay.
    ASSERT_TRUE(c->setNamingPreset(QStringLiteral("retired_preset")));
    EXPECT_EQ(c->namingPreset(), QStringLiteral("retired_preset"));
    EXPECT_EQ(c->namingFormat(), QStringLiteral("Scene"));
    EXPECT_EQ(c->namingPlatform(), QStringLiteral("Jellyfin"));
    EXPECT_EQ(calls, kFollowUp + kFollowUp + kFollowUp);
}

TEST_F(AppControllerNamingTest, DropCharactersReachEveryGeneratedNameFromStartAndOnEverySave) {
    // Written straight to the store before the controller exists, so start() has to be what loads
    // it.
    settings->setString(QStringLiteral("naming_drop_characters"), QStringLiteral("!"));
    auto c = controller();
    c->start();
    EXPECT_EQ(vlx::sanitizeFileName(QStringLiteral("Wow, Fine!")), QStringLiteral("Wow, Fine"));
    ASSERT_TRUE(c->setNamingDropCharacters(QStringLiteral(",")));
    // The new set replaces the old one: the comma is now dropped, while the exclamation mark that
    // start() had removed stays.
    EXPECT_EQ(vlx::sanitizeFileName(QStringLiteral("Wow, Fine!")), QStringLiteral("Wow Fine!"));
}

TEST_F(AppControllerNamingTest, AFailedRegenerationStopsBeforeTheComplianceStepAndReachesTheCaller) {
    auto c = controller();
    regenerationError = QStringLiteral("database is locked");
    const auto result = c->setWordCapitalization(QStringLiteral("upper"));
    ASSERT_FALSE(result.has_value());
    EXPECT_TRUE(result.error().contains(QStringLiteral("database is locked")));
    EXPECT_EQ(calls, QStringList{QStringLiteral("regenerate")});
    // The new value stays stored although the regeneration failed; nothing is rolled back.
    EXPECT_EQ(c->wordCapitalization(), QStringLiteral("upper"));

    // The general settings' save stops the same way.
    calls.clear();
    vlx::GeneralSettings general;
    // A changed format would also reach the compliance step on success, so its absence below is
    // due to the error that is still set.
    general.format = QStringLiteral("Scene");
    general.platform = QStringLiteral("Plex");
    EXPECT_FALSE(c->saveGeneralSettings(general).has_value());
    EXPECT_EQ(calls, QStringList{QStringLiteral("regenerate")});
}

TEST_F(AppControllerNamingTest, AStoreThatCannotReachTheDiskIsAnErrorAndAnnouncesNothing) {
    auto c = controller();
    settings->setString(QStringLiteral("theme_mode"), QStringLiteral("dark"));
    // Makes sure the file exists, so that the rename below has something to move.
    ASSERT_TRUE(settings->flush());
    const QString file = settings->filePath();
    ASSERT_TRUE(QFile::rename(file, file + QStringLiteral(".real")));
    // The link points to its own name, so opening it fails. The target is relative and must match
    // the name of the settings file.
    ASSERT_EQ(::symlink("settings.json", QFile::encodeName(file).constData()), 0);

    // Created after the preparation, so it counts only what the setter emits.
    QSignalSpy announced(c.get(), &AppController::changed);
    const auto result = c->setMultiEpisodeTitleMode(QStringLiteral("all"));
    ASSERT_FALSE(result.has_value());
    EXPECT_TRUE(result.error().contains(QStringLiteral("could not be saved")));
    EXPECT_EQ(announced.count(), 0);
    EXPECT_TRUE(calls.isEmpty());
}

// The application's controller regenerates the Switching Yard for real.
TEST_F(AppControllerNamingTest, TheApplicationsControllerRegeneratesTheProposals) {
    // Starts with no action needed and no destination set, so both values checked at the end must
    // come from the regeneration.
    vlx::MediaItem film;
    film.originalPath = QStringLiteral("/media/in/Heat.1995.mkv");
    film.fileName = QStringLiteral("Heat.1995.mkv");
    film.extension = QStringLiteral(".mkv");
    film.type = vlx::YardItemType::Movie;
    film.status = vlx::YardStatus::NoAction;
    film.newName = QStringLiteral("Heat (1995).mkv");
    film.namePartsJson = QStringLiteral(R"({"title":"Heat","year":"1995"})");
    ASSERT_TRUE(vlx::saveMediaItem(*database, film));

    vlx::BackgroundWorkGate gate;
    vlx::ChildProcesses children;
    vlx::test::ManualClock clock;
    vlx::AppProviders providers(
        vlx::AppProviders::Services{*settings, secrets.get(), gate, children, clock, appData()});
    // The providers are built without a database, so it is bound before the controller is asked to
    // change anything.
    providers.db().bindDatabase(database);
    ASSERT_TRUE(providers.shell().appController().setOrganiseLayouts(
        {vlx::TvFolderLayout::InPlace, vlx::MovieFolderLayout::TitleFolder}));

    auto rows = database->run([](vlx::DbSession& s) { return s.select<vlx::MediaItems>("SELECT * FROM media_items"); });
    ASSERT_TRUE(rows && rows->size() == 1);
    // The title folder is made from the stored name parts: title "Heat" and year "1995" give "Heat
    // (1995)" under "Movies".
    EXPECT_EQ(rows->front().destinationPath, QStringLiteral("Movies/Heat (1995)"));
    EXPECT_EQ(rows->front().status, QStringLiteral("Ready"));
}

}  // namespace
