#pragma once

#include "app/catalog/names/folder_clues.h"
#include "app/catalog/names/parsed_context.h"
#include "app/catalog/names/search_text_variants.h"
#include "app/core/json_fields.h"
#include "app/db/tables/media_items.h"
#include "app/naming/settings/naming_settings.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace vlx {

// The two ways the analysis of a Switching Yard episode ends, and the small
// scores and tests the TV and film analyses share. Everything here changes the
// item in memory only; the caller saves it.

// The series an episode is named after.
struct SeriesRef {
    QString name;
    std::optional<qint64> id;
};

// A looked-up episode: its numbers as the service gave them (either may be
// unknown), its name and overview.
struct EpisodeFacts {
    std::optional<int> season;
    std::optional<int> episode;
    QString name;
    std::optional<QString> overview;
};

// The numbers and title an episode file is named with.
struct EpisodeName {
    std::optional<int> season;
    std::optional<int> episode;
    std::optional<int> episodeEnd;
    std::optional<QString> title;
};

// The standard name of an episode of `show`, with the item's extension and
// part, under the naming settings (a file of several episodes without its
// title when the multi-episode title mode is "none").
QString episodeFileName(const MediaItem& item, const QString& show, const EpisodeName& name,
                        const NamingSettingsSnapshot& settings);

// Applies a looked-up episode: settles the item's season, episode and last
// episode (a file's own numbers win over the looked-up ones unless
// `keepLookedUpNumbers`; numbers the user set by hand are never replaced by the
// file name's), picks the episode title (none when it only repeats an episode
// marker), proposes the name and folder, and sets the status ("Review" becomes
// "Ready" for an item the user overrode by hand).
void applyEpisodeMatch(MediaItem& item, const SeriesRef& series, const EpisodeFacts& episode, YardStatus status,
                       const NamingSettingsSnapshot& settings, const QString& fileTitle,
                       bool keepLookedUpNumbers = false);

// Names an episode from its file name alone, status "Review": the numbers of
// `parse` (kept as the user set them on an item overridden by hand), its show
// name or the looked-up `show`'s, else "Show". Without an episode number the
// item gets no proposed name. Appends its line to `log`.
void applyTvFallbackName(MediaItem& item, const ParsedContext& parse, const NamingSettingsSnapshot& settings,
                         QStringList& log, const std::optional<SeriesRef>& show = std::nullopt);

// The part of a name made of parts ("Part One / Part Two", "A | B") that fits
// the file's title (similarity 40 or more); the whole name otherwise.
QString pickNamePart(const QString& fileTitle, const QString& name);

// The best title similarity of `title` against the parts of a name joined by
// "/" or "|"; 0 when the title is empty or the name has no such parts.
int multiPartSimilarity(const QString& title, const QString& name);

// The path hints of a file whose keywords stand as words in its path, so that
// "usa" is no hint in ".../Jerusalem/...".
PathHints wordPathHints(const QString& path);

// What a series' details give the folder path's hints to judge.
struct SeriesPathFacts {
    QString name;
    QString firstAired;       // a date text; only its year counts
    QStringList studioNames;  // its networks and companies
};

// How well a series' details fit hints read from the folder path: 60 when its
// first-air year is a hinted year, else 20 when one is a year off; plus 50 for
// each keyword found as a word in its networks, companies or name.
int pathHintScore(const PathHints& hints, const SeriesPathFacts& facts);

// The year of a date text ("2008-09-14", "14.09.2008", "September 2008"), or nothing.
std::optional<int> yearOfDate(const QString& text);

// Whether a file belongs to the show and season its folder names: its parsed
// show name is like the folder's (similarity 60 or more) and the seasons agree.
bool fitsFolderHint(const QString& fileName, const QString& path, const FolderShowSeason& hint);

// The series or film the user picked by hand for the item, or nothing.
std::optional<qint64> userChosenId(const MediaItem& item);

}  // namespace vlx
