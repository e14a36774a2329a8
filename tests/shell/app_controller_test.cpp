/*
 * Drives AppController through saving general settings, first-run choices, reset and start, and
 * checks what reaches the settings store, the secret store and the media_items rows. The fixture's
 * hooks count calls or keep their arguments instead of doing the work, so a test can tell a
 * skipped step from one that ran. Tests usually seed the stores or the database first, then build
 * a controller and call it. Some tests depend on order, such as orphaned items being recovered
 * before the show-name repair starts.
 */
#include "app/db/tables/media_items.h"
#include "app/safety/telemetry_service.h"
#include "app/shell/app_controller.h"
#include "tests/shell/shell_fixture.h"
#include "tests/support/fixtures.h"

#include <QFile>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

using vlx::AppController;

class AppControllerTest : public vlx::test::ShellFixture {
protected:
    // Every selection handed to the theme hook, oldest first; tests look at the last one.
    std::vector<vlx::ThemeSelection> themes;
    int enrichCalls = 0;
    int regenerateCalls = 0;
    int complianceCalls = 0;
    // The arguments of each metadata client configuration. The second is a three-letter language
    // code, such as "eng" for the setting "en-US".
    std::vector<std::pair<bool, QString>> metadataConfigs;
    // Looked up when the hook runs and skipped while empty, so a test can run its own check in the
    // middle of start().
    std::function<void()> showNameRepair;
    // Replaced by each call of controller(), so an earlier controller must no longer be in use by
    // then. The tests that call it repeatedly use temporaries that end with their statement.
    std::unique_ptr<vlx::TelemetryService> telemetry;

    // The hooks write to the fixture's members through this, so the controller has to stay within
    // the test.
    std::unique_ptr<AppController> controller() {
        vlx::AppControllerHooks hooks;
        hooks.applyTheme = [this](const vlx::ThemeSelection& t) { themes.push_back(t); };
        hooks.enrichQueueItems = [this] { ++enrichCalls; };
        hooks.regenerateNames = [this] {
            ++regenerateCalls;
            return vlx::Result<void>{};
        };
        hooks.invalidateCompliance = [this] { ++complianceCalls; };
        hooks.configureMetadataClient = [this](bool original, const QString& code) {
            metadataConfigs.emplace_back(original, code);
        };
        hooks.startShowNameRepair = [this] {
            if (showNameRepair) showNameRepair();
        };
        telemetry = std::make_unique<vlx::TelemetryService>(*settings);
        return std::make_unique<AppController>(*settings, secrets.get(), database, *telemetry, hooks);
    }

    // Type and status are given as stored text, so a test can also save wording that the
    // application does not treat as a known state, such as "Processing" without its dots.
    qint64 addItem(const QString& type, const QString& status, std::optional<QString> newName = std::nullopt) {
        vlx::MediaItem item;
        // The counter is raised here and reused on the next line, so the first item becomes
        // "/media/in/1.mkv" with the name "1.mkv". Each item gets a path of its own.
        item.originalPath = QStringLiteral("/media/in/%1.mkv").arg(++items);
        item.fileName = QStringLiteral("%1.mkv").arg(items);
        item.extension = QStringLiteral(".mkv");
        item.type = vlx::StoredYardItemType::fromText(type);
        item.status = vlx::StoredYardStatus::fromText(status);
        item.newName = newName;
        // This id and the error text below are set on every item so that a reset to "Pending" can
        // be seen clearing them.
        item.tvdbId = 42;
        item.errorLog = QStringLiteral("lookup failed");
        auto saved = vlx::saveMediaItem(*database, item);
        EXPECT_TRUE(saved.has_value());
        // Read after the save, which puts the new row's id into the item.
        return item.id;
    }

    // Reads the row from the database again, so changes made by the controller since addItem() are
    // seen.
    vlx::MediaItem item(qint64 id) {
        auto rows = database->run([id](vlx::DbSession& s) {
            return s.select<vlx::MediaItems>("SELECT * FROM media_items WHERE id = ?", {vlx::toSqlValue(id)});
        });
        EXPECT_TRUE(rows && rows->size() == 1);
        return rows->front();
    }

