/*
 * Builds the wording for a film's card, list row and details page from its library row. Most
 * functions are pure: they take the row, plus a title or match text the caller has already worked
 * out, and return text without touching shared state. filmMatchReading and effectiveMovieStatus
 * settle how the match reads, and filmStatusIcon turns such a status into an icon. filmCardTitle
 * supplies the title that filmDetailsHeading extends with the year.
 */
#include "app/browse/movies/film_details_text.h"

#include "app/browse/movies/film_formatters.h"
#include "app/browse/movies/movie_facts.h"
#include "app/catalog/roots/library_display_helpers.h"
#include "app/core/file_name_split.h"
#include "app/core/optional_text.h"

#include <QStringList>

namespace vlx {

namespace {

// Takes the later of the two separators, so Windows and POSIX paths both work: in
// "C:\Films\Alien.mkv" the last one is at 8 and the name starts at 9. With no separator both
// searches give -1, and mid(0) keeps the whole text.
QString fileStem(const QString& path) {
    const qsizetype slash = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    return fileStemOf(path.mid(slash + 1));
}

const QString kSeparator = QStringLiteral("  |  ");

}  // namespace

FilmMatchReading filmMatchReading(const LibraryMovie& film) {
    const MatchFacts match = matchFactsOf(film);
    // The four answers come from the same facts, so they cannot disagree about the film. They fill
    // FilmMatchReading by position and must follow the order of its fields.
    return {matchStatusText(match), matchStatusLabel(match), matchAttentionOf(match), needsVerification(match)};
}

QString effectiveMovieStatus(const LibraryMovie& film) {
    // An id of 0 counts as no id, the same rule filmDetailFacts applies before it shows the TMDB
    // id.
    if (film.matchStatus == QLatin1String("Unknown") && film.tmdbId && *film.tmdbId != 0)
        return QStringLiteral("Matched");
    return film.matchStatus;
}

FilmStatusIcon filmStatusIcon(const QString& effectiveStatus, bool needsVerification) {
    // Tested before "Matched", so a match that still needs verification shows attention and not
    // the check mark.
    if (needsVerification || effectiveStatus == QLatin1String("Mismatch")) return FilmStatusIcon::Attention;
    if (effectiveStatus == QLatin1String("Matched")) return FilmStatusIcon::Matched;
    if (effectiveStatus == QLatin1String("Unmatched")) return FilmStatusIcon::Unmatched;
    return FilmStatusIcon::Unknown;
}

QString filmCardTitle(const LibraryMovie& film, const std::optional<QString>& titleOverride) {
    // An override is taken as it is, even when empty; only the stored title is trimmed and
    // replaced by the file name when blank.
    if (titleOverride) return *titleOverride;
    const QString title = film.title.value_or(QString()).trimmed();
    return title.isEmpty() ? fileStem(film.filePath) : title;
}

std::optional<QString> titleOverrideIn(const QString& displayTitle, const LibraryMovie& film) {
    // Compares with the title as stored, untrimmed, or with the file name including its extension.
    // For a film without a title in "Alien.mkv", the display title "Alien.mkv" gives no override,
    // but "Alien" does.
    if (displayTitle == (film.title ? *film.title : film.fileName)) return std::nullopt;
    return displayTitle;
}

QString filmDetailsHeading(const QString& cardTitle, const LibraryMovie& film) {
    if (!hasText(film.year)) return cardTitle;
    // Both values go into one arg call, which fills the places in a single pass, so a "%2" inside
    // a title stays as text.
    return QStringLiteral("%1 (%2)").arg(cardTitle, *film.year);
}

QString filmSummaryLine(const LibraryMovie& film) {
    QStringList parts;
    parts << film.resolution.value_or(QStringLiteral("Unknown resolution"));
    if (hasText(film.videoCodec)) parts << film.videoCodec->toUpper();
    parts << formatFileSize(film.fileSize);
    parts << (film.hasSubtitle ? QStringLiteral("subtitled") : QStringLiteral("no subtitles"));
    return parts.join(QStringLiteral(" · "));
}

// The order of the add calls is the order on the page. Match, Size and Subtitles are added for
// every film; the other facts are left out when they have no value or do not apply.
std::vector<FilmFact> filmDetailFacts(const LibraryMovie& film, const QString& matchText) {
    std::vector<FilmFact> facts;
    const auto add = [&facts](const char* label, QString value) {
        facts.push_back({QString::fromUtf8(label), std::move(value)});
    };
    add("Match", matchText);
    if (hasText(film.year)) add("Year", *film.year);
    if (film.runtimeMinutes) add("Runtime", formatRuntime(*film.runtimeMinutes));
    if (hasText(film.resolution)) add("Resolution", *film.resolution);
    if (hasText(film.videoCodec)) add("Video", *film.videoCodec);
    if (hasText(film.audioCodec)) {
        // The codec is shown as stored, not in upper case as in filmSummaryLine: "aac" with 6
        // channels reads "aac · 6 ch".
        add("Audio", film.audioChannels ? QStringLiteral("%1 · %2 ch").arg(*film.audioCodec).arg(*film.audioChannels)
                                        : *film.audioCodec);
    }
    if (film.isHdr) add("HDR", film.hdrFormat.value_or(QStringLiteral("yes")));
    // Three decimals keep 23.976 apart from 24, which reads "24.000 fps".
    if (film.frameRate) add("Frame rate", QString::number(*film.frameRate, 'f', 3) + QStringLiteral(" fps"));
    if (film.bitrateKbps) add("Bitrate", QStringLiteral("%1 kbps").arg(*film.bitrateKbps));
    add("Size", formatFileSize(film.fileSize));
    add("Subtitles", !film.hasSubtitle                ? QStringLiteral("none")
                     : hasText(film.subtitleLanguage) ? *film.subtitleLanguage
                                                      : QStringLiteral("yes"));
    // A missing count stands for one link, so whenever the test passes the count read here is
    // present.
    if (film.linkCount.value_or(1) > 1) add("Hardlinks", QStringLiteral("×%1").arg(*film.linkCount));
    if (film.tmdbId && *film.tmdbId != 0) add("TMDB id", QString::number(*film.tmdbId));
    if (film.addedAt) add("Added", formatShortDate(film.addedAt->date()));
    if (film.isMissing) add("File", QStringLiteral("Missing — VLX could not find it where it was indexed"));
    return facts;
}

QString filmRowTitle(const QString& displayTitle, const LibraryMovie& film) {
    if (!film.year) return displayTitle;
    return QStringLiteral("%1 (%2)").arg(displayTitle, *film.year);
}

QString filmRowFactText(const LibraryMovie& film, const QString& matchText) {
    const QString subtitle = film.hasSubtitle
                                 ? QStringLiteral("Sub: ") + film.subtitleLanguage.value_or(QStringLiteral("?"))
                                 : QStringLiteral("No subtitle");
    return QStringList{film.resolution.value_or(QStringLiteral("Unknown res")), formatFileSize(film.fileSize), subtitle,
                       matchText}
        .join(kSeparator);
}

QString filmRowPathText(const LibraryMovie& film) {
    const QString path = film.displayPath.value_or(film.filePath);
    const qint64 links = film.linkCount.value_or(1);
    if (links < 2) return path;
    return QStringLiteral("%1 · hardlinked ×%2").arg(path).arg(links);
}

QString genreCountText(int count) {
    return count == 1 ? QStringLiteral("1 film") : QStringLiteral("%1 films").arg(count);
}

std::optional<QString> matchBadgeExplanation(const std::optional<QString>& matchNotes) {
    static const QString prefix = QStringLiteral("Unsure: ");
    // The prefix must match exactly, capital and space included. "Unsure: two films fit" becomes
    // "two films fit." because the full stop is added here.
    if (!matchNotes || !matchNotes->startsWith(prefix)) return std::nullopt;
    return matchNotes->mid(prefix.size()) + QLatin1Char('.');
}

QString duplicateBadgeText(int copies) {
    return QStringLiteral("Duplicate: %1 copies — open in Duplicates").arg(copies);
}

}  // namespace vlx
