#pragma once

#include "app/core/json.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace vlx {

// How the verdict on an episode's identity was reached.
enum class EpisodeVerificationMethod { phase1Keywords, noData };

// Whether an episode file's subtitle dialogue belongs to the episode its row
// claims. In a "no data" result nothing was detected.
struct EpisodeVerificationResult {
    int claimedSeason = 0;
    int claimedEpisode = 0;
    std::optional<int> detectedSeason;   // always the claimed season when detected
    std::optional<int> detectedEpisode;  // the winner on a mismatch, else the claimed episode
    std::optional<QString> detectedTitle;
    bool mismatch = false;
    double confidence = 0.0;  // keyword score of the detected episode, 0 to 1
    std::optional<QString> reason;
    EpisodeVerificationMethod method = EpisodeVerificationMethod::noData;
    QString debugLog;  // one line per step

    bool operator==(const EpisodeVerificationResult&) const = default;
};

// What the keyword scoring settled on.
struct KeywordScores {
    int winnerEpisode = 0;
    double winnerScore = 0.0;
    QString winnerTitle;
    double claimedScore = 0.0;
    QString claimedTitle;
};

// The winner must reach this share of its words in the dialogue, and lead the
// claimed episode by at least the lead, before a mismatch is reported.
inline constexpr double kMismatchWinnerScore = 0.25;
inline constexpr double kMismatchLead = 0.2;

inline const QString kNoEpisodeListReason = QStringLiteral(
    "No episode list for this show — VLX compares subtitle dialogue against episode synopses from your media "
    "server. Connect Plex or Jellyfin in Settings → Server Integrations, and check the show exists there.");
inline const QString kNoSubtitleTextReason = QStringLiteral(
    "This episode has no subtitle text to read (no embedded track, no sidecar) — and verification works by "
    "comparing subtitle dialogue to the episode synopsis. Generate or download subtitles for it first, then "
    "verify again.");
inline const QString kEmptyGeneratedSubtitleReason = QStringLiteral("Generated subtitle text was empty");

// A word long enough and common enough to tell episodes apart: four
// characters or more and not a stop word.
bool isEpisodeKeyword(const QString& word);

// Scores each episode of the list (maps with "episode_number", "name" and
// "overview", any of them missing) by the share of its title and overview
// keywords found anywhere in the lower-case dialogue, substrings included.
// A later entry with the same number replaces the earlier one's score and
// title in its place. Logs the three best.
KeywordScores scoreEpisodeKeywords(const QString& dialogue, int claimedEpisode, const std::vector<Json>& episodes,
                                   QStringList& log);

// The keyword pass: confirms the claimed episode unless another one scores
// clearly better.
EpisodeVerificationResult verifyByKeywords(int claimedEpisode, int claimedSeason, const std::vector<Json>& episodes,
                                           const QString& dialogue, QStringList& log);

// A result for which nothing could be compared; `reason` says why.
EpisodeVerificationResult noDataVerification(int claimedEpisode, int claimedSeason, const QStringList& log,
                                             const QString& reason);

// Checks a subtitle that subtitle generation has just written (its whole SRT
// text) against the season's episode list; `label` names the item in the log.
EpisodeVerificationResult verifyGeneratedSubtitle(int claimedEpisode, int claimedSeason,
                                                  const std::vector<Json>& episodes, const QString& label,
                                                  const QString& subtitleText);

}  // namespace vlx