    // The naming values here match those of an empty store, so saving them unchanged is no naming
    // change. Tests alter single fields to see what that one difference sets off.
    vlx::GeneralSettings general() const {
        vlx::GeneralSettings s;
        s.format = QStringLiteral("Plex");
        s.language = QStringLiteral("en-US");
        // Both layouts travel in one string. A save splits it into "organize_tv" with
        // "show_season" and "organize_movies" with "title_folder".
        s.organize = QStringLiteral("tv=show_season;movie=title_folder");
        s.platform = QStringLiteral("Plex");
        s.themeMode = QStringLiteral("light");
        s.accentScheme = QStringLiteral("forest");
        s.accessibilityPalette = QStringLiteral("default");
        s.colorPalette = QStringLiteral("default");
        s.multiEpisodeTitleMode = QStringLiteral("first");
        s.namingPreset = QStringLiteral("plex_standard");
        s.wordCapitalization = QStringLiteral("as_matched");
        return s;
    }

    int items = 0;
};

// An unset field leaves its key out of the store, which is a different case from storing an empty
// text.
struct PresetCase {
    std::optional<QString> stored;
    std::optional<QString> format;
    std::optional<QString> platform;
    QString expected;
};

class NamingPresetGetter : public AppControllerTest, public ::testing::WithParamInterface<PresetCase> {};

TEST_P(NamingPresetGetter, StoredOrDerived) {
    const auto& c = GetParam();
    // The store is filled before the controller is built, and only with the keys the case names.
    if (c.stored) settings->setString(QStringLiteral("naming_preset"), *c.stored);
    if (c.format) settings->setString(QStringLiteral("format"), *c.format);
    if (c.platform) settings->setString(QStringLiteral("platform"), *c.platform);
    EXPECT_EQ(controller()->namingPreset(), c.expected);
}

// With nothing stored the getter falls back to "plex_standard". Otherwise a missing or empty id is
// derived from format and platform: "Scene" with "Jellyfin" gives "jellyfin_dots". A stored id
// wins over both, as "kodi" does over "Scene" and "Plex".
INSTANTIATE_TEST_SUITE_P(
    Cases, NamingPresetGetter,
    ::testing::Values(PresetCase{std::nullopt, std::nullopt, std::nullopt, QStringLiteral("plex_standard")},
                      PresetCase{std::nullopt, QStringLiteral("Scene"), QStringLiteral("Jellyfin"),
                                 QStringLiteral("jellyfin_dots")},
                      PresetCase{QString(), QStringLiteral("Windows"), QStringLiteral("Plex"),
                                 QStringLiteral("windows")},
                      PresetCase{QStringLiteral("kodi"), QStringLiteral("Scene"), QStringLiteral("Plex"),
                                 QStringLiteral("kodi")}));

TEST_F(AppControllerTest, GettersReadTheirDefaultsAndTypedValues) {
    auto c = controller();
    EXPECT_TRUE(c->useOnlineMode());
    EXPECT_FALSE(c->useTvdb());
    EXPECT_EQ(c->metadataLanguage(), QStringLiteral("en-US"));
    EXPECT_EQ(c->captureDateFormat(), vlx::CaptureDateFormat::Iso);
    settings->setStringList(QStringLiteral("naming_rules_photo"),
                            {QStringLiteral("3"), QStringLiteral("x"), QStringLiteral("7")});
    settings->setString(QStringLiteral("capture_date_format"), QStringLiteral("dotted"));
    // The kind completes the key "naming_rules_photo". The entry "x" is no number and is left out,
    // while 3 and 7 keep their order.
    EXPECT_EQ(c->namingRuleIds(QStringLiteral("photo")), (std::vector<qint64>{3, 7}));
    // No list is stored for this kind, which reads as no rules and not as an error.
    EXPECT_TRUE(c->namingRuleIds(QStringLiteral("audio")).empty());
    // The same controller returned Iso before the store changed, so the getter reads the setting
    // at each call.
    EXPECT_EQ(c->captureDateFormat(), vlx::CaptureDateFormat::Dotted);
}

