/*
 * Holds the fixed table of naming presets and translates between a preset's id and its format and
 * platform. Lookups by id scan the table, while presetIdFor goes the other way with its own chain
 * of tests. The ids in that chain are written out by hand, so they must stay in step with the
 * table.
 */
#include "app/naming/naming_presets.h"

namespace vlx {

const std::vector<NamingPreset>& namingPresets() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. The format and platform texts are compared exactly elsewhere, including letter case,
    // so a changed spelling here would select another naming form.
    static const std::vector<NamingPreset> presets{
        {QStringLiteral("plex_standard"), QStringLiteral("Plex Standard"),
         QStringLiteral("Show - S01E01 - Episode (hyphens)"), QStringLiteral("Plex"), QStringLiteral("Plex")},
        {QStringLiteral("plex_dots"), QStringLiteral("Plex Dots (Scene)"),
         QStringLiteral("Show.S01E01.Episode (scene style)"), QStringLiteral("Scene"), QStringLiteral("Plex")},
        {QStringLiteral("jellyfin"), QStringLiteral("Jellyfin"), QStringLiteral("Jellyfin-compatible (hyphens)"),
         QStringLiteral("Plex"), QStringLiteral("Jellyfin")},
        {QStringLiteral("jellyfin_dots"), QStringLiteral("Jellyfin Dots"),
         QStringLiteral("Jellyfin with scene-style dots"), QStringLiteral("Scene"), QStringLiteral("Jellyfin")},
        {QStringLiteral("emby"), QStringLiteral("Emby"), QStringLiteral("Emby-compatible"), QStringLiteral("Plex"),
         QStringLiteral("Emby")},
        {QStringLiteral("kodi"), QStringLiteral("Kodi"), QStringLiteral("Kodi-compatible"), QStringLiteral("Plex"),
         QStringLiteral("Kodi")},
        {QStringLiteral("scene"), QStringLiteral("Scene (generic)"), QStringLiteral("Show.S01E01.Episode (dots)"),
         QStringLiteral("Scene"), QStringLiteral("Plex")},
        {QStringLiteral("windows"), QStringLiteral("Windows (Spaces)"), QStringLiteral("Windows-friendly with spaces"),
         QStringLiteral("Windows"), QStringLiteral("Plex")},
    };
    return presets;
}

std::optional<NamingPreset> findNamingPreset(const QString& id) {
    for (const NamingPreset& preset : namingPresets()) {
        if (preset.id == id) return preset;
    }
    return std::nullopt;
}

QString presetExample(const QString& id) {
    if (auto preset = findNamingPreset(id)) return preset->example;
    return QStringLiteral("Unknown preset.");
}

QString presetFormatExample(const NamingPreset& preset) {
    if (preset.format == QLatin1String("Scene")) return QStringLiteral("example.show.S01E02.episode.title.mkv");
    if (preset.format == QLatin1String("Windows")) return QStringLiteral("Example Show S01E02 Episode Title.mkv");
    // Any format other than Scene or Windows gets the hyphen sample.
    return QStringLiteral("Example Show - S01E02 - Episode Title.mkv");
}

// The tests go by platform first, because a format such as "Plex" is shared by presets of several
// platforms.
QString presetIdFor(const QString& format, const QString& platform) {
    if (platform == QLatin1String("Plex")) {
        if (format == QLatin1String("Plex")) return QStringLiteral("plex_standard");
        // Two presets, "plex_dots" and "scene", hold this same pair. The pair cannot tell them
        // apart, so a saved "scene" choice comes back as "plex_dots".
        if (format == QLatin1String("Scene")) return QStringLiteral("plex_dots");
        if (format == QLatin1String("Windows")) return QStringLiteral("windows");
        return QStringLiteral("scene");
    }
    if (platform == QLatin1String("Jellyfin")) {
        return format == QLatin1String("Scene") ? QStringLiteral("jellyfin_dots") : QStringLiteral("jellyfin");
    }
    // Emby and Kodi have one preset each, so the format is not looked at.
    if (platform == QLatin1String("Emby")) return QStringLiteral("emby");
    if (platform == QLatin1String("Kodi")) return QStringLiteral("kodi");
    return QStringLiteral("plex_standard");
}

}  // namespace vlx
