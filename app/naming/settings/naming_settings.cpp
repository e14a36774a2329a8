#include "app/naming/settings/naming_settings.h"

#include "app/core/online_mode.h"
#include "app/core/settings_store.h"
#include "app/naming/naming_presets.h"
#include "app/naming/organise_layouts.h"

namespace vlx {
namespace {

QString text(const SettingsStore& settings, const char* key, const QString& fallback) {
    return settings.getString(QString::fromLatin1(key)).value_or(fallback);
}

bool flag(const SettingsStore& settings, const char* key, bool fallback) {
    return settings.getBool(QString::fromLatin1(key)).value_or(fallback);
}

}  // namespace

namespace naming_settings {

QString format(const SettingsStore& s) {
    return text(s, "format", QStringLiteral("Plex"));
}
QString platform(const SettingsStore& s) {
    return text(s, "platform", QStringLiteral("Plex"));
}

QString preset(const SettingsStore& s) {
    const QString stored = text(s, "naming_preset", QString());
    if (!stored.isEmpty()) return stored;
    return presetIdFor(format(s), platform(s));
}

QString language(const SettingsStore& s) {
    return text(s, "language", QStringLiteral("en-US"));
}
QString wordCapitalization(const SettingsStore& s) {
    return text(s, "word_capitalization", QStringLiteral("as_matched"));
}
QString multiEpisodeTitleMode(const SettingsStore& s) {
    return text(s, "multi_ep_title_mode", QStringLiteral("first"));
}
bool moviesIncludeYear(const SettingsStore& s) {
    return flag(s, "movies_include_year", true);
}
bool useTvdb(const SettingsStore& s) {
    return flag(s, "use_tvdb", false);
}
QString dropCharacters(const SettingsStore& s) {
    return text(s, "naming_drop_characters", QString());
}
bool renameSubtitlesWithVideo(const SettingsStore& s) {
    return flag(s, "rename_subtitles_with_video", true);
}
bool autoEmbedAfterRename(const SettingsStore& s) {
    return flag(s, "auto_embed_after_rename", false);
}
bool autoWriteNfoAfterRename(const SettingsStore& s) {
    return flag(s, "auto_write_nfo_after_rename", false);
}
bool autoRescanServersAfterRename(const SettingsStore& s) {
    return flag(s, "auto_rescan_servers_after_rename", false);
}

}  // namespace naming_settings

NamingSettingsSnapshot currentNamingSettings(const SettingsStore& settings) {
    NamingSettingsSnapshot snapshot;
    snapshot.format = naming_settings::format(settings);
    snapshot.platform = naming_settings::platform(settings);
    snapshot.language = naming_settings::language(settings);
    snapshot.organiseKey = organiseLayoutText(organizeLayoutSettings(settings));
    snapshot.useOnlineMode = readUseOnlineMode(settings);
    snapshot.useTvdb = naming_settings::useTvdb(settings);
    snapshot.moviesIncludeYear = naming_settings::moviesIncludeYear(settings);
    snapshot.multiEpisodeTitleMode = naming_settings::multiEpisodeTitleMode(settings);
    snapshot.wordCapitalization = naming_settings::wordCapitalization(settings);
    return snapshot;
}

MatchCheckNamingSettingsProvider::MatchCheckNamingSettingsProvider(const SettingsStore& settings,
                                                                   std::shared_ptr<LibraryDatabase> database)
    : settings_(settings), database_(std::move(database)) {}

const MatchCheckNamingSettings& MatchCheckNamingSettingsProvider::get() const {
    std::call_once(once_, [this] {
        value_ = MatchCheckNamingSettings{database_, text(settings_, "format", QStringLiteral("Scene")),
                                          naming_settings::platform(settings_),
                                          naming_settings::wordCapitalization(settings_)};
    });
    return *value_;
}

}  // namespace vlx