TEST_F(AppControllerTest, SavingWithTvdbOnPutsTvErrorsBackToPending) {
    // Has a name as well as an id and an error text, so the reset has something to clear.
    const qint64 tvError = addItem(QStringLiteral("TV"), QStringLiteral("Error"), QStringLiteral("Old name.mkv"));
    // The control row: a failed movie must keep its state, since TheTVDB concerns only the TV
    // items here.
    const qint64 movieError = addItem(QStringLiteral("Movie"), QStringLiteral("Error"));
    auto c = controller();
    auto s = general();
    s.useTvdb = true;
    ASSERT_TRUE(c->saveGeneralSettings(s));

    const auto reset = item(tvError);
    EXPECT_EQ(reset.status, QStringLiteral("Pending"));
    // True as soon as one of the five fields still holds a value, so a single check covers them
    // all.
    EXPECT_FALSE(reset.errorLog || reset.newName || reset.tvdbId || reset.tmdbId || reset.candidatesJson);
    EXPECT_EQ(item(movieError).status, QStringLiteral("Error"));
    // The items put back to "Pending" are handed on for a new lookup in the same save.
    EXPECT_EQ(enrichCalls, 1);
    EXPECT_EQ(regenerateCalls, 1);
    EXPECT_EQ(settings->getString(QStringLiteral("organize_tv")), QStringLiteral("show_season"));
    EXPECT_EQ(settings->getString(QStringLiteral("organize_movies")), QStringLiteral("title_folder"));
    ASSERT_FALSE(themes.empty());
    EXPECT_EQ(themes.back().themeMode, QStringLiteral("light"));
    EXPECT_EQ(themes.back().accentScheme, QStringLiteral("forest"));
}

TEST_F(AppControllerTest, ComplianceIsInvalidatedOnlyWhenTheNamingChanged) {
    auto c = controller();
    ASSERT_TRUE(c->saveGeneralSettings(general()));
    EXPECT_EQ(complianceCalls, 0);  // the saved values equal the defaults
    // A repeated save compares with what the first one stored, and again finds no difference in
    // the naming.
    ASSERT_TRUE(c->saveGeneralSettings(general()));
    EXPECT_EQ(complianceCalls, 0);
    auto scene = general();
    scene.format = QStringLiteral("Scene");
    ASSERT_TRUE(c->saveGeneralSettings(scene));
    EXPECT_EQ(complianceCalls, 1);
    EXPECT_EQ(enrichCalls, 0);  // TheTVDB off: no items touched
    // Names are regenerated on each of the three saves, whether or not the naming changed; only
    // the compliance step depends on a difference.
    EXPECT_EQ(regenerateCalls, 3);
}

TEST_F(AppControllerTest, FirstRunChoicesFinishOnboarding) {
    auto c = controller();
    vlx::FirstRunChoices choices;
    // An id no preset has. Onboarding still succeeds, and the format checked below is "Plex".
    choices.namingPreset = QStringLiteral("not-a-preset");
    // A different spelling from the "show_season" used elsewhere; it has to arrive as the
    // ShowSeason layout.
    choices.tvLayout = QStringLiteral("Season");
    choices.themeMode = QStringLiteral("dark");
    choices.accentScheme = QStringLiteral("custom");
    choices.accessibilityPalette = QStringLiteral("default");
    choices.colorPalette = QStringLiteral("default");
    choices.multiEpisodeTitleMode = QStringLiteral("all");
    choices.wordCapitalization = QStringLiteral("title_case");
    choices.telemetry = true;
    choices.installationContext = QStringLiteral("single_machine");
    choices.trashRetentionDays = 400;
    ASSERT_TRUE(c->applyFirstRunChoices(choices));

    EXPECT_TRUE(c->onboardingCompleted());
    EXPECT_EQ(c->namingFormat(), QStringLiteral("Plex"));
    EXPECT_EQ(c->organizeSettings().tv, vlx::TvFolderLayout::ShowSeason);
    // The test picks the "custom" accent without setting a colour, and a usable value must be
    // stored all the same.
    EXPECT_EQ(settings->getInt(QStringLiteral("custom_accent")), 0xff0078d4);
    // The requested 400 days are cut down to 90.
    EXPECT_EQ(settings->getInt(QStringLiteral("trash_retention_days")), 90);
    EXPECT_EQ(settings->getBool(QStringLiteral("telemetry_opt_in")), true);
    EXPECT_EQ(settings->getString(QStringLiteral("installation_context")), QStringLiteral("single_machine"));
}

TEST_F(AppControllerTest, FirstRunPrivacyAndUpdateChoicesAreStoredAndReachTheRunningService) {
    // Made here instead of through controller(), so that it is already initialised when the
    // choices arrive and can be observed afterwards.
    vlx::TelemetryService running(*settings);
    running.initialize();
    // Makes sure crash reporting starts switched off, so the later check can only pass through the
    // choices.
    ASSERT_FALSE(running.crashReporting());
    // Built without hooks, so applying the choices must also work when none are supplied.
    AppController c(*settings, secrets.get(), database, running);
    vlx::FirstRunChoices choices;
    choices.crashReporting = true;
    choices.telemetry = true;
    choices.updateChannel = QStringLiteral("beta");
    ASSERT_TRUE(c.applyFirstRunChoices(choices));
    EXPECT_EQ(settings->getString(QStringLiteral("update_channel")), QStringLiteral("beta"));
    // Asks the running object and not only the store: the choice has to take effect without a
    // restart.
    EXPECT_TRUE(running.crashReporting());
    EXPECT_TRUE(running.telemetry());
    EXPECT_EQ(settings->getBool(QStringLiteral("crash_reporting_opt_in")), true);
}

