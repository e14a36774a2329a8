/*
 * Builds the strings and badges for an episode's row, details panel and Copy submenu from values
 * already loaded, without reading a database. Small helpers feed the larger texts: the span code
 * opens both the title line and the details heading, and the status sentence goes into the facts
 * line, the tooltip and the details facts. The one-line texts put placeholder words where a
 * resolution is unknown, while the details facts leave such a row out.
 */
#include "app/browse/tvshows/episode_text.h"

#include "app/browse/movies/movie_facts.h"
#include "app/browse/tvshows/episode_span.h"
#include "app/browse/tvshows/show_facts.h"
#include "app/catalog/roots/library_display_helpers.h"
#include "app/core/formatters.h"
#include "app/core/optional_text.h"
#include "app/core/two_digits.h"

namespace vlx {

namespace {

// The badge colours of the dark and the light theme.
constexpr quint32 kHdrDark = 0xCE93D8;
constexpr quint32 kHdrLight = 0x9C27B0;
constexpr quint32 kVideoDark = 0x80CBC4;
constexpr quint32 kVideoLight = 0x00897B;
constexpr quint32 kAudioDark = 0x90CAF9;
constexpr quint32 kAudioLight = 0x1976D2;

const QString kDot = QStringLiteral(" · ");

}  // namespace

QString episodeTitle(const LibraryEpisode& episode) {
    // A title of spaces alone trims to empty and so gives way to the file name.
    const QString title = trimmedOrEmpty(episode.episodeTitle);
    return title.isEmpty() ? episode.fileName : title;
}

QString episodeCode(const std::optional<qint64>& season, const std::optional<qint64>& episode) {
    // A missing number is written as 0, so no season with episode 7 reads "S00E07".
    return QLatin1Char('S') + twoDigits(season.value_or(0)) + QLatin1Char('E') + twoDigits(episode.value_or(0));
}

QString episodeSpanCode(const LibraryEpisode& episode) {
    const EpisodeSpan span = episodeSpanOf(episode);
    QString code = episodeCode(episode.season, episode.episode);
    // The last episode is read only once the span is known to hold several. Season 1, episode 1
    // with last episode 3 gives "S01E01" and then "–E03".
    if (span.holdsSeveral()) code += u'\u2013' + QLatin1Char('E') + twoDigits(*span.last);
    return code;
}

QString episodeTitleLine(const LibraryEpisode& episode) {
    return episodeSpanCode(episode) + QStringLiteral(" — ") + episodeTitle(episode);
}

QString episodeStatusText(const LibraryEpisode& episode) {
    return matchStatusText(matchFactsOf(episode));
}

bool episodeNeedsVerification(const LibraryEpisode& episode) {
    return needsVerification(matchFactsOf(episode));
}

bool episodeAwaitsMatchDecision(const LibraryEpisode& episode) {
    const QString& status = episode.matchStatus;
    // The comparison is exact and case-sensitive; a status outside these four, "Matched" included,
    // awaits no decision.
    return status == u"Unmatched" || status == u"Mismatch" || status == u"Suspect" || status == u"Unidentified";
}

bool episodeOffersFixMatch(const LibraryEpisode& episode) {
    return episodeAwaitsMatchDecision(episode) || episodeNeedsVerification(episode);
}

QString episodeFixMatchTooltip(const LibraryEpisode& episode) {
    return QStringLiteral("Fix match — ") + episodeStatusText(episode);
}

QString episodeFactsLine(const LibraryEpisode& episode) {
    // A subtitle whose language is not recorded reads "Sub: ?", which keeps it apart from "No
    // subtitle".
    const QString subtitle = episode.hasSubtitle
                                 ? QStringLiteral("Sub: ") + episode.subtitleLanguage.value_or(QStringLiteral("?"))
                                 : QStringLiteral("No subtitle");
    return QStringList{episode.resolution.value_or(QStringLiteral("Unknown res")), subtitle, episodeStatusText(episode)}
        .join(QStringLiteral("  |  "));
}

std::vector<TechnicalBadge> technicalBadges(const LibraryEpisode& episode) {
    std::vector<TechnicalBadge> badges;
    // The loop variable is a non-const reference because each chip's text is moved into its badge.
    // Badges keep the order in which codecChips returns the chips.
    for (FilmChip& chip : codecChips(episode.isHdr, episode.hdrFormat, episode.videoCodec, episode.audioCodec)) {
        // There is no default case, so a kind added to FilmChipKind gets no badge until it has a
        // case and a colour pair here.
        switch (chip.kind) {
            case FilmChipKind::Hdr:
                badges.push_back({chip.kind, std::move(chip.text), kHdrDark, kHdrLight});
                break;
            case FilmChipKind::Video:
                badges.push_back({chip.kind, std::move(chip.text), kVideoDark, kVideoLight});
                break;
            case FilmChipKind::Audio:
                badges.push_back({chip.kind, std::move(chip.text), kAudioDark, kAudioLight});
                break;
        }
    }
    return badges;
}

QString episodeShownPath(const LibraryEpisode& episode) {
    return episode.displayPath.value_or(episode.filePath);
}

QString episodePathFacts(const LibraryEpisode& episode) {
    QStringList facts;
    if (episode.fileSize) facts << formatByteCount(*episode.fileSize);
    // An unrecorded link count is taken as 1, the ordinary case, and adds nothing; a count of 3
    // adds "hardlinked ×3".
    const qint64 links = episode.linkCount.value_or(1);
    if (links > 1) facts << QStringLiteral("hardlinked ×%1").arg(links);
    return facts.join(kDot);
}

std::vector<EpisodeCopyEntry> episodeCopyEntries(const LibraryEpisode& episode, const QString& showKey) {
    std::vector<EpisodeCopyEntry> entries;
    entries.push_back({QStringLiteral("Show name"), showKey, QStringLiteral("show name")});
    // Tests the stored title instead of calling episodeTitle, whose fallback would offer the file
    // name twice, as it has its own entry below.
    if (hasText(episode.episodeTitle)) {
        entries.push_back({QStringLiteral("Episode title"), *episode.episodeTitle, QStringLiteral("episode title")});
    }
    entries.push_back({QStringLiteral("Filename"), episode.fileName, QStringLiteral("filename")});
    entries.push_back({QStringLiteral("Full path"), episodeShownPath(episode), QStringLiteral("full path")});
    if (episode.seriesTvdbId) {
        const QString id = QString::number(*episode.seriesTvdbId);
        entries.push_back({QStringLiteral("TVDB ID (%1)").arg(id), id, QStringLiteral("TVDB ID")});
    }
    return entries;
}

EpisodeSeriesIds episodeSeriesIds(const LibraryEpisode& episode,
                                  const std::vector<const LibraryEpisode*>& showEpisodes) {
    // The member pointer lets one lookup serve both id columns. The episode's own id wins even
    // when the rest of the show carries another, and only a missing one is looked for among the
    // show's episodes. The two ids are settled separately, so TVDB can come from the episode
    // itself and TMDB from its siblings.
    const auto commonOr = [&showEpisodes](const std::optional<qint64>& own,
                                          std::optional<qint64> LibraryEpisode::*field) -> std::optional<qint64> {
        if (own) return own;
        std::vector<std::optional<qint64>> ids;
        ids.reserve(showEpisodes.size());
        // Episodes without the id are passed along as empty values, so mostCommonId receives one
        // entry per episode.
        for (const LibraryEpisode* other : showEpisodes) ids.push_back(other->*field);
        return mostCommonId(ids);
    };
    return {commonOr(episode.seriesTvdbId, &LibraryEpisode::seriesTvdbId),
            commonOr(episode.seriesTmdbId, &LibraryEpisode::seriesTmdbId)};
}

namespace {

// Unlike episodeTitle, this never falls back to the file name. A blank stored title gives way to
// the cached name, and when that is absent too the result is empty and the heading shows the code
// alone.
QString detailsEpisodeTitle(const LibraryEpisode& episode, const std::optional<CachedEpisode>& cached) {
    const QString stored = episode.episodeTitle.value_or(QString()).trimmed();
    if (!stored.isEmpty()) return stored;
    if (cached && cached->name) return cached->name->trimmed();
    return {};
}

QString detailsSummaryLine(const LibraryEpisode& episode) {
    QStringList parts;
    parts << episode.resolution.value_or(QStringLiteral("Unknown resolution"));
    if (hasText(episode.videoCodec)) parts << episode.videoCodec->toUpper();
    if (episode.fileSize) parts << formatByteCount(*episode.fileSize);
    // The parentheses are needed because << binds tighter than the conditional operator.
    parts << (episode.hasSubtitle ? QStringLiteral("subtitled") : QStringLiteral("no subtitles"));
    return parts.join(kDot);
}

std::vector<FilmFact> detailsFacts(const LibraryEpisode& episode, const std::optional<CachedEpisode>& cached) {
    std::vector<FilmFact> facts;
    // The labels are narrow literals decoded as UTF-8; rows appear in the order of the calls
    // below.
    const auto add = [&facts](const char* label, QString value) {
        facts.push_back({QString::fromUtf8(label), std::move(value)});
    };
    add("Match", episodeStatusText(episode));
    if (hasText(episode.resolution)) add("Resolution", *episode.resolution);
    if (hasText(episode.videoCodec)) add("Video", *episode.videoCodec);
    if (hasText(episode.audioCodec)) {
        // Channels are shown only beside a known codec: "AAC" with 6 channels reads "AAC · 6 ch",
        // and without a channel count just "AAC".
        add("Audio", episode.audioChannels
                         ? QStringLiteral("%1 · %2 ch").arg(*episode.audioCodec).arg(*episode.audioChannels)
                         : *episode.audioCodec);
    }
    // An HDR file whose format is not recorded still gets its row, with "yes" as the value.
    if (episode.isHdr) add("HDR", episode.hdrFormat.value_or(QStringLiteral("yes")));
    // Three decimals keep 23.976 distinct from 24.000.
    if (episode.frameRate) add("Frame rate", QString::number(*episode.frameRate, 'f', 3) + QStringLiteral(" fps"));
    if (episode.bitrateKbps) add("Bitrate", QStringLiteral("%1 kbps").arg(*episode.bitrateKbps));
    if (episode.fileSize) add("Size", formatByteCount(*episode.fileSize));
    // Three outcomes: no subtitle gives "none", a known language is named, and a subtitle with an
    // absent or blank language gives "yes".
    add("Subtitles", !episode.hasSubtitle                ? QStringLiteral("none")
                     : hasText(episode.subtitleLanguage) ? *episode.subtitleLanguage
                                                         : QStringLiteral("yes"));
    // The cached record may be absent, so it is tested before each of its fields is read.
    if (cached && hasText(cached->firstAired)) add("First aired", *cached->firstAired);
    if (cached && cached->runtime) add("Runtime", QStringLiteral("%1 min").arg(*cached->runtime));
    const qint64 links = episode.linkCount.value_or(1);
    if (links > 1) add("Hardlinks", QStringLiteral("×%1").arg(links));
    if (episode.addedAt) add("Added", formatShortDate(episode.addedAt->date()));
    if (episode.isMissing) add("File", QStringLiteral("Missing — VLX could not find it where it was indexed"));
    return facts;
}

}  // namespace

EpisodeDetailsText episodeDetailsText(const LibraryEpisode& episode, const QString& showDisplayName,
                                      const std::optional<CachedEpisode>& cached) {
    EpisodeDetailsText text;
    text.backLabel = QStringLiteral("Back to ") + showDisplayName;
    text.title = showDisplayName;
    text.heading = episodeSpanCode(episode);
    const QString title = detailsEpisodeTitle(episode, cached);
    // The separator is added together with the title, so a heading without a title does not end in
    // a dangling dot.
    if (!title.isEmpty()) text.heading += kDot + title;
    text.summaryLine = detailsSummaryLine(episode);
    // Left unset without overview text, so the panel can tell no description from one to show.
    if (cached && hasText(cached->overview)) text.description = *cached->overview;
    text.facts = detailsFacts(episode, cached);
    return text;
}

}  // namespace vlx
