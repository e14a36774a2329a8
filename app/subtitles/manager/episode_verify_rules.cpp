/*
 * Works out what the verify tab lists, counts and says, from library rows and check results passed
 * in, and keeps no state of its own. The list is filtered first and then sorted with stored
 * mismatches on top. The card and detail texts combine a library row with its result, and each
 * text has its own fallbacks for missing numbers. The mismatch chip and the run notice share one
 * wording of the count.
 */
#include "app/subtitles/manager/episode_verify_rules.h"

#include "app/core/counted_noun.h"
#include "app/identify/metadata/missing_episode_texts.h"

#include <algorithm>
#include <cmath>

namespace vlx {
namespace {

// An episode that has not been checked counts as no mismatch, so it sorts among the matching ones.
bool storedMismatch(const EpisodeVerifyResults& results, qint64 id) {
    const auto found = results.constFind(id);
    return found != results.constEnd() && found->mismatch;
}

QString mismatchNoun(int count) {
    return QString::number(count) + (count == 1 ? QStringLiteral(" mismatch") : QStringLiteral(" mismatches"));
}

bool hasText(const std::optional<QString>& text) {
    return text.has_value() && !text->isEmpty();
}

}  // namespace

std::vector<LibraryEpisode> visibleVerifyEpisodes(const std::vector<LibraryEpisode>& episodes, const QString& filter,
                                                  const EpisodeVerifyResults& results) {
    std::vector<LibraryEpisode> shown;
    const QString wanted = filter.toLower();
    for (const LibraryEpisode& row : episodes) {
        // A missing show name is searched as empty text, so such a row can still be found by its
        // file name.
        if (wanted.isEmpty() || row.showName.value_or(QString()).toLower().contains(wanted) ||
            row.fileName.toLower().contains(wanted)) {
            shown.push_back(row);
        }
    }
    // The stable sort keeps the incoming order for rows equal in every key, such as two files of
    // the same episode.
    std::stable_sort(shown.begin(), shown.end(), [&results](const LibraryEpisode& a, const LibraryEpisode& b) {
        const bool aMismatch = storedMismatch(results, a.id);
        const bool bMismatch = storedMismatch(results, b.id);
        // Each key decides only when it differs, which keeps the ordering strict as the sort
        // requires. A mismatch in "Zed" comes before a matching episode of "Alpha", because the
        // names are not reached.
        if (aMismatch != bMismatch) return aMismatch;
        const int byShow = QString::compare(a.showName.value_or(QString()), b.showName.value_or(QString()));
        if (byShow != 0) return byShow < 0;
        if (a.season.value_or(0) != b.season.value_or(0)) return a.season.value_or(0) < b.season.value_or(0);
        return a.episode.value_or(0) < b.episode.value_or(0);
    });
    return shown;
}

EpisodeVerifyCounts episodeVerifyCounts(const EpisodeVerifyResults& results) {
    EpisodeVerifyCounts counts;
    for (const EpisodeVerificationResult& result : results) {
        // The two counts are independent, so verified includes mismatches: one match, one mismatch
        // and one result without data give 2 verified and 1 mismatch.
        if (result.method != EpisodeVerificationMethod::noData) ++counts.verified;
        if (result.mismatch) ++counts.mismatches;
    }
    return counts;
}

QString verifiedChipText(int verified) {
    return QStringLiteral("%1 verified").arg(verified);
}

QString mismatchChipText(int mismatches) {
    return mismatchNoun(mismatches);
}

QString claimedCardCode(const LibraryEpisode& row, const EpisodeVerificationResult& result) {
    // Season and episode fall back separately: a row with season 2 and no episode, whose result
    // claims season 1 episode 5, shows season 2 episode 5.
    return episodeCode(static_cast<int>(row.season.value_or(result.claimedSeason)),
                       static_cast<int>(row.episode.value_or(result.claimedEpisode)));
}

QString detectedCardCode(const LibraryEpisode& row, const EpisodeVerificationResult& result) {
    // Only the season borrows from the row or the claim. The episode does not, as a borrowed
    // number would pass the claim off as a detection.
    const int season = result.detectedSeason.value_or(static_cast<int>(row.season.value_or(result.claimedSeason)));
    return episodeCode(season, result.detectedEpisode.value_or(0));
}

double clampedConfidence(const EpisodeVerificationResult& result) {
    return std::clamp(result.confidence, 0.0, 1.0);
}

QString confidencePercentText(const EpisodeVerificationResult& result) {
    // Rounds to the nearest whole percent: 0.874 gives "87%", 0.876 gives "88%", and 1.2 is
    // clamped first to give "100%".
    return QString::number(std::lround(clampedConfidence(result) * 100.0)) + u'%';
}

QString noDataText(const EpisodeVerificationResult& result) {
    return result.reason.value_or(QStringLiteral("No subtitle data available"));
}

QString methodBadgeText(EpisodeVerificationMethod method) {
    return method == EpisodeVerificationMethod::phase1Keywords ? QStringLiteral("Keywords")
                                                               : QStringLiteral("No data");
}

QString decisionBadgeText(EpisodeVerifyDecision decision) {
    // Without a default label the compiler can warn when a new decision is not handled; the return
    // after the switch covers `ignored`.
    switch (decision) {
        case EpisodeVerifyDecision::confirmed:
            return QStringLiteral("Confirmed correct");
        case EpisodeVerifyDecision::accepted:
            return QStringLiteral("Fix accepted");
        case EpisodeVerifyDecision::ignored:
            break;
    }
    return QStringLiteral("Ignored");
}

std::vector<EpisodeVerifyDetailRow> episodeVerifyDetailRows(const LibraryEpisode& row,
                                                            const EpisodeVerificationResult& result) {
    std::vector<EpisodeVerifyDetailRow> rows;
    // The numbers come from the row alone, with 0 for a missing one; the result's claimed numbers
    // are not consulted here.
    QString claimed =
        episodeCode(static_cast<int>(row.season.value_or(0)), static_cast<int>(row.episode.value_or(0)));
    if (hasText(row.episodeTitle)) claimed += QStringLiteral(" — ") + *row.episodeTitle;
    rows.push_back({QStringLiteral("Claimed:"), claimed});
    if (result.mismatch) {
        const int season = result.detectedSeason.value_or(static_cast<int>(row.season.value_or(1)));
        QString detected = episodeCode(season, result.detectedEpisode.value_or(0));
        if (hasText(result.detectedTitle)) detected += QStringLiteral(" — ") + *result.detectedTitle;
        rows.push_back({QStringLiteral("Detected:"), detected});
    }
    // The details show the raw confidence with one decimal, not the clamped one: 0.874 gives
    // "87.4%".
    rows.push_back({QStringLiteral("Confidence:"), QString::number(result.confidence * 100.0, 'f', 1) + u'%'});
    const QString method = result.method == EpisodeVerificationMethod::phase1Keywords ? QStringLiteral("phase1 keywords")
                                                                                      : QStringLiteral("no data");
    rows.push_back({QStringLiteral("Method:"), method});
    // A result with neither mismatch nor reason gives three rows, one with both gives five.
    if (result.reason) rows.push_back({QStringLiteral("Reason:"), *result.reason});
    return rows;
}

EpisodeVerifyRunNotice episodeVerifyRunNotice(int episodes, int mismatches) {
    return {mismatches != 0, QStringLiteral("Verified ") + countedNoun(episodes, QStringLiteral("episode")) +
                                 QStringLiteral(" — ") + mismatchNoun(mismatches) + QStringLiteral(" detected")};
}

}  // namespace vlx
