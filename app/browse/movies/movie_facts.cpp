/*
 * Turns the stored fields of library rows into the genres, titles, title order and match wording
 * the user sees. Films and episodes are first reduced to the same MatchFacts, so one set of rules
 * words both. matchAttentionOf sorts those facts into what the user has to do and matchStatusLabel
 * words the result, while matchStatusText reads the status itself and shares only
 * needsVerification with them. No state is kept between calls.
 */
#include "app/browse/movies/movie_facts.h"

#include "app/core/counted_noun.h"
#include "app/core/untrusted_json.h"

namespace vlx {

QStringList parseGenres(const std::optional<QString>& genresJson) {
    QStringList genres;
    if (!genresJson || genresJson->isEmpty()) return genres;
    const nlohmann::json parsed = parseUntrustedJson(genresJson->toUtf8());
    // Looping over an object would walk its values, and over a bare string the string itself, so
    // either could pass for a genre list without this test.
    if (!parsed.is_array()) return genres;
    for (const nlohmann::json& item : parsed) {
        // get<std::string>() throws on an item of another type, so the test comes first: ["Drama",
        // 5, " "] gives just "Drama".
        if (!item.is_string()) continue;
        const QString genre = QString::fromStdString(item.get<std::string>()).trimmed();
        if (!genre.isEmpty()) genres << genre;
    }
    return genres;
}

QString movieDisplayTitle(const LibraryMovie& movie, const std::optional<QString>& titleOverride) {
    if (titleOverride) return *titleOverride;
    if (movie.title) return *movie.title;
    return movie.fileName;
}

QString movieTitleKey(const QString& displayTitle) {
    return displayTitle.toLower();
}

bool movieTitleOrder(const QString& leftDisplayTitle, const QString& rightDisplayTitle) {
    return movieTitleKey(leftDisplayTitle) < movieTitleKey(rightDisplayTitle);
}

MatchFacts matchFactsOf(const LibraryMovie& movie) {
    return {movie.matchStatus, movie.matchConfidence, movie.matchSource};
}

MatchFacts matchFactsOf(const LibraryEpisode& episode) {
    return {episode.matchStatus, episode.matchConfidence, episode.matchSource};
}

bool needsVerification(const MatchFacts& match) {
    // A missing source counts as not the user's, and a missing confidence never asks for
    // verification. At 59 the row asks, at 60 it does not.
    return match.status == u"Matched" && match.source.value_or(QString()) != u"user" && match.confidence &&
           *match.confidence <= 59;
}

std::optional<MatchAttention> matchAttentionOf(const MatchFacts& match) {
    if (match.status == u"Mismatch") return MatchAttention::checkMatch;
    if (match.status == u"Unmatched" || match.status == u"Suspect" || match.status == u"Unidentified") {
        return MatchAttention::needsMatch;
    }
    if (needsVerification(match)) return MatchAttention::needsVerification;
    return std::nullopt;
}

std::optional<QString> matchStatusLabel(const MatchFacts& match) {
    const std::optional<MatchAttention> attention = matchAttentionOf(match);
    if (!attention) return std::nullopt;
    if (*attention == MatchAttention::checkMatch) return QStringLiteral("Check match");
    if (*attention == MatchAttention::needsMatch) return QStringLiteral("Needs match");
    // Only needsVerification leads here, and it holds only with a known confidence, so the
    // dereference has a value. A further MatchAttention value would need its own branch above.
    return QStringLiteral("Needs verification · %1%").arg(*match.confidence);
}

QString matchStatusText(const MatchFacts& match) {
    if (match.status == u"Matched") {
        if (needsVerification(match)) return QStringLiteral("Needs verification (%1% sure)").arg(*match.confidence);
        return QStringLiteral("Matched");
    }
    if (match.status == u"Mismatch") return QStringLiteral("File name and match disagree");
    if (match.status == u"Unmatched" || match.status == u"Unidentified") return QStringLiteral("No match found");
    // "Suspect" shares its label with "Unmatched" but has its own sentence here.
    if (match.status == u"Suspect") return QStringLiteral("Looks like a folder name, not a show");
    return QStringLiteral("Not checked yet");
}

QString countText(int episodes, int films) {
    QStringList parts;
    if (films > 0) parts << countedNoun(films, QStringLiteral("film"));
    if (episodes > 0) parts << countedNoun(episodes, QStringLiteral("episode"));
    return parts.join(QStringLiteral(" and "));
}

}  // namespace vlx
