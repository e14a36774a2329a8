/*
 * Turns an item's stored JSON candidates into the Match tab's version list and words the texts
 * around it. matchCandidatesForTab scores each candidate against the file name and writes
 * "_titleScore" into it; candidateChoiceLabel later reads that field for the star. "_tvdbOnly"
 * travels the same way and tells isCurrentCandidate which of the item's ids to compare with.
 */
#include "app/yard/details/match_tab_candidates.h"

#include "app/catalog/names/title_similarity.h"
#include "app/catalog/records/record_readers.h"
#include "app/yard/details/episode_choice.h"
#include "app/yard/media_item_status.h"

#include <QStringList>

#include <algorithm>

namespace vlx {

namespace {

// On the 0 to 100 scale of "_titleScore"; exactly 80 already earns the star.
constexpr int kCloseTitleScore = 80;

QString yearOf(const Json& candidate) {
    // The first field that yields a plausible year wins, so an empty or unreadable date falls
    // through to the next key.
    for (const char* key : {"first_air_date", "firstAired", "release_date", "year"}) {
        if (const QString year = plausibleYearIn(trimmedTextOf(fieldOf(candidate, key))); !year.isEmpty()) return year;
    }
    return {};
}

}  // namespace

QString candidateDisplayName(const Json& candidate) {
    return recordNameOrTitle(candidate);
}

std::optional<qint64> candidateId(const Json& candidate) {
    return wholeNumberOf(fieldOf(candidate, "id"));
}

bool isTvdbOnlyCandidate(const Json& candidate) {
    const Json* flag = fieldOf(candidate, "_tvdbOnly");
    // Just a JSON true counts; the text "true" or the number 1 does not, and checking the type
    // first keeps get<bool> from throwing.
    return flag && flag->is_boolean() && flag->get<bool>();
}

std::vector<Json> matchCandidatesForTab(const MediaItem& item) {
    std::vector<Json> candidates;
    for (Json& candidate : decodeJsonListOrEmpty(item.candidatesJson)) {
        if (!candidate.is_object()) continue;
        candidate["_titleScore"] = titleSimilarity(item.fileName, candidateDisplayName(candidate));
        candidates.push_back(std::move(candidate));
    }
    // A stable sort keeps candidates with equal scores in their stored order.
    std::stable_sort(candidates.begin(), candidates.end(), [](const Json& a, const Json& b) {
        return a["_titleScore"].get<int>() > b["_titleScore"].get<int>();
    });
    if (item.tvdbId) {
        const bool carried = std::any_of(candidates.begin(), candidates.end(),
                                         [&](const Json& candidate) { return candidateId(candidate) == item.tvdbId; });
        if (!carried) {
            // Added after the sort, because its score of -1 would otherwise put it last. The score
            // also keeps it from getting a star, and the empty date keeps a year out of its label.
            Json current = {{"id", *item.tvdbId},
                            {"name", toStdString(QStringLiteral("Current match (ID: %1)").arg(*item.tvdbId))},
                            {"first_air_date", ""},
                            {"_tvdbOnly", true},
                            {"_titleScore", -1}};
            candidates.insert(candidates.begin(), std::move(current));
        }
    }
    return candidates;
}

QString candidateChoiceLabel(const Json& candidate) {
    QString label = candidateDisplayName(candidate);
    if (const QString year = yearOf(candidate); !year.isEmpty()) label += QStringLiteral(" (%1)").arg(year);
    const auto score = wholeNumberOf(fieldOf(candidate, "_titleScore"));
    if (score && *score >= kCloseTitleScore) label.prepend(QStringLiteral("★ "));
    return label;
}

bool isCurrentCandidate(const MediaItem& item, const Json& candidate) {
    const std::optional<qint64> id = candidateId(candidate);
    if (!id) return false;
    if (isTvdbOnlyCandidate(candidate)) return item.tvdbId == id;
    // The TMDB id takes precedence: once the item has one, an ordinary candidate is compared with
    // that alone, and the TheTVDB id is used just when it is missing.
    return item.tmdbId ? item.tmdbId == id : item.tvdbId == id;
}

// The order of the tests matters: a log holding both "AMBIGUITY" and "WINNER" is reported as
// ambiguous. A log with none of the markers is summed up by its last line.
QString matchLogSummary(const QString& log) {
    if (log.contains(QLatin1String("AMBIGUITY"))) return QStringLiteral("Ambiguous show detected");
    if (log.contains(QLatin1String("WINNER"))) return QStringLiteral("Match found (high score)");
    if (log.contains(QLatin1String("CROSS-SEASON"))) return QStringLiteral("Found in different season");
    const QString trimmed = log.trimmed();
    if (trimmed.isEmpty()) return QStringLiteral("Check details...");
    return trimmed.split(QLatin1Char('\n')).last();
}

// Online mode is checked first, so with both settings off the user is told about that one alone.
std::optional<QString> findEpisodeUnavailableNote(bool onlineMode, bool tvdbLookups) {
    if (!onlineMode) {
        return QStringLiteral(
            "Find episode needs online mode. Turn it on in Settings → General to search for episodes.");
    }
    if (!tvdbLookups) return QStringLiteral("Turn on TheTVDB lookups in Settings → General to search for episodes.");
    return std::nullopt;
}

}  // namespace vlx
