/*
 * Reads and changes the application's settings and sets off the work that depends on them, such as
 * the theme, the metadata client and the proposed names. Setters write to the settings store, call
 * saved() to flush it, emit changed() and, where names or look-ups are affected, refresh the queue
 * through the hooks. start() does the launch work, including putting interrupted items back to
 * Pending. Except for the listed presets and layouts, each method leaves the actual work to hooks
 * that may be empty. Failures come back as a Result carrying a text for the user.
 */
#include "app/shell/app_controller.h"

#include "app/catalog/names/naming_text.h"
#include "app/catalog/records/metadata_language.h"
#include "app/core/online_mode.h"
#include "app/core/secure_storage.h"
#include "app/core/settings_store.h"
#include "app/db/library_database.h"
#include "app/db/tables/media_items.h"
#include "app/identify/metadata/metadata_transport.h"
#include "app/naming/naming_presets.h"
#include "app/safety/telemetry_service.h"
#include "app/trash/trash_settings.h"
#include "app/yard/media_item_status.h"
#include "app/yard/yard_selections.h"

#include <QDebug>
#include <QtConcurrent/QtConcurrentRun>

namespace vlx {
namespace {

// Held as qint64 because the value is above the range of a signed 32-bit integer. It is used when
// the first run picks the "custom" scheme without giving a colour.
constexpr qint64 kDefaultCustomAccent = 0xff0078d4;

// Keys the reset removes, in this order.
const char* const kResetKeys[] = {
    "api_key", "naming_preset", "format", "language", "organize_pattern", "organize_tv", "organize_movies",
    "platform", "theme_mode", "allow_web", "use_tvdb", "movies_include_year", "photo_append_dimensions",
    "capture_date_format", "naming_append_text", "naming_rules_photo", "naming_rules_audio", "naming_rules_other",
    "deep_search_provider", "use_online_mode", "accent_scheme", "custom_accent", "accessibility_palette",
    // The palette and its accent variant follow the other theme keys back to
    // their defaults, so a reset never leaves a stale palette behind.
    "color_palette", "experimental_complementary_accents"};

}  // namespace

// Only stores what it is given; loading waits for start(). The secret storage and the database may
// be null, and the methods that use them check for that.
AppController::AppController(SettingsStore& settings, VlxSecureStorage* secrets,
                             std::shared_ptr<LibraryDatabase> database, TelemetryService& telemetry,
                             AppControllerHooks hooks, QObject* parent)
    : QObject(parent),
      settings_(settings),
      secrets_(secrets),
      telemetry_(telemetry),
      database_(std::move(database)),
      hooks_(std::move(hooks)) {}

// The background task uses this object, so its members must not go away before the task has ended.
AppController::~AppController() { starting_.waitForFinished(); }

// A call while a start is still running is ignored. After it has ended, a further call runs
// start() again.
void AppController::startInBackground() {
    if (starting_.isRunning()) return;
    // start() runs on a thread pool thread, and so do the hooks it calls. Receivers of changed()
    // that live in another thread get it through their event loop when connected in the default
    // way.
    starting_ = QtConcurrent::run([this] { start(); });
}

// The fallback is used only when the store has no value for the key. The key must be Latin-1 text.
QString AppController::text(const char* key, const QString& fallback) const {
    return settings_.getString(QString::fromLatin1(key)).value_or(fallback);
}

bool AppController::flag(const char* key, bool fallback) const {
    return settings_.getBool(QString::fromLatin1(key)).value_or(fallback);
}

// The readers below ask the store at each call and keep no copy, so a setter that wants to know
// the old value has to read it before writing.
bool AppController::useOnlineMode() const { return readUseOnlineMode(settings_); }
QString AppController::wordCapitalization() const { return naming_settings::wordCapitalization(settings_); }
QString AppController::multiEpisodeTitleMode() const { return naming_settings::multiEpisodeTitleMode(settings_); }
bool AppController::moviesIncludeYear() const { return naming_settings::moviesIncludeYear(settings_); }
bool AppController::useTvdb() const { return naming_settings::useTvdb(settings_); }

bool AppController::metadataServiceConfigured() const {
    return metadataServiceEndpoint(settings_).has_value();
}
OrganiseLayoutChoice AppController::organizeSettings() const { return organizeLayoutSettings(settings_); }

// The same text form that GeneralSettings carries in organize; saveGeneralSettings() parses it
// back into a layout choice.
QString AppController::organizeSettingsKey() const { return organiseLayoutText(organizeSettings()); }
QString AppController::metadataLanguage() const { return naming_settings::language(settings_); }
QString AppController::namingPlatform() const { return naming_settings::platform(settings_); }
QString AppController::namingFormat() const { return naming_settings::format(settings_); }
QString AppController::namingPreset() const { return naming_settings::preset(settings_); }
QString AppController::namingAppendText() const { return text("naming_append_text", QString()); }
bool AppController::photoAppendDimensions() const { return flag("photo_append_dimensions", true); }
QString AppController::namingDropCharacters() const { return naming_settings::dropCharacters(settings_); }
bool AppController::renameSubtitlesWithVideo() const { return naming_settings::renameSubtitlesWithVideo(settings_); }
bool AppController::autoEmbedAfterRename() const { return naming_settings::autoEmbedAfterRename(settings_); }
bool AppController::autoWriteNfoAfterRename() const { return naming_settings::autoWriteNfoAfterRename(settings_); }
bool AppController::autoRescanServersAfterRename() const {
    return naming_settings::autoRescanServersAfterRename(settings_);
}
NamingSettingsSnapshot AppController::currentNamingSettings() const { return vlx::currentNamingSettings(settings_); }
bool AppController::onboardingCompleted() const { return flag("onboarding_completed", false); }

// Three texts have a case of their own; a missing or unknown text gives Iso.
CaptureDateFormat AppController::captureDateFormat() const {
    const QString stored = text("capture_date_format", QString());
    if (stored == QLatin1String("compact")) return CaptureDateFormat::Compact;
    if (stored == QLatin1String("dotted")) return CaptureDateFormat::Dotted;
    if (stored == QLatin1String("dateOnly")) return CaptureDateFormat::DateOnly;
    return CaptureDateFormat::Iso;
}

// kind completes the key, so "photo" reads naming_rules_photo. The stored order and duplicates are
// kept, and entries that are not whole numbers are skipped: "12", "x", "7" gives 12 and 7. A
// missing list gives an empty result.
std::vector<qint64> AppController::namingRuleIds(const QString& kind) const {
    std::vector<qint64> ids;
    const auto stored = settings_.getStringList(QStringLiteral("naming_rules_") + kind);
    if (!stored) return ids;
    for (const QString& entry : *stored) {
        bool ok = false;
        const qint64 id = entry.toLongLong(&ok);
        if (ok) ids.push_back(id);
    }
    return ids;
}

// The custom accent has no fallback and stays empty when unset. The fallbacks here are repeated in
// resetSettings(), so a new default has to be changed in both places.
ThemeSelection AppController::themeSelection() const {
    ThemeSelection theme;
    theme.themeMode = text("theme_mode", QStringLiteral("dark"));
    theme.accentScheme = text("accent_scheme", QStringLiteral("ocean"));
    theme.customAccent = settings_.getInt(QStringLiteral("custom_accent"));
    theme.accessibilityPalette = text("accessibility_palette", QStringLiteral("default"));
    theme.colorPalette = text("color_palette", QStringLiteral("default"));
    return theme;
}

// The settings are reloaded first because each later step reads them. The theme comes before the
// database work, so it does not wait for that.
void AppController::start() {
    settings_.reload();
    loadDropCharacters(namingDropCharacters());
    if (hooks_.applyTheme) hooks_.applyTheme(themeSelection());
    // Done once per installation: the flag is written after the removal. A failed deletion leaves
    // the flag unset, so the next start tries again, and the launch goes on either way.
    if (!flag("legacy_tmdb_key_removed", false)) {
        auto purged = secrets_ ? secrets_->deleteSecret(QStringLiteral("tmdb_api_key"))
                               : Result<void, SecureStoreError>();
        if (!purged) {
            qWarning().noquote() << QStringLiteral("AppController.init: legacy TMDB key purge failed (%1)")
                                        .arg(purged.error().message);
        } else {
            settings_.remove(QStringLiteral("api_key"));
            settings_.setBool(QStringLiteral("legacy_tmdb_key_removed"), true);
        }
    }
    if (hooks_.configureMetadataClient) {
        hooks_.configureMetadataClient(flag("title_original_language", false), languageCode3(metadataLanguage()));
    }
    // A failure is logged there; the items stay "Processing" and the next
    // start tries again.
    (void)recoverOrphanedProcessing();
    if (hooks_.startShowNameRepair) hooks_.startShowNameRepair();
    // Set before the signal, so that a receiver asking about it finds the settings loaded.
    settingsLoaded_ = true;
    Q_EMIT changed();
}

// At launch nothing can still be working on an item marked Processing, so such items are left over
// from an earlier run. Returns how many were put back; without a database that is 0.
Result<int> AppController::recoverOrphanedProcessing() {
    if (!database_) return 0;
    auto recovered = database_->run([](DbSession& session) -> DbResult<int> {
        auto rows = yardItemsWithStatus(session, YardStatus::Processing);
        if (!rows) return tl::make_unexpected(rows.error());
        int count = 0;
        for (MediaItem& item : *rows) {
            item.status = YardStatus::Pending;
            // A placeholder is not a real proposal and is dropped; a real proposed name is kept.
            if (isPlaceholderName(item.newName)) item.newName.reset();
            auto saved = saveMediaItem(session, item);
            // The first item that cannot be saved ends the run with its error, and no count is
            // returned.
            if (!saved) return tl::make_unexpected(saved.error());
            ++count;
        }
        return count;
    });
    if (!recovered) {
        qWarning().noquote() << QStringLiteral("[Startup] orphaned-processing recovery failed: ") +
                                    recovered.error().message;
        return tl::make_unexpected(recovered.error().message);
    }
    if (*recovered > 0) {
        qInfo().noquote() << QStringLiteral("[Startup] Recovered %1 orphaned \"Processing\" item(s) → Pending.")
                                 .arg(*recovered);
    }
    return *recovered;
}

// Setters call this after writing, before they announce or follow up. A failed flush becomes a
// message for the user and makes the caller return early.
Result<void> AppController::saved() {
    if (settings_.flush()) return {};
    return tl::make_unexpected(QStringLiteral("Your settings could not be saved. Check that the settings folder is "
                                              "writable; Velmora keeps your choices while it runs and tries again."));
}

// Clears the error, the proposed name, both ids and the candidates, so that a new look-up starts
// without the results of the failed one. Items of other types or in another status are not
// selected. Without a database there is nothing to reset, which counts as success.
Result<void> AppController::resetTvItemsInError() {
    if (!database_) return {};
    auto reset = database_->run([](DbSession& session) -> DbResult<int> {
        auto rows = session.select<MediaItems>("SELECT * FROM media_items WHERE type = ? AND status = ?",
                                               {toSqlValue(YardItemType::Tv), toSqlValue(YardStatus::Error)});
        if (!rows) return tl::make_unexpected(rows.error());
        for (MediaItem& item : *rows) {
            item.status = YardStatus::Pending;
            item.errorLog.reset();
            item.newName.reset();
            item.tvdbId.reset();
            item.tmdbId.reset();
            item.candidatesJson.reset();
            auto saved = saveMediaItem(session, item);
            if (!saved) return tl::make_unexpected(saved.error());
        }
        // Equals the number of items saved, because any failed save has already returned.
        return static_cast<int>(rows->size());
    });
    if (!reset) return tl::make_unexpected(reset.error().message);
    // The look-up is asked for only when at least one item was reset.
    if (*reset > 0 && hooks_.enrichQueueItems) hooks_.enrichQueueItems();
    return {};
}

// Works in a fixed order: remember the old naming values, write everything, flush, then bring the
// theme, the metadata client, the queue and the names up to date. The old values must be read
// before apply(), or the comparison further down would find no difference.
Result<void> AppController::saveGeneralSettings(const GeneralSettings& s) {
    settings_.reload();
    const QString oldFormat = namingFormat();
    const QString oldPlatform = namingPlatform();
    const QString oldCapitalization = wordCapitalization();
    const QString oldMultiEpisode = multiEpisodeTitleMode();

    // The page's choices are one change of the settings.
    SettingsChanges changes;
    changes.setString(QStringLiteral("naming_preset"), s.namingPreset)
        .setString(QStringLiteral("format"), s.format)
        .setString(QStringLiteral("language"), s.language)
        .setString(QStringLiteral("platform"), s.platform)
        .setString(QStringLiteral("theme_mode"), s.themeMode)
        .setBool(QStringLiteral("use_tvdb"), s.useTvdb)
        .setBool(QString::fromLatin1(kUseOnlineModeKey), s.useOnlineMode)
        .setString(QStringLiteral("multi_ep_title_mode"), s.multiEpisodeTitleMode)
        .setString(QStringLiteral("word_capitalization"), s.wordCapitalization)
        .setString(QStringLiteral("accent_scheme"), s.accentScheme)
        .setString(QStringLiteral("accessibility_palette"), s.accessibilityPalette)
        .setString(QStringLiteral("color_palette"), s.colorPalette);
    // No accent given means the stored one is kept, not removed, so it is still there if the
    // custom scheme is picked again.
    if (s.customAccent) changes.setInt(QStringLiteral("custom_accent"), *s.customAccent);
    settings_.apply(changes);
    saveOrganiseLayouts(settings_, parseOrganiseLayout(s.organize));
    // From here on the settings are on disk. An error returned further down concerns the follow-up
    // work, not the saving.
    if (auto ok = saved(); !ok) return ok;
    // Only these four values count as a naming change for the compliance results. The names are
    // regenerated below in any case, even when only the theme was changed.
    const bool namingChanged = s.format != oldFormat || s.platform != oldPlatform ||
                               s.wordCapitalization != oldCapitalization ||
                               s.multiEpisodeTitleMode != oldMultiEpisode;

    if (hooks_.applyTheme) {
        ThemeSelection theme = themeSelection();
        // The hook gets either light or dark: any text other than "light" is applied as dark,
        // while the store keeps the text as given.
        theme.themeMode = s.themeMode == QLatin1String("light") ? QStringLiteral("light") : QStringLiteral("dark");
        hooks_.applyTheme(theme);
    }

    // Look-ups follow a new metadata language at once, not from the next start.
    if (hooks_.configureMetadataClient)
        hooks_.configureMetadataClient(flag("title_original_language", false), languageCode3(metadataLanguage()));

    // Failed TV items are retried on each save with TVDB on, even if it was on before. This must
    // come before the regeneration, which then works on the cleared items.
    if (s.useTvdb) {
        if (auto ok = resetTvItemsInError(); !ok) return ok;
    }
    if (auto regenerated = regenerate(); !regenerated) return regenerated;
    if (namingChanged && hooks_.invalidateCompliance) hooks_.invalidateCompliance();
    Q_EMIT changed();
    return {};
}

// The message says that the settings were saved, so callers here run it only after saved() has
// succeeded. Without a hook there is nothing to bring up to date, and the result is a success.
Result<void> AppController::regenerate() {
    if (!hooks_.regenerateNames) return {};
    auto regenerated = hooks_.regenerateNames();
    if (!regenerated) {
        return tl::make_unexpected(QStringLiteral("Your settings were saved, but the proposed names in the Switching "
                                                  "Yard could not be brought up to date: ") +
                                   regenerated.error());
    }
    return {};
}

// Switching online mode off also switches TVDB off. Switching it on again does not bring TVDB
// back: look-ups stay off until setTvdbLookups(true) or a save of the general settings turns them
// on.
Result<void> AppController::setOnlineMode(bool on) {
    // Has to be read before the write, since announceLookupChange() compares this earlier state
    // with the new one.
    const bool couldLookUp = useOnlineMode() && useTvdb();
    writeUseOnlineMode(settings_, on);
    if (!on) settings_.setBool(QStringLiteral("use_tvdb"), false);
    return announceLookupChange(couldLookUp);
}

Result<void> AppController::setTvdbLookups(bool on) {
    const bool couldLookUp = useOnlineMode() && useTvdb();
    settings_.setBool(QStringLiteral("use_tvdb"), on);
    return announceLookupChange(couldLookUp);
}

// The queue is touched only when look-ups become possible, which needs both switches on. With
// online mode on and TVDB going from off to on, couldLookUp is false and both are now true, so
// failed items are reset and names regenerated. Switching either off, or on a second time, ends
// after the signal.
Result<void> AppController::announceLookupChange(bool couldLookUp) {
    if (auto ok = saved(); !ok) return ok;
    Q_EMIT changed();
    if (couldLookUp || !useOnlineMode() || !useTvdb()) return {};
    if (auto ok = resetTvItemsInError(); !ok) return ok;
    return regenerate();
}

// Names first, then compliance: if the regeneration fails, the compliance results are not
// invalidated.
Result<void> AppController::onNamingSettingsChanged() {
    if (auto regenerated = regenerate(); !regenerated) return regenerated;
    if (hooks_.invalidateCompliance) hooks_.invalidateCompliance();
    return {};
}

// followUp tells whether the change can affect proposed names. The signal comes before the
// follow-up, so receivers learn of the saved setting even when the regeneration then fails.
Result<void> AppController::announceNamingChange(bool followUp) {
    if (auto ok = saved(); !ok) return ok;
    Q_EMIT changed();
    if (!followUp) return {};
    return onNamingSettingsChanged();
}

// This and the next three setters pass false: they steer what happens after a rename and are not
// treated as changing a proposed name.
Result<void> AppController::setAutoRescanServersAfterRename(bool on) {
    settings_.setBool(QStringLiteral("auto_rescan_servers_after_rename"), on);
    return announceNamingChange(false);
}

Result<void> AppController::setRenameSubtitlesWithVideo(bool on) {
    settings_.setBool(QStringLiteral("rename_subtitles_with_video"), on);
    return announceNamingChange(false);
}

Result<void> AppController::setAutoWriteNfoAfterRename(bool on) {
    settings_.setBool(QStringLiteral("auto_write_nfo_after_rename"), on);
    return announceNamingChange(false);
}

Result<void> AppController::setAutoEmbedAfterRename(bool on) {
    settings_.setBool(QStringLiteral("auto_embed_after_rename"), on);
    return announceNamingChange(false);
}

Result<void> AppController::setWordCapitalization(const QString& mode) {
    // Compared before the write; afterwards the two would be equal and the names would never be
    // regenerated. The setters below that compare follow the same order.
    const bool changedValue = mode != wordCapitalization();
    settings_.setString(QStringLiteral("word_capitalization"), mode);
    return announceNamingChange(changedValue);
}

Result<void> AppController::setMultiEpisodeTitleMode(const QString& mode) {
    const bool changedValue = mode != multiEpisodeTitleMode();
    settings_.setString(QStringLiteral("multi_ep_title_mode"), mode);
    return announceNamingChange(changedValue);
}

Result<void> AppController::setMoviesIncludeYear(bool on) {
    const bool changedValue = on != moviesIncludeYear();
    settings_.setBool(QStringLiteral("movies_include_year"), on);
    return announceNamingChange(changedValue);
}

Result<void> AppController::setOrganiseLayouts(const OrganiseLayoutChoice& layouts) {
    const bool changedValue = layouts != organizeSettings();
    saveOrganiseLayouts(settings_, layouts);
    return announceNamingChange(changedValue);
}

// A known preset brings its format and platform along in the same change. For an unknown id only
// the id is stored, and the format and platform stay as they are. The follow-up runs even if the
// same preset is picked again.
Result<void> AppController::setNamingPreset(const QString& presetId) {
    SettingsChanges changes;
    changes.setString(QStringLiteral("naming_preset"), presetId);
    if (const auto preset = findNamingPreset(presetId)) {
        changes.setString(QStringLiteral("format"), preset->format)
            .setString(QStringLiteral("platform"), preset->platform);
    }
    settings_.apply(changes);
    return announceNamingChange(true);
}

Result<void> AppController::setNamingDropCharacters(const QString& characters) {
    const bool changedValue = characters != namingDropCharacters();
    settings_.setString(QStringLiteral("naming_drop_characters"), characters);
    // Must come before announceNamingChange(), so that the regeneration it may start already works
    // with the new characters. start() makes the same call with the stored value.
    loadDropCharacters(characters);
    return announceNamingChange(changedValue);
}

// Fills a GeneralSettings from the first-run answers and saves it the same way the settings page
// does, then stores the answers that have no place there.
Result<void> AppController::applyFirstRunChoices(const FirstRunChoices& c) {
    // The argument of value_or() is evaluated even when the chosen preset is found, so
    // "plex_standard" must always exist in the preset table.
    const NamingPreset preset =
        findNamingPreset(c.namingPreset).value_or(*findNamingPreset(QStringLiteral("plex_standard")));

    // Starts from the stored choice because only the TV layout is asked for here; the rest is
    // carried over. "Show" and "Season" have their own layouts, and any other text means in place.
    OrganiseLayoutChoice layouts = organizeSettings();
    if (c.tvLayout == QLatin1String("Show")) {
        layouts.tv = TvFolderLayout::Show;
    } else if (c.tvLayout == QLatin1String("Season")) {
        layouts.tv = TvFolderLayout::ShowSeason;
    } else {
        layouts.tv = TvFolderLayout::InPlace;
    }

    GeneralSettings general;
    general.format = preset.format;
    // saveGeneralSettings() writes the language in any case, so the present one is passed through
    // to keep it unchanged.
    general.language = metadataLanguage();
    general.organize = organiseLayoutText(layouts);
    general.platform = preset.platform;
    general.themeMode = c.themeMode;
    general.useTvdb = c.useTvdb;
    general.accentScheme = c.accentScheme;
    general.accessibilityPalette = c.accessibilityPalette;
    general.colorPalette = c.colorPalette;
    if (c.accentScheme == QLatin1String("custom")) general.customAccent = c.customAccent.value_or(kDefaultCustomAccent);
    general.multiEpisodeTitleMode = c.multiEpisodeTitleMode;
    general.namingPreset = c.namingPreset;
    general.useOnlineMode = c.useOnlineMode;
    general.wordCapitalization = c.wordCapitalization;
    // A failure here returns before onboarding_completed is written, so the first run does not
    // count as done.
    if (auto saved = saveGeneralSettings(general); !saved) return saved;

    telemetry_.setTelemetryPreferences(c.crashReporting, c.telemetry);
    setTrashEnabled(settings_, c.trashEnabled);
    setTrashRetentionDays(settings_, c.trashRetentionDays);
    // Written in one change with the completed flag. A channel other than "beta" is stored as
    // "stable".
    settings_.apply(SettingsChanges()
                        .setString(QStringLiteral("installation_context"), c.installationContext)
                        .setString(QStringLiteral("update_channel"),
                                   c.updateChannel == u"beta" ? QStringLiteral("beta") : QStringLiteral("stable"))
                        .setBool(QStringLiteral("onboarding_completed"), true));
    if (auto ok = saved(); !ok) return ok;
    // saveGeneralSettings() has already sent this signal, but before the values above were
    // written, so receivers need a second one to see them.
    Q_EMIT changed();
    return {};
}

// The stored key is deleted first: if that fails, the method returns with no setting changed.
// Without secret storage this step is skipped.
Result<void> AppController::resetSettings() {
    settings_.reload();
    if (secrets_) {
        if (auto deleted = secrets_->deleteSecret(QStringLiteral("tmdb_api_key")); !deleted) {
            return tl::make_unexpected(deleted.error().message);
        }
    }
    // The removals and the onboarding flag go in as one change. Keys not listed in kResetKeys,
    // such as update_channel, keep their values. The flag is set to false, the value
    // onboardingCompleted() also falls back to.
    SettingsChanges changes;
    for (const char* key : kResetKeys) changes.remove(QString::fromLatin1(key));
    changes.setBool(QStringLiteral("onboarding_completed"), false);
    settings_.apply(changes);
    if (auto ok = saved(); !ok) return ok;
    // The hooks get the default values directly, so what is running matches the reset without a
    // restart.
    if (hooks_.configureMetadataClient) hooks_.configureMetadataClient(false, QStringLiteral("eng"));
    if (hooks_.applyTheme) {
        // The fields are, in order, theme mode, accent scheme, custom accent, accessibility
        // palette and colour palette, with the same values as the fallbacks in themeSelection().
        hooks_.applyTheme(ThemeSelection{QStringLiteral("dark"), QStringLiteral("ocean"), std::nullopt,
                                         QStringLiteral("default"), QStringLiteral("default")});
    }
    Q_EMIT changed();
    return {};
}

}  // namespace vlx
