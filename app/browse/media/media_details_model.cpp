/*
 * Gathers what a details page shows for one library file into a plain MediaDetails value, and
 * turns a track inventory into the lines of a track list. The two builders take a library row plus
 * the caller's extras, leave most of the wording to the film and episode text helpers, and read
 * the row's stored track JSON. The list is made in a separate step: trackListRows splits the
 * inventory by kind and has trackLine word each track.
 */
#include "app/browse/media/media_details_model.h"

#include "app/browse/tvshows/episode_text.h"
#include "app/identify/chosen_names/name_choices.h"

#include <QStringList>

namespace vlx {

namespace {

// Folds absent, empty and all-blank text into one case, so callers test only for presence: "  Hi "
// gives "Hi", "   " gives none.
std::optional<QString> trimmedText(const std::optional<QString>& text) {
    if (!text) return std::nullopt;
    const QString trimmed = text->trimmed();
    return trimmed.isEmpty() ? std::nullopt : std::optional<QString>(trimmed);
}

}  // namespace

MediaDetails buildFilmDetails(const LibraryMovie& film, const std::optional<QString>& titleOverride,
                              const QString& matchText, const AttentionFlags& chips) {
    // A film sets no subtitle, so that field keeps its empty default.
    MediaDetails details;
    details.backLabel = QStringLiteral("Back to Movies");
    details.title = filmDetailsHeading(filmCardTitle(film, titleOverride), film);
    details.summaryLine = filmSummaryLine(film);
    details.description = trimmedText(film.overview);
    details.chips = chips;
    details.facts = filmDetailFacts(film, matchText);
    details.tracks = readTrackInventory(film.tracksJson);
    details.path = film.filePath;
    return details;
}

MediaDetails buildEpisodeDetails(const LibraryEpisode& episode, const QString& showDisplayName,
                                 const std::optional<CachedEpisode>& cached, const AttentionFlags& chips) {
    const EpisodeDetailsText text = episodeDetailsText(episode, showDisplayName, cached);
    MediaDetails details;
    details.backLabel = text.backLabel;
    details.title = text.title;
    details.subtitle = text.heading;
    details.summaryLine = text.summaryLine;
    details.description = trimmedText(text.description);
    details.chips = chips;
    details.facts = text.facts;
    details.tracks = readTrackInventory(episode.tracksJson);
    details.path = episode.filePath;
    return details;
}

QString trackLine(const MediaTrack& track, int number) {
    QStringList parts;
    // Any kind other than "audio" is lettered S, so callers must filter out video tracks first, as
    // trackListRows does.
    parts << (track.kind == QLatin1String("audio") ? QStringLiteral("A") : QStringLiteral("S")) +
                 QString::number(number);
    QString codec = trackCodecLabel(track.codec);
    if (track.channels) codec += QLatin1Char(' ') + channelLayoutLabel(*track.channels);
    parts << codec;
    const std::optional<QString> language = trimmedText(track.language);
    parts << (language ? languageName(*language) : QStringLiteral("untagged"));
    // A blank title is dropped instead of leaving an empty part between two separators.
    if (const std::optional<QString> title = trimmedText(track.title)) parts << *title;
    if (track.isDefault) parts << QStringLiteral("default");
    if (track.isForced) parts << QStringLiteral("forced");
    return parts.join(QStringLiteral(" · "));
}

std::optional<std::vector<TrackListRow>> trackListRows(const std::optional<TrackInventory>& tracks) {
    if (!tracks) return std::nullopt;
    std::vector<TrackListRow> rows;
    // Numbers count within one kind, not by position in the file: audio, subtitle, audio gives A1,
    // A2, then S1.
    const TrackInventory audio = tracksOfKind(*tracks, QStringLiteral("audio"));
    for (std::size_t n = 0; n < audio.size(); ++n) {
        rows.push_back({TrackListRow::Icon::audio, trackLine(audio[n], static_cast<int>(n) + 1)});
    }
    const TrackInventory subtitles = tracksOfKind(*tracks, QStringLiteral("subtitle"));
    for (std::size_t n = 0; n < subtitles.size(); ++n) {
        rows.push_back({TrackListRow::Icon::subtitle, trackLine(subtitles[n], static_cast<int>(n) + 1)});
    }
    if (subtitles.empty())
        rows.push_back({TrackListRow::Icon::subtitle, QStringLiteral("No subtitle track inside the file")});
    return rows;
}

}  // namespace vlx
