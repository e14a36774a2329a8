/*
 * Turns the evidence for a film or series match into a percent by keeping two sums, the points
 * earned and the most that could be earned. A check whose facts are missing touches neither sum,
 * so sparse data is not counted against a match. A clear contradiction in years, seasons, episode
 * numbers or running times takes points off and queues a weighted reason. Both scorers end in one
 * shared step that scales, clamps and sorts; notes and the cap for a close rival are then derived
 * from its result.
 */
#include "app/identify/match_confidence.h"

#include <algorithm>
#include <cmath>

namespace vlx {
namespace {

// The weight only orders the reasons; the scorers take the points off separately.
struct Reason {
    int weight = 0;
    QString text;
};

int namePointsOfFilm(NameAgreement agreement) {
    switch (agreement) {
        case NameAgreement::Exact:
            return 25;
        case NameAgreement::Dressed:
            return 15;
        case NameAgreement::LoneResult:
            return 5;
        case NameAgreement::None:
            return 0;
    }
    return 0;
}

// A name counts for less than with a film, at most 10 of the base 35 against 25 of 65, and a lone
// result earns nothing.
int namePointsOfShow(NameAgreement agreement) {
    switch (agreement) {
        case NameAgreement::Exact:
            return 10;
        case NameAgreement::Dressed:
            return 5;
        case NameAgreement::LoneResult:
        case NameAgreement::None:
            return 0;
    }
    return 0;
}

const QString& nameDisagreed() {
    static const QString text = QStringLiteral("the name did not agree");
    return text;
}

// The percent of score against maximum, halves rounded away from zero, within 0..100;
// the reasons heaviest first, equal weights in the order they were found.
MatchConfidenceResult confidenceResult(int score, int maximum, std::vector<Reason> reasons, int checkCount) {
    // The maximum must be above 0; the scorers start it at 65 or 35 and only raise it. A score of
    // 55 out of 65 gives 84.6, so 85 percent, while penalties can push the score below 0, which
    // the clamp turns into 0.
    const double exact = double(score) * 100.0 / double(maximum);
    const int percent = std::clamp(int(std::round(exact)), 0, 100);
    std::stable_sort(reasons.begin(), reasons.end(),
                     [](const Reason& a, const Reason& b) { return a.weight > b.weight; });
    MatchConfidenceResult result;
    result.percent = percent;
    result.checkCount = checkCount;
    for (const Reason& reason : reasons) result.reasons << reason.text;
    return result;
}

int roundedMinutes(double minutes) {
    return int(std::round(minutes));
}

}  // namespace

std::optional<double> fileRuntimeMinutes(std::optional<qint64> fileSize, std::optional<qint64> bitrateKbps) {
    if (!fileSize || !bitrateKbps || *fileSize < 1 || *bitrateKbps < 1) return std::nullopt;
    // Bytes become bits, then seconds, then minutes: 3,000,000,000 bytes at 5000 kbps are 4800
    // seconds, or 80 minutes.
    return double(*fileSize) * 8.0 / (double(*bitrateKbps) * 1000.0) / 60.0;
}

std::optional<double> fileRuntimeMinutes(const LibraryMovie& row) {
    return fileRuntimeMinutes(row.fileSize, row.bitrateKbps);
}

std::optional<double> fileRuntimeMinutes(const LibraryEpisode& row) {
    return fileRuntimeMinutes(row.fileSize, row.bitrateKbps);
}

int runtimeAgreement(std::optional<double> fileMinutes, std::optional<qint64> filmMinutes) {
    if (!fileMinutes || !(*fileMinutes > 0) || !filmMinutes || *filmMinutes <= 0) return 0;
    const double film = double(*filmMinutes);
    const double difference = std::abs(*fileMinutes - film);
    // Both limits must be passed to disagree, while either one is enough to agree. For a 90 minute
    // film, a file of 105 minutes is off by 15 (16.7 %) and gives -1, one of 102 is off by 12
    // (13.3 %) and gives 0, and one of 100 gives 1.
    if (difference > 10 && difference / film > 0.15) return -1;
    if (difference <= 10 || difference / film <= 0.10) return 1;
    return 0;
}

std::optional<double> medianMinutes(std::vector<double> values) {
    if (values.empty()) return std::nullopt;
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    if (values.size() % 2 == 1) return values[middle];
    // An even count averages the two middle values: 20, 40, 45 and 50 give 42.5.
    return (values[middle - 1] + values[middle]) / 2.0;
}

std::optional<QString> unsureNotes(const MatchConfidenceResult& result) {
    // A low percent can come without a reason: an exact name among five candidates earns 30 of 65,
    // or 46 percent, and yields no notes.
    if (result.percent >= kSurePercent || result.reasons.isEmpty()) return std::nullopt;
    return QString(QStringLiteral("Unsure: ") + result.reasons.mid(0, 2).join(QStringLiteral("; ")));
}

MatchConfidenceResult scoreFilmMatch(std::optional<double> fileMinutes, std::optional<int> fileYear,
                                     NameAgreement agreement, int candidateCount, std::optional<int> matchYear,
                                     std::optional<qint64> filmMinutes) {
    std::vector<Reason> reasons;
    // One candidate earns 40, more than three earn 5, and any other count, 0 included, earns 20.
    int score = candidateCount == 1 ? 40 : candidateCount > 3 ? 5 : 20;
    score += namePointsOfFilm(agreement);
    if (agreement == NameAgreement::None) reasons.push_back({10, nameDisagreed()});
    // The best base score: 40 for a single candidate and 25 for an exact name.
    int maximum = 65;
    int checks = 0;

    if (fileYear && matchYear) {
        // Years one apart still agree: 1999 against 2000 earns 20 points, 1999 against 2001 loses
        // 30.
        if (std::abs(*fileYear - *matchYear) > 1) {
            reasons.push_back({30, QStringLiteral("the file says %1, the match is %2").arg(*fileYear).arg(*matchYear)});
            score -= 30;
        } else {
            score += 20;
        }
        maximum = 85;
        checks = 1;
    }

    if (fileMinutes && filmMinutes && *filmMinutes >= 1) {
        // The maximum grows before the verdict is known, so an in-between running time still
        // lowers the percent: 55 of 65 is 85, but 55 of 80 is 69.
        maximum += 15;
        ++checks;
        const int verdict = runtimeAgreement(fileMinutes, filmMinutes);
        if (verdict > 0) {
            score += 15;
        } else if (verdict < 0) {
            reasons.push_back({20, QStringLiteral("the file runs %1 min, the film %2 min")
                                       .arg(roundedMinutes(*fileMinutes))
                                       .arg(*filmMinutes)});
            score -= 20;
        }
    }
    return confidenceResult(score, maximum, std::move(reasons), checks);
}

MatchConfidenceResult scoreFilmRow(const LibraryMovie& row, NameAgreement agreement, int candidateCount,
                                   std::optional<int> matchYear) {
    std::optional<int> fileYear;
    if (row.year) {
        bool ok = false;
        // Text that is not a whole number, such as "1999-2001", leaves the year unknown and the
        // year check is skipped.
        const int year = row.year->trimmed().toInt(&ok);
        if (ok) fileYear = year;
    }
    return scoreFilmMatch(fileRuntimeMinutes(row), fileYear, agreement, candidateCount, matchYear, row.runtimeMinutes);
}

MatchConfidenceResult scoreShowMatch(const std::set<EpisodeKey>& airedPairs, const std::set<EpisodeKey>& filePairs,
                                     const std::set<int>& fileSeasons, std::optional<double> fileMinutes,
                                     NameAgreement agreement, int candidateCount, std::optional<qint64> seriesMinutes,
                                     int titlesMatched, int titlesPresent, std::optional<int> airedSeasons) {
    std::vector<Reason> reasons;
    int score = candidateCount == 1 ? 25 : candidateCount > 3 ? 0 : 10;
    int maximum = 35;
    int checks = 0;
    // An absent or zero season count switches the season check off instead of making every folder
    // look surplus.
    const bool seasonsKnown = airedSeasons && *airedSeasons >= 1;

    if (seasonsKnown && !fileSeasons.empty()) {
        // Specials in season 0 never count as past the end, since the aired count is at least 1
        // here.
        const auto pastAired =
            std::count_if(fileSeasons.begin(), fileSeasons.end(), [&](int season) { return season > *airedSeasons; });
        if (pastAired == 0) {
            score += 20;
        } else if (pastAired == 1) {
            reasons.push_back({25, QStringLiteral("a season folder past the %1 the series aired").arg(*airedSeasons)});
            score -= 25;
        } else {
            // The text names all season folders, not just the surplus: seasons 1 to 5 against 3
            // aired read "5 season folders, the series aired 3".
            reasons.push_back({50, QStringLiteral("%1 season folders, the series aired %2")
                                       .arg(qsizetype(fileSeasons.size()))
                                       .arg(*airedSeasons)});
            score -= 50;
        }
        maximum = 55;
        checks = 1;
    }

    std::set<int> airedSeasonSet;
    for (const EpisodeKey& pair : airedPairs) airedSeasonSet.insert(pair.first);
    int retained = 0;
    int outside = 0;
    for (const EpisodeKey& pair : filePairs) {
        const bool seasonAired = airedSeasonSet.contains(pair.first);
        // A pair is judged when its season is in the aired list or lies past the aired count. With
        // only season 1 listed and 3 seasons aired, files of season 2 are skipped, as the list
        // says nothing about them. An empty list retains no pair, so the whole check drops out.
        const bool pastAired = !airedSeasonSet.empty() && seasonsKnown && pair.first > *airedSeasons;
        if (!seasonAired && !pastAired) continue;
        ++retained;
        if (!airedPairs.contains(pair)) ++outside;
    }
    if (retained > 0) {
        maximum += 20;
        ++checks;
        if (outside == 0) {
            // Up to a tenth may be missing from the list at a reduced gain: 2 of 20 earns 5
            // points, 3 of 20 loses 30.
            score += 20;
        } else if (double(outside) / double(retained) > 0.10) {
            reasons.push_back(
                {30, QStringLiteral("%1 of %2 episode numbers are not in the aired list").arg(outside).arg(retained)});
            score -= 30;
        } else {
            score += 5;
        }
    }

    if (titlesPresent > 0) {
        maximum += 20;
        ++checks;
        // Few matching titles take no points off and give no reason; they only miss the 20 points
        // already added to the maximum.
        if (double(titlesMatched) / double(titlesPresent) >= 0.30) score += 20;
    }

    if (fileMinutes && seriesMinutes && *seriesMinutes > 0) {
        maximum += 15;
        ++checks;
        // Ratios between the agreeing and the disagreeing range move no points. For files of 22
        // minutes, a 20 minute series agrees (1.1), a 40 minute one gives no verdict (0.55) and a
        // 60 minute one disagrees (0.37).
        const double ratio = *fileMinutes / double(*seriesMinutes);
        if (ratio >= 0.65 && ratio <= 1.35) {
            score += 15;
        } else if (*seriesMinutes <= 15 && ratio > 1.35 && ratio <= 5) {
            // Short series are often kept as double episodes: no verdict.
        } else if (ratio < 0.40 || ratio > 1.60) {
            reasons.push_back({20, QStringLiteral("files run %1 min, the series %2 min")
                                       .arg(roundedMinutes(*fileMinutes))
                                       .arg(*seriesMinutes)});
            score -= 20;
        }
    }

    score += namePointsOfShow(agreement);
    if (agreement == NameAgreement::None) reasons.push_back({10, nameDisagreed()});
    return confidenceResult(score, maximum, std::move(reasons), checks);
}

MatchConfidenceResult withCloseRival(const MatchConfidenceResult& result) {
    MatchConfidenceResult capped = result;
    // One below the sure limit, so 80 becomes 59 and notes get written, while 40 stays 40.
    // Standing first, the reason survives the cut to two in the notes.
    capped.percent = std::min(result.percent, kSurePercent - 1);
    capped.reasons.prepend(QString::fromLatin1(kAnotherSeriesFitsReason));
    return capped;
}

}  // namespace vlx
