#pragma once

#include "app/core/json_fields.h"

#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace vlx {

// An episode of a season look-up, in the shape every season look-up gives,
// read without failing: an absent or null field is nothing, an oddly typed
// one is read as its text (numbers from decimal digits).
struct EpisodeRecord {
    std::optional<qint64> seasonNumber;
    std::optional<qint64> episodeNumber;
    // Nothing only when the field is absent or null; a present field keeps
    // its text, even when that is empty.
    std::optional<QString> name;
    std::optional<QString> overview;
    QString airDate;
    std::optional<qint64> runtime;

    bool operator==(const EpisodeRecord&) const = default;
};

EpisodeRecord episodeRecordOf(const Json& episode);

// An episode's name as the season look-ups and the series records write it:
// "name", else "episodeName"; empty without either.
QString episodeNameOf(const Json& episode);

// The same episode read by the kinds of its fields, for the readers that must
// not take a number sent as text or a text sent as a number (the stored
// episode lists, the matching of an episode by its number): a field of
// another kind is nothing.
struct StrictEpisodeRecord {
    std::optional<qint64> episodeNumber;  // a JSON whole number only
    std::optional<QString> name;          // a JSON text only
    std::optional<QString> airDate;       // a JSON text only
    std::optional<qint64> runtime;        // a JSON whole number only
    // Why a reader that takes the whole record or nothing refuses it: the
    // first field of another kind, in the order above.
    std::optional<QString> refusal;

    bool operator==(const StrictEpisodeRecord&) const = default;
};

StrictEpisodeRecord strictEpisodeRecordOf(const Json& episode);

// An episode of a season look-up read once, in every reading its readers
// use, so that none of them reads the look-up's JSON by key.
struct SeasonEpisodeRecord {
    EpisodeRecord fields;        // the tolerant reading
    StrictEpisodeRecord byKind;  // the reading by the fields' kinds
    QString writtenName;         // as `episodeNameOf` reads it

    bool operator==(const SeasonEpisodeRecord&) const = default;
};

SeasonEpisodeRecord seasonEpisodeRecordOf(const Json& episode);
std::vector<SeasonEpisodeRecord> seasonEpisodeRecordsOf(const std::vector<Json>& episodes);

// The episode lists of many seasons, by series id and season number.
using SeasonEpisodeLists = std::map<std::pair<qint64, int>, std::vector<SeasonEpisodeRecord>>;

}  // namespace vlx
