#pragma once

#include "app/catalog/names/parsed_context.h"
#include "app/naming/settings/naming_settings.h"

#include <QString>

#include <optional>

namespace vlx {

// The facts of a matched episode or film and the naming form they are written in. Naming
// values are compared exactly: format "Plex", "Scene" or "Windows"; platform "Plex",
// "Jellyfin", "Emby" or "Kodi"; word capitalisation "as_matched", "title_case", "upper"
// or "lower". Any kind but Movie is named as an episode.
struct MediaFileNameInput {
    QString title;  // the show or film name; may be empty
    std::optional<int> season;
    std::optional<int> episode;
    std::optional<int> episodeEnd;
    std::optional<QString> episodeTitle;
    std::optional<QString> year;
    QString extension;  // with its leading dot: ".mkv"
    std::optional<int> part;
    QString format;
    QString platform;
    MediaKind kind = MediaKind::TV;
    QString language = QStringLiteral("en");
    QString wordCapitalization = QStringLiteral("as_matched");
    std::optional<QString> edition;
};

// The standard file name of a matched episode or film, extension included:
// "The Expanse - S01E02 - Dulcinea.mkv", "The.Expanse.S01E02.Dulcinea.mkv",
// "Heat (1995) {edition-Director's Cut}.mkv". Every text piece is cleaned with
// sanitizeFileName, and the whole name keeps within kMaxNameBytes: the episode title gives
// way first, then the show or film name, so the episode code, year, edition and extension
// survive. A film whose name has nothing left before its extension gives the empty text,
// for the caller to refuse, never a dot-led name. Never fails.
QString buildMediaFileName(const MediaFileNameInput& input);

// The facts of a matched file named under the naming settings of a snapshot.
struct SettingsNameInput {
    QString title;
    std::optional<int> season;
    std::optional<int> episode;
    std::optional<int> episodeEnd;
    std::optional<QString> episodeTitle;
    std::optional<QString> year;
    QString extension;
    std::optional<int> part;
};

// buildMediaFileName with the snapshot's format, platform, language and word capitalisation
// and no edition: a film when both season and episode are missing (its year left out when
// the snapshot leaves years out of film names), else an episode (its title left out when it
// covers several episodes and the multi-episode title mode is "none").
QString buildNameFromSettings(const SettingsNameInput& input, const NamingSettingsSnapshot& settings);

// The text in the word capitalisation ("title_case" by the language's small words, "upper",
// "lower"; any other value keeps it), then for format "Scene" every space made ".".
QString capitalizeName(const QString& text, const QString& format, const QString& language = QStringLiteral("en"),
                       const QString& wordCapitalization = QStringLiteral("as_matched"));

}  // namespace vlx
