/*
 * Derives the texts and counts of a show's card and list row from the episodes grouped under it.
 * Episode totals go through episodeCountOf, so a multi-episode file counts for all it holds, while
 * subtitles and mismatches are counted per file. The pointers are dereferenced unchecked and must
 * not be null.
 */
#include "app/browse/tvshows/show_card_text.h"

#include "app/browse/tvshows/episode_span.h"
#include "app/catalog/names/folder_clues.h"
#include "app/catalog/names/path_text.h"
#include "app/core/ascii_digits.h"

#include <QSet>

namespace vlx {

namespace {

// Lower case with everything but a-z and 0-9 dropped.
QString comparable(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (const QChar c : text.toLower()) {
        // Accented and non-Latin letters are dropped as well, so a name written wholly in another
        // script yields an empty key.
        if ((c >= u'a' && c <= u'z') || isAsciiDigit(c)) out.append(c);
    }
    return out;
}

}  // namespace

std::optional<ShowCardFolderLine> showCardFolderLine(const std::vector<const LibraryEpisode*>& episodes,
                                             const QString& displayName) {
    if (episodes.empty()) return std::nullopt;
    const LibraryEpisode& first = *episodes.front();
    const QString displayPath = first.displayPath.value_or(QString());
    const QString path = displayPath.isEmpty() ? first.filePath : displayPath;
    const QString root = showRootFolder(path);
    if (root.isEmpty()) return std::nullopt;
    const QString base = lastPathSegment(root);
    // A root without a last segment is shown whole.
    const QString folder = base.isEmpty() ? root : base;
    const QString key = comparable(folder);
    // The line appears only when the folder says something the name does not. "The.Show" and "The
    // Show" both reduce to "theshow" and give none, while "The Show 2019" gives "theshow2019" and
    // is shown. An empty key cannot be compared, so it gives none as well.
    if (key.isEmpty() || key == comparable(displayName)) return std::nullopt;
    return ShowCardFolderLine{folder, root};
}

std::optional<QString> unsureReason(const std::vector<const LibraryEpisode*>& episodes) {
    static const QLatin1String prefix("Unsure: ");
    for (const LibraryEpisode* episode : episodes) {
        const QString notes = episode->matchNotes.value_or(QString());
        // The first episode with the prefix decides: "Unsure: two shows fit" becomes "two shows
        // fit."
        if (notes.startsWith(prefix)) return notes.mid(prefix.size()) + u'.';
    }
    return std::nullopt;
}

QString showFactsText(const std::vector<const LibraryEpisode*>& episodes) {
    QSet<qint64> seasons;
    for (const LibraryEpisode* episode : episodes) {
        // Files without a season still count as episodes but add no season, so the text can read
        // "2 ep · 0 seasons".
        if (episode->season) seasons.insert(*episode->season);
    }
    const auto count = seasons.size();
    return QStringLiteral("%1 ep · %2 season%3")
        .arg(episodeCountOf(episodes))
        .arg(count)
        .arg(count == 1 ? QString() : QStringLiteral("s"));
}

ShowRowCounts showRowCounts(const std::vector<const LibraryEpisode*>& episodes,
                            const QHash<qint64, int>& missingPerSeries) {
    ShowRowCounts counts;
    counts.episodes = episodeCountOf(episodes);
    std::optional<qint64> series;
    for (const LibraryEpisode* episode : episodes) {
        counts.withSubtitles += episode->hasSubtitle ? 1 : 0;
        counts.mismatched += episode->matchStatus == u"Mismatch" ? 1 : 0;
        // The first positive series id stands for the whole show; later ones are ignored.
        if (!series && episode->seriesTvdbId.value_or(0) > 0) series = episode->seriesTvdbId;
    }
    // Without a usable id, or with no entry for it, the missing count stays out of the row's
    // second line.
    if (series) counts.missing = missingPerSeries.value(*series, 0);
    return counts;
}

QString showRowSecondLine(const ShowRowCounts& counts) {
    QString line = QStringLiteral("%1 episodes  |  %2 with subs  ").arg(counts.episodes).arg(counts.withSubtitles);
    if (counts.mismatched >= 1) line += QStringLiteral("|  %1 mismatched").arg(counts.mismatched);
    if (counts.missing >= 1) line += QStringLiteral("  |  %1 missing").arg(counts.missing);
    return line;
}

QString missingPillText(int missing) {
    // Uses the minus sign U+2212 rather than a hyphen, so 3 reads "−3".
    return QStringLiteral("\u2212%1").arg(missing);
}

QString missingRowPillText(int missing) {
    return QStringLiteral("%1 missing").arg(missing);
}

QString missingRowPillTooltip(int missing) {
    return QStringLiteral("%1 missing episode%2").arg(missing).arg(missing == 1 ? QString() : QStringLiteral("s"));
}

}  // namespace vlx
