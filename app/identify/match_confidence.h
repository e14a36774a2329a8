#pragma once

#include "app/db/tables/library_episodes.h"
#include "app/db/tables/library_movies.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <set>
#include <utility>
#include <vector>

namespace vlx {

// How the name of a chosen show or film agreed with the name taken from the
// files, from the strongest to the weakest; the scorers rely on this order.
enum class NameAgreement {
    Exact,       // the same words once punctuation and spacing are set aside
    Dressed,     // the same once articles, years, leading numbers and tails are set aside
    LoneResult,  // the only fitting result, without a name that agreed
    None,        // the name did not agree
};

// How well a match fits its files, as a whole percent 0 to 100, with the facts
// that disagree (heaviest first) and the number of fact checks that could be
// made. A result with no check rests on the name alone.
struct MatchConfidenceResult {
    int percent = 0;
    QStringList reasons;
    int checkCount = 0;
    bool operator==(const MatchConfidenceResult&) const = default;
};

// A (season, episode) pair.
using EpisodeKey = std::pair<int, int>;

// The reason put first when a second series scored almost as well.
inline constexpr auto kAnotherSeriesFitsReason = "another series fits almost as well";
// Below this percent a matched row needs verification and carries notes.
inline constexpr int kSurePercent = 60;

// The running time of a file in minutes from its size and bit rate; nothing
// without both (each at least 1).
std::optional<double> fileRuntimeMinutes(std::optional<qint64> fileSize, std::optional<qint64> bitrateKbps);
std::optional<double> fileRuntimeMinutes(const LibraryMovie& row);
std::optional<double> fileRuntimeMinutes(const LibraryEpisode& row);

// +1 when a file's running time agrees with the film's (within 10 minutes or
// 10 %), -1 when it clearly does not (more than 10 minutes and 15 %), 0 when
// there is no verdict (a value missing or not above 0, or in between).
int runtimeAgreement(std::optional<double> fileMinutes, std::optional<qint64> filmMinutes);

// The median of the values; nothing for an empty list.
std::optional<double> medianMinutes(std::vector<double> values);

// "Unsure: " and the two heaviest reasons joined by "; " when the percent is
// below 60 and there is a reason; nothing otherwise.
std::optional<QString> unsureNotes(const MatchConfidenceResult& result);

// The confidence of a film match from the candidates, the name agreement, the
// years (file and match, when both are known) and the running times.
MatchConfidenceResult scoreFilmMatch(std::optional<double> fileMinutes, std::optional<int> fileYear,
                                     NameAgreement agreement, int candidateCount, std::optional<int> matchYear,
                                     std::optional<qint64> filmMinutes);

// `scoreFilmMatch` with the facts of a stored film row: its file's running
// time, the year read from its `year` text and its record's running time.
MatchConfidenceResult scoreFilmRow(const LibraryMovie& row, NameAgreement agreement, int candidateCount,
                                   std::optional<int> matchYear = std::nullopt);

// The confidence of a series match for a show's files: the candidates, the
// seasons on disk against the seasons aired, the episode numbers against the
// aired list, the episode titles that agree, the running times and the name
// agreement. The show phase passes its evidence in exactly this order.
MatchConfidenceResult scoreShowMatch(const std::set<EpisodeKey>& airedPairs, const std::set<EpisodeKey>& filePairs,
                                     const std::set<int>& fileSeasons, std::optional<double> fileMinutes,
                                     NameAgreement agreement, int candidateCount, std::optional<qint64> seriesMinutes,
                                     int titlesMatched, int titlesPresent, std::optional<int> airedSeasons);

// A series result with a close rival: its percent at most 59 and
// "another series fits almost as well" before its own reasons; the check
// count stays.
MatchConfidenceResult withCloseRival(const MatchConfidenceResult& result);

}  // namespace vlx