TEST_F(AppControllerTest, ResetRestoresDefaultsAndKeepsOtherChoices) {
    auto c = controller();
    auto s = general();
    // These fields are moved away from their defaults so that the reset has something to undo.
    s.useTvdb = true;
    s.useOnlineMode = false;
    s.language = QStringLiteral("de-DE");
    s.multiEpisodeTitleMode = QStringLiteral("all");
    s.colorPalette = QStringLiteral("nord");
    ASSERT_TRUE(c->saveGeneralSettings(s));
    settings->setBool(QStringLiteral("onboarding_completed"), true);
    ASSERT_TRUE(secrets->writeSecret(QStringLiteral("tmdb_api_key"), QStringLiteral("k")));

    ASSERT_TRUE(c->resetSettings());
    EXPECT_TRUE(c->useOnlineMode());
    EXPECT_FALSE(c->useTvdb());
    EXPECT_EQ(c->metadataLanguage(), QStringLiteral("en-US"));
    // The title mode outlives the reset, unlike the online, language and colour settings around
    // it.
    EXPECT_EQ(c->multiEpisodeTitleMode(), QStringLiteral("all"));
    EXPECT_FALSE(c->onboardingCompleted());
    EXPECT_EQ(c->themeSelection().colorPalette, QStringLiteral("default"));
    // The read itself succeeds and finds nothing. The outer result stands for an error, the inner
    // optional for a missing secret.
    EXPECT_FALSE(secrets->readSecret(QStringLiteral("tmdb_api_key"))->has_value());
    ASSERT_FALSE(metadataConfigs.empty());
    // The language went back from "de-DE" to "en-US", and the metadata client must be told so as
    // part of the reset.
    EXPECT_EQ(metadataConfigs.back(), std::make_pair(false, QStringLiteral("eng")));
    // The save above had applied "forest", so the reset must have applied a theme of its own.
    EXPECT_EQ(themes.back().accentScheme, QStringLiteral("ocean"));
}

// Settings are written behind, yet a save says when the choices could not
// reach the disk; they are kept for the next write.
TEST_F(AppControllerTest, ASaveThatCannotReachTheDiskSaysSo) {
    auto c = controller();
    settings->setString(QStringLiteral("theme_mode"), QStringLiteral("dark"));
    // The file has to exist on disk before it can be moved aside.
    ASSERT_TRUE(settings->flush());
    // The settings file stops answering (a link to itself).
    const QString file = settings->filePath();
    ASSERT_TRUE(QFile::rename(file, file + QStringLiteral(".real")));
    // A link to its own name cannot be opened, which makes the next write fail. The relative
    // target must equal the settings file's name.
    ASSERT_EQ(::symlink("settings.json", QFile::encodeName(file).constData()), 0);

    const auto saved = c->saveGeneralSettings(general());
    ASSERT_FALSE(saved.has_value());
    EXPECT_TRUE(saved.error().contains(QStringLiteral("could not be saved")));
    // The store held "dark" before. Despite the failed write it keeps the new value in memory.
    EXPECT_EQ(settings->getString(QStringLiteral("theme_mode")), QStringLiteral("light"));
    // A reset has to report the unwritable file just as a save does.
    EXPECT_FALSE(c->resetSettings().has_value());
}

