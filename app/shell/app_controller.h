#pragma once

#include "app/naming/organise_layouts.h"
#include "app/naming/settings/naming_settings.h"

#include <QFuture>
#include <QObject>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "app/base/result.h"

namespace vlx {

class LibraryDatabase;
class SettingsStore;
class TelemetryService;
class VlxSecureStorage;

enum class CaptureDateFormat { Iso, Compact, Dotted, DateOnly };

// The theme choices the settings carry; the theme layer applies them.
struct ThemeSelection {
    QString themeMode;  // "light" or "dark"
    QString accentScheme;
    std::optional<qint64> customAccent;  // ARGB
    QString accessibilityPalette;
    QString colorPalette;
};

// What the general settings page saves in one go.
struct GeneralSettings {
    QString format;
    QString language;
    QString organize;  // "tv=<layout>;movie=<layout>"
    QString platform;
    QString themeMode;
    bool useTvdb = false;
    QString accentScheme;
    QString accessibilityPalette;
    QString colorPalette;
    std::optional<qint64> customAccent;
    QString multiEpisodeTitleMode;
    QString namingPreset;
    bool useOnlineMode = true;
    QString wordCapitalization;
};

// What the user chose in first-run setup.
struct FirstRunChoices {
    QString namingPreset;
    QString tvLayout;  // "Show", "Season", anything else keeps files in place
    QString themeMode;
    bool useTvdb = false;
    QString accentScheme;
    std::optional<qint64> customAccent;
    QString accessibilityPalette;
    QString colorPalette;
    QString multiEpisodeTitleMode;
    bool useOnlineMode = true;
    QString wordCapitalization;
    bool crashReporting = false;
    bool telemetry = false;
    QString installationContext;  // "single_machine", "multi_machine_sync", ...
    bool trashEnabled = true;
    int trashRetentionDays = 30;
    QString updateChannel = QStringLiteral("stable");  // "stable" or "beta"
};

// What the settings set going in parts of the program that own the work.
// Parts that are not present stay empty and are skipped.
struct AppControllerHooks {
    std::function<void(const ThemeSelection&)> applyTheme;
    std::function<void()> enrichQueueItems;       // Switching Yard items put back to "Pending"
    // Proposed names after a naming change; an error stops what follows it.
    std::function<Result<void>()> regenerateNames;
    std::function<void()> invalidateCompliance;   // naming-compliance result after a naming change
    std::function<void(bool originalLanguageTitles, const QString& languageCode)> configureMetadataClient;
    std::function<void()> startShowNameRepair;  // starts it and returns at once
};

// The settings facade: typed getters with their defaults over the settings
// store, the save of the general settings, the application of the first-run
// choices and the reset to defaults. Saves touch the database and the disk:
// call them off the UI thread.
class AppController : public QObject {
    Q_OBJECT
public:
    // `telemetry` is the process's one telemetry service: the first-run
    // privacy choices go through it, so its followers hear them at once.
    AppController(SettingsStore& settings, VlxSecureStorage* secrets, std::shared_ptr<LibraryDatabase> database,
                  TelemetryService& telemetry, AppControllerHooks hooks = {}, QObject* parent = nullptr);
    ~AppController() override;

    bool useOnlineMode() const;
    QString wordCapitalization() const;
    QString multiEpisodeTitleMode() const;
    bool moviesIncludeYear() const;
    bool useTvdb() const;
    // Whether a usable metadata service address is set, so that look-ups have
    // somewhere to go.
    bool metadataServiceConfigured() const;
    OrganiseLayoutChoice organizeSettings() const;
    // The layouts as "tv=<layout>;movie=<layout>", the form the Yard's checks take.
    QString organizeSettingsKey() const;
    QString metadataLanguage() const;
    QString namingPlatform() const;
    QString namingFormat() const;
    QString namingPreset() const;
    QString namingAppendText() const;
    CaptureDateFormat captureDateFormat() const;
    bool photoAppendDimensions() const;
    std::vector<qint64> namingRuleIds(const QString& kind) const;  // kind: photo, audio or other
    QString namingDropCharacters() const;
    bool renameSubtitlesWithVideo() const;
    bool autoEmbedAfterRename() const;
    bool autoWriteNfoAfterRename() const;
    bool autoRescanServersAfterRename() const;
    NamingSettingsSnapshot currentNamingSettings() const;
    bool onboardingCompleted() const;
    ThemeSelection themeSelection() const;

