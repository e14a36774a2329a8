#pragma once

#include "app/catalog/records/detail_records.h"
#include "app/core/json_fields.h"
#include "app/identify/metadata/episode_record.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace vlx {

// The episode the user picked from a season's list.
struct FindEpisodeResult {
    int season = 1;
    int episode = 0;
    std::optional<QString> name;
    std::optional<QString> overview;

    bool operator==(const FindEpisodeResult&) const = default;
};

// An episode's number (sent as a whole number, or text holding one).
std::optional<int> episodeNumberOf(const SeasonEpisodeRecord& episode);
// "E05", "E12"; "—" without a number.
QString episodeNumberCode(std::optional<int> number);

// What "Pick episode" returns: the first episode numbered `selected`, its
// name and overview as they are (an empty text included); none when the list
// no longer holds that number.
std::optional<FindEpisodeResult> pickedEpisode(const std::vector<SeasonEpisodeRecord>& episodes, int season,
                                               int selected);
// What a double click on a row returns: an empty name or overview is none.
// None for a row without a number.
std::optional<FindEpisodeResult> doubleClickedEpisode(const SeasonEpisodeRecord& episode, int season);

// A row of the Find episode card's list: the season and episode "Apply"
// applies, its title and the year it aired.
struct ListedEpisode {
    int season = 1;
    int episode = 1;
    QString title;
    QString year;
};

// The episodes whose name holds the filter (trimmed, any case; all for an
// empty filter). A row without a season number is of `selectedSeason`, one
// without an episode number takes its place in the filtered list.
std::vector<ListedEpisode> listedEpisodes(const std::vector<SeasonEpisodeRecord>& episodes, const QString& filter,
                                          int selectedSeason);

// The note under a show search that fell back to English: none unless two or
// more languages were tried.
std::optional<QString> searchLanguageNote(const QStringList& triedLanguages);

// The number of seasons of a TheTVDB show from its series record ("seasonCount",
// "numberOfSeasons" or "number_of_seasons"), else from the seasons its
// extended record lists; none when neither tells.
std::optional<int> seasonCountOf(const std::optional<SeriesRecord>& record,
                                 const std::optional<SeriesRecord>& extended);

// The first four-digit year between 1870 and 2200 in a date text, or "".
QString plausibleYearIn(const QString& date);

}  // namespace vlx