TEST_F(AppControllerTest, StartRecoversOrphanedProcessingOnce) {
    // Its name is only the placeholder "Queued...", which recovery clears; the real name of the
    // next item is kept.
    const qint64 queued = addItem(QStringLiteral("TV"), QStringLiteral("Processing..."), QStringLiteral("Queued..."));
    const qint64 named = addItem(QStringLiteral("TV"), QStringLiteral("Processing..."), QStringLiteral("Show.mkv"));
    // Lacks the three dots of the stored wording, so recovery leaves it alone and the log counts
    // two items, not three.
    const qint64 noDots = addItem(QStringLiteral("TV"), QStringLiteral("Processing"));
    vlx::test::LogCapture log;
    // The show-name repair starts on items already back to "Pending".
    bool pendingAtRepair = false;
    // Queries the database while the repair hook runs. A check after start() could not tell which
    // of the two steps came first.
    showNameRepair = [&] { pendingAtRepair = item(queued).status == QStringLiteral("Pending"); };
    auto c = controller();
    c->start();
    EXPECT_TRUE(pendingAtRepair);
    EXPECT_EQ(item(queued).status, QStringLiteral("Pending"));
    EXPECT_FALSE(item(queued).newName.has_value());
    EXPECT_EQ(item(named).newName, QStringLiteral("Show.mkv"));
    EXPECT_EQ(item(noDots).status, QStringLiteral("Processing"));
    EXPECT_TRUE(log.contains(QStringLiteral("[Startup] Recovered 2 orphaned \"Processing\" item(s) → Pending.")));
    EXPECT_EQ(settings->getBool(QStringLiteral("legacy_tmdb_key_removed")), true);
    // One start configures the metadata client exactly once.
    ASSERT_EQ(metadataConfigs.size(), 1u);
    EXPECT_EQ(metadataConfigs[0].second, QStringLiteral("eng"));

    // A fresh capture, so the message from the first recovery cannot be mistaken for a new one.
    vlx::test::LogCapture second;
    // Nothing is left to recover, so the count is zero and no line is logged.
    EXPECT_EQ(c->recoverOrphanedProcessing(), 0);
    EXPECT_FALSE(second.contains(QStringLiteral("[Startup] Recovered")));
}

// The API key older versions kept is removed once; a store that cannot be
// opened now leaves the flag unset so that the next start tries again.
TEST_F(AppControllerTest, StartRemovesTheLegacyKeyOnceAndRetriesAfterAFailure) {
    // The old key is put in both places, the secret store and the plain settings, because both
    // have to be emptied.
    ASSERT_TRUE(secrets->writeSecret(QStringLiteral("tmdb_api_key"), QStringLiteral("old-key")));
    settings->setString(QStringLiteral("api_key"), QStringLiteral("old-key"));
    // Stands in for both transforms of the store and fails each time, as a locked keyring would.
    const auto locked = [](const QByteArray&) -> vlx::Result<QByteArray, vlx::SecureStoreError> {
        return tl::make_unexpected(
            vlx::SecureStoreError{vlx::SecureStoreErrorKind::KeyUnavailable, QStringLiteral("keyring locked"), {}});
    };
    vlx::VlxSecureStorage lockedStore(dir.filePath(QStringLiteral("support")),
                                      vlx::SecureStoreTransforms{locked, locked});
    {
        // The block ends this capture and the service before the next start.
        vlx::test::LogCapture log;
        vlx::TelemetryService choices(*settings);
        AppController(*settings, &lockedStore, database, choices).start();
        EXPECT_TRUE(log.contains(QStringLiteral("AppController.init: legacy TMDB key purge failed (keyring locked")));
    }
    // The flag must be absent, not stored as false.
    EXPECT_FALSE(settings->getBool(QStringLiteral("legacy_tmdb_key_removed")).has_value());
    // The copy in the plain settings is also kept after the failure, so the next start still finds
    // everything to remove.
    EXPECT_EQ(settings->getString(QStringLiteral("api_key")), QStringLiteral("old-key"));

    // The second start uses the working secret store and completes the removal.
    controller()->start();
    EXPECT_FALSE(secrets->readSecret(QStringLiteral("tmdb_api_key"))->has_value());
    EXPECT_FALSE(settings->contains(QStringLiteral("api_key")));
    EXPECT_EQ(settings->getBool(QStringLiteral("legacy_tmdb_key_removed")), true);

    // Once removed, a key stored again later is not the legacy one: it stays.
    ASSERT_TRUE(secrets->writeSecret(QStringLiteral("tmdb_api_key"), QStringLiteral("new-key")));
    // The flag is now set, so this start skips the removal and the newer key survives.
    controller()->start();
    EXPECT_EQ(secrets->readSecret(QStringLiteral("tmdb_api_key"))->value_or(QString()), QStringLiteral("new-key"));
}

TEST_F(AppControllerTest, SavingANewLanguageSwitchesTheMetadataClientAtOnce) {
    vlx::GeneralSettings french = general();
    french.language = QStringLiteral("fr-FR");
    ASSERT_TRUE(controller()->saveGeneralSettings(french));
    // start() is not called in this test, so the single configuration comes from the save itself.
    ASSERT_EQ(metadataConfigs.size(), 1u);
    EXPECT_EQ(metadataConfigs[0], std::make_pair(false, QStringLiteral("fra")));
}

}  // namespace