    // The controller's part of start-up: settings reloaded, the characters
    // generated names leave out loaded, theme applied, the old TMDB key
    // removed once, the metadata client configured, and items a previous run
    // left "Processing..." put back to "Pending".
    void start();
    // Whether start() has read the settings in; until then the getters give
    // the values of an earlier read, or the defaults.
    bool settingsLoaded() const { return settingsLoaded_.load(); }
    // start() on a worker thread; the controller waits for it when it goes away.
    void startInBackground();

    Result<void> saveGeneralSettings(const GeneralSettings& settings);
    Result<void> applyFirstRunChoices(const FirstRunChoices& choices);
    Result<void> resetSettings();

    // The General page's Connectivity switches. Online mode off switches
    // TheTVDB look-ups off too; look-ups that become possible send the TV
    // items that failed without them back to "Pending" and the proposed
    // names are made again. A store that does not reach the disk is an error
    // and announces nothing.
    Result<void> setOnlineMode(bool on);
    Result<void> setTvdbLookups(bool on);

    // The Naming settings page's setters. Each stores its value, announces
    // changed() and then, where the value affects the proposed names (for most
    // only when it differs from the value read before the store; always for
    // the preset), runs onNamingSettingsChanged. A store that does not reach
    // the disk is an error and announces nothing.
    Result<void> setAutoRescanServersAfterRename(bool on);
    Result<void> setRenameSubtitlesWithVideo(bool on);
    Result<void> setAutoWriteNfoAfterRename(bool on);
    Result<void> setAutoEmbedAfterRename(bool on);
    Result<void> setWordCapitalization(const QString& mode);
    Result<void> setMultiEpisodeTitleMode(const QString& mode);
    Result<void> setMoviesIncludeYear(bool on);
    Result<void> setOrganiseLayouts(const OrganiseLayoutChoice& layouts);
    // Stores the id, and the preset's format and platform when a preset has that id.
    Result<void> setNamingPreset(const QString& presetId);
    // Stores the text and makes it the characters every generated name leaves out.
    Result<void> setNamingDropCharacters(const QString& characters);

    // After a naming change: the proposed names are made again, then the
    // naming-compliance result is dropped. A failed regeneration stops there.
    Result<void> onNamingSettingsChanged();

    // Media items left "Processing..." by a run that ended mid-way go back to
    // "Pending"; placeholder proposals are cleared. Yields how many.
    Result<int> recoverOrphanedProcessing();

Q_SIGNALS:
    void changed();

private:
    QString text(const char* key, const QString& fallback) const;
    bool flag(const char* key, bool fallback) const;
    // Waits until every change is on disk; the error says so when it is not.
    Result<void> saved();
    Result<void> resetTvItemsInError();
    Result<void> regenerate();
    // After a naming setter stored its value: once it is on disk, announces the
    // change and runs the naming follow-up when asked to.
    Result<void> announceNamingChange(bool followUp);
    // After a Connectivity switch: saved, announced, and when look-ups became
    // possible the failed TV items retried.
    Result<void> announceLookupChange(bool couldLookUp);

    SettingsStore& settings_;
    VlxSecureStorage* secrets_;
    TelemetryService& telemetry_;
    std::shared_ptr<LibraryDatabase> database_;
    AppControllerHooks hooks_;
    QFuture<void> starting_;
    std::atomic<bool> settingsLoaded_{false};
};

}  // namespace vlx
