#pragma once

#include <QString>

#include <memory>
#include <mutex>
#include <optional>

namespace vlx {

class LibraryDatabase;
class SettingsStore;

// The naming settings read with their defaults. Every reader of these keys
// goes through here, so a default is written down once.
namespace naming_settings {

QString format(const SettingsStore& settings);    // "format", "Plex"
QString platform(const SettingsStore& settings);  // "platform", "Plex"
// "naming_preset"; when absent or empty, the preset of the stored format and platform.
QString preset(const SettingsStore& settings);
QString language(const SettingsStore& settings);                   // "language", "en-US"
QString wordCapitalization(const SettingsStore& settings);         // "word_capitalization", "as_matched"
QString multiEpisodeTitleMode(const SettingsStore& settings);      // "multi_ep_title_mode", "first"
bool moviesIncludeYear(const SettingsStore& settings);             // "movies_include_year", true
bool useTvdb(const SettingsStore& settings);                       // "use_tvdb", false
QString dropCharacters(const SettingsStore& settings);             // "naming_drop_characters", ""
bool renameSubtitlesWithVideo(const SettingsStore& settings);      // "rename_subtitles_with_video", true
bool autoEmbedAfterRename(const SettingsStore& settings);          // "auto_embed_after_rename", false
bool autoWriteNfoAfterRename(const SettingsStore& settings);       // "auto_write_nfo_after_rename", false
bool autoRescanServersAfterRename(const SettingsStore& settings);  // "auto_rescan_servers_after_rename", false

}  // namespace naming_settings

// What the naming code is handed: the naming settings as they stood when the
// snapshot was taken. (The metadata client's `NamingSettings` is a different
// thing: the look-up language as a three-letter code and the original-title
// switch the client is configured with.)
struct NamingSettingsSnapshot {
    QString format;
    QString platform;
    QString language;
    QString organiseKey;  // "tv=<layout>;movie=<layout>"
    bool useOnlineMode = true;
    bool useTvdb = false;
    bool moviesIncludeYear = true;
    QString multiEpisodeTitleMode;
    QString wordCapitalization;
    bool operator==(const NamingSettingsSnapshot&) const = default;
};

NamingSettingsSnapshot currentNamingSettings(const SettingsStore& settings);

// The narrower snapshot the server match audit names its findings with. Its
// format defaults to "Scene", unlike the naming settings' "Plex".
struct MatchCheckNamingSettings {
    std::shared_ptr<LibraryDatabase> database;
    QString format;
    QString platform;
    QString wordCapitalization;
};

// Reads the match-check snapshot when it is first asked for and hands out that
// same snapshot from then on: a later change of the keys does not reach it.
// Safe from any thread.
class MatchCheckNamingSettingsProvider {
public:
    MatchCheckNamingSettingsProvider(const SettingsStore& settings, std::shared_ptr<LibraryDatabase> database);

    const MatchCheckNamingSettings& get() const;

private:
    const SettingsStore& settings_;
    std::shared_ptr<LibraryDatabase> database_;
    mutable std::once_flag once_;
    mutable std::optional<MatchCheckNamingSettings> value_;
};

}  // namespace vlx
