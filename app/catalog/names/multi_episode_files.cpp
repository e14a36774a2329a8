/*
 * Reads the last episode out of a file name and turns it into a first-to-last span; a quick
 * pattern test comes before the full parse, and a reading that disagrees with the caller's season
 * and episode leaves the span at that one episode.
 */
#include "app/catalog/names/multi_episode_files.h"

#include "app/catalog/names/media_name_parser.h"

#include <QRegularExpression>

namespace vlx {

std::optional<int> multiEpisodeEnd(const QString& fileName, int season, int episode) {
    // Most names hold one episode; the full parse is kept for those that may hold more.
    static const QRegularExpression range(
        QStringLiteral("(?:e|\\dx)\\d{1,4}(?:[ ._]?[-\u2013&+][ ._]?(?:e|\\dx)?|[ ._]?e|x)\\d"),
        QRegularExpression::CaseInsensitiveOption);
    if (!range.match(fileName).hasMatch()) return std::nullopt;
    const ParsedContext parsed = parseMediaName(fileName, fileName, MediaKind::TV);
    const std::optional<int> end = parsed.tv.episodeEnd;
    // Ten episodes pass and eleven do not: 1 to 10 gives 10 - 1 + 1 = 10.
    if (parsed.tv.season != season || parsed.tv.episode != episode || !end || *end <= episode ||
        *end - episode + 1 > 10)
        return std::nullopt;
    return end;
}

EpisodeSpan episodeSpanOf(const QString& fileName, std::optional<qint64> season, std::optional<qint64> episode) {
    EpisodeSpan span{episode, episode};
    if (!season || !episode) return span;
    if (const std::optional<int> end = multiEpisodeEnd(fileName, static_cast<int>(*season), static_cast<int>(*episode)))
        span.last = *end;
    return span;
}

}  // namespace vlx
