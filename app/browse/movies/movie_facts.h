#pragma once

#include "app/core/match_attention.h"
#include "app/db/tables/library_episodes.h"
#include "app/db/tables/library_movies.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace vlx {

// The facts about a film (and, for the match wording, any library row) that
// the Movies page, its cards, rows and details read. Pure functions.

// The genres of `genres_json`: a JSON list gives its text items trimmed, empty
// ones dropped; no text, anything else or text that is not JSON gives none.
QStringList parseGenres(const std::optional<QString>& genresJson);

// The name a film is shown under: the user's title override when there is
// one, else its title when it has one, else its file name.
QString movieDisplayTitle(const LibraryMovie& movie, const std::optional<QString>& titleOverride = std::nullopt);

// The key films are ordered by: the display title in lower case, compared as
// plain text.
QString movieTitleKey(const QString& displayTitle);
// Whether the film shown as `left` comes before the one shown as `right`.
bool movieTitleOrder(const QString& leftDisplayTitle, const QString& rightDisplayTitle);

// The match facts of a library row.
struct MatchFacts {
    QString status;
    std::optional<qint64> confidence;
    std::optional<QString> source;
};
MatchFacts matchFactsOf(const LibraryMovie& movie);
MatchFacts matchFactsOf(const LibraryEpisode& episode);

// A "Matched" row that the user did not confirm (`match_source` is not
// "user") whose confidence is known and 59 or less.
bool needsVerification(const MatchFacts& match);
// What a row waits for of the user: a match to check for "Mismatch"; a match
// for "Unmatched", "Suspect" and "Unidentified"; verification when it needs
// verification; else none.
std::optional<MatchAttention> matchAttentionOf(const MatchFacts& match);
// The label of a row that waits for a match decision, by `matchAttentionOf`:
// "Check match", "Needs match", "Needs verification · <n>%"; else none.
std::optional<QString> matchStatusLabel(const MatchFacts& match);
// The sentence for a match status, as the details and rows show it.
QString matchStatusText(const MatchFacts& match);

// "3 films and 1 episode", "1 film", "2 episodes"; empty when both are 0.
QString countText(int episodes, int films);

}  // namespace vlx
