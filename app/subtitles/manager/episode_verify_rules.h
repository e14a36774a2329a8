#pragma once

#include "app/db/tables/library_episodes.h"
#include "app/subtitles/verify/episode_keyword_check.h"

#include <QHash>
#include <QString>

#include <vector>

namespace vlx {

// The rules and words of the "Episode verify" tab, kept apart from the screen
// so each can be checked without one.

// What the user said of an episode's result; it marks the card only.
enum class EpisodeVerifyDecision { confirmed, accepted, ignored };

using EpisodeVerifyResults = QHash<qint64, EpisodeVerificationResult>;

// The episodes the tab lists: those whose show or file name contains the
// filter (lower case, untrimmed; an empty filter keeps all), mismatches
// first, then by show name (case-sensitive), season and episode, a missing
// name or number counting as empty or 0.
std::vector<LibraryEpisode> visibleVerifyEpisodes(const std::vector<LibraryEpisode>& episodes, const QString& filter,
                                                  const EpisodeVerifyResults& results);

// Over all stored results: verified ones have data, mismatches say so.
struct EpisodeVerifyCounts {
    int verified = 0;
    int mismatches = 0;
    bool operator==(const EpisodeVerifyCounts&) const = default;
};
EpisodeVerifyCounts episodeVerifyCounts(const EpisodeVerifyResults& results);

// "3 verified"; "1 mismatch", "0 mismatches".
QString verifiedChipText(int verified);
QString mismatchChipText(int mismatches);

// The card's "Claimed" box: the row's numbers, else those the verifier used.
QString claimedCardCode(const LibraryEpisode& row, const EpisodeVerificationResult& result);
// The card's "Detected" box on a mismatch: the detected season, else the
// row's, else the claimed one; the detected episode, else 0.
QString detectedCardCode(const LibraryEpisode& row, const EpisodeVerificationResult& result);
// The confidence clamped to 0..1.
double clampedConfidence(const EpisodeVerificationResult& result);
// "87%": the clamped confidence with no decimals.
QString confidencePercentText(const EpisodeVerificationResult& result);
// What a "no data" card says instead of the comparison.
QString noDataText(const EpisodeVerificationResult& result);
QString methodBadgeText(EpisodeVerificationMethod method);
QString decisionBadgeText(EpisodeVerifyDecision decision);

// One row of "Episode verification details".
struct EpisodeVerifyDetailRow {
    QString label;  // with its colon
    QString value;
    bool operator==(const EpisodeVerifyDetailRow&) const = default;
};
std::vector<EpisodeVerifyDetailRow> episodeVerifyDetailRows(const LibraryEpisode& row,
                                                            const EpisodeVerificationResult& result);

// What a run over the list came to: "Verified 3 episodes — 1 mismatch detected".
struct EpisodeVerifyRunNotice {
    bool warning = false;  // some mismatch is stored
    QString text;
    bool operator==(const EpisodeVerifyRunNotice&) const = default;
};
EpisodeVerifyRunNotice episodeVerifyRunNotice(int episodes, int mismatches);

}  // namespace vlx
