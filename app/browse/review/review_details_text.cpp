/*
 * Turns a review item and its library rows into the finished text of the details panel. The title,
 * reasons and file section come from the item; the library section mixes item and row values and
 * differs between films and episodes; the media section comes from the rows alone. Missing values
 * are handled in two ways: some rows state that nothing is known, others are left out, so an empty
 * section means there was nothing to show.
 */
#include "app/browse/review/review_details_text.h"

#include "app/browse/movies/movie_facts.h"
#include "app/catalog/roots/library_display_helpers.h"
#include "app/core/formatters.h"

namespace vlx {
namespace {

QString numberOrNotRead(const std::optional<qint64>& number) {
    return number ? QString::number(*number) : QStringLiteral("Not read from the name");
}

// A media fact from the episode row, else from the film row.
template <class Value>
std::optional<Value> fact(const std::optional<LibraryEpisode>& episode, const std::optional<LibraryMovie>& film,
                          std::optional<Value> LibraryEpisode::*fromEpisode,
                          std::optional<Value> LibraryMovie::*fromFilm) {
    // The fallback works value by value: an episode row that lacks this one fact still lets the
    // film row supply it.
    if (episode && (*episode).*fromEpisode) return (*episode).*fromEpisode;
    if (film) return (*film).*fromFilm;
    return std::nullopt;
}

QString nonEmpty(const std::optional<QString>& text) {
    // A missing value and one of nothing but spaces both become empty text, so callers need a
    // single isEmpty() test.
    return text.value_or(QString()).trimmed();
}

std::vector<ReviewDetailRow> mediaRows(const std::optional<LibraryEpisode>& episode,
                                       const std::optional<LibraryMovie>& film) {
    std::vector<ReviewDetailRow> rows;
    const auto add = [&rows](const char* label, const QString& value) {
        // Dropping empty values here is what lets the calls below pass unknown facts without
        // checking them first.
        if (!value.isEmpty()) rows.push_back({QString::fromLatin1(label), value});
    };
    add("Resolution", nonEmpty(fact(episode, film, &LibraryEpisode::resolution, &LibraryMovie::resolution)));
    add("Video", nonEmpty(fact(episode, film, &LibraryEpisode::videoCodec, &LibraryMovie::videoCodec)));
    QString audio = nonEmpty(fact(episode, film, &LibraryEpisode::audioCodec, &LibraryMovie::audioCodec));
    const auto channels = fact(episode, film, &LibraryEpisode::audioChannels, &LibraryMovie::audioChannels);
    // The channel count is attached to the codec and does not stand alone: "AAC" with 6 becomes
    // "AAC, 6 channels", while 6 channels without a codec give no Audio row.
    if (!audio.isEmpty() && channels) audio += QStringLiteral(", %1 channels").arg(*channels);
    add("Audio", audio);
    // Unlike the other facts, the flag is taken from the episode row whenever there is one; the
    // film row is asked when there is none.
    const bool hdr = episode ? episode->isHdr : film && film->isHdr;
    if (hdr) {
        const QString format = nonEmpty(fact(episode, film, &LibraryEpisode::hdrFormat, &LibraryMovie::hdrFormat));
        // A file flagged as HDR without a named format still gets a row, with plain "HDR" as its
        // value.
        add("HDR", format.isEmpty() ? QStringLiteral("HDR") : format);
    }
    const auto bitrate = fact(episode, film, &LibraryEpisode::bitrateKbps, &LibraryMovie::bitrateKbps);
    // The rows store kilobits and the formatter takes bits: 4500 becomes 4,500,000 and reads "4.5
    // Mbps". Zero is treated as unknown.
    if (bitrate && *bitrate > 0) add("Bitrate", formatReviewBitRate(*bitrate * 1000));
    const auto frameRate = fact(episode, film, &LibraryEpisode::frameRate, &LibraryMovie::frameRate);
    // Three decimals keep 23.976 apart from 24, which shows as "24.000 fps".
    if (frameRate && *frameRate > 0) add("Frame rate", QStringLiteral("%1 fps").arg(*frameRate, 0, 'f', 3));
    return rows;
}

}  // namespace

QString formatReviewBitRate(qint64 bitsPerSecond) {
    // Integer division drops the remainder, so 999,999 reads "999 kbps" and does not round up to
    // 1000.
    if (bitsPerSecond < 1'000'000) return QStringLiteral("%1 kbps").arg(bitsPerSecond / 1000);
    const double megabits = static_cast<double>(bitsPerSecond) / 1e6;
    // The limit is tested before rounding: 9,960,000 is below 10 and reads "10.0 Mbps", while
    // 12,300,000 reads "12 Mbps".
    return megabits < 10 ? QStringLiteral("%1 Mbps").arg(megabits, 0, 'f', 1)
                         : QStringLiteral("%1 Mbps").arg(qRound64(megabits));
}

ReviewDetailsText reviewDetailsText(const ReviewItem& item, const std::optional<LibraryEpisode>& episode,
                                    const std::optional<LibraryMovie>& film) {
    ReviewDetailsText text;
    text.title = reviewDisplayName(item);
    if (item.section == ReviewSection::movies) {
        text.subtitle = QStringLiteral("Film");
    } else {
        text.subtitle = QStringLiteral("TV episode");
        if (const auto code = reviewEpisodeCode(item)) text.subtitle += QStringLiteral(" · ") + *code;
    }
    // Looping over the priority list, not over the item's own reasons, is what fixes the order of
    // the bullets.
    for (ReviewReason reason : kReviewReasonPriority) {
        if (item.has(reason)) text.reasons << QStringLiteral("• ") + reviewReasonSentence(reason, item.decisionDetail);
    }

    text.file.push_back({QStringLiteral("Name"), item.fileName});
    text.file.push_back({QStringLiteral("Path"), item.path});
    if (item.size) text.file.push_back({QStringLiteral("Size"), formatBytesOrDash(static_cast<double>(*item.size))});
    if (item.addedAt) text.file.push_back({QStringLiteral("Added"), formatShortDate(item.addedAt->date())});

    if (item.section == ReviewSection::movies) {
        // The title is read from the film row, so without a row it says "None yet"; the year below
        // comes from the item and can show even then.
        const QString title = film ? nonEmpty(film->title) : QString();
        text.library.push_back({QStringLiteral("Title"), title.isEmpty() ? QStringLiteral("None yet") : title});
        const QString year = nonEmpty(item.year);
        text.library.push_back({QStringLiteral("Year"), year.isEmpty() ? QStringLiteral("—") : year});
        if (film) text.library.push_back({QStringLiteral("Match"), matchStatusText(matchFactsOf(*film))});
    } else {
        const QString fromFile = nonEmpty(item.showNameFromFile);
        text.library.push_back(
            {QStringLiteral("Show"), fromFile.isEmpty() ? QStringLiteral("None — the name gave no show") : fromFile});
        // Shown when the list name differs from the trimmed name read from the file. If the file
        // gave no show, that name is empty and any non-empty list name appears here.
        if (item.listedUnder != fromFile) text.library.push_back({QStringLiteral("Listed under"), item.listedUnder});
        text.library.push_back({QStringLiteral("Season"), numberOrNotRead(item.season)});
        text.library.push_back({QStringLiteral("Episode"), numberOrNotRead(item.episode)});
        // A missing episode title leaves the row out, whereas a missing season or episode number
        // is spelled out above, since it says what the file name failed to give.
        if (episode && !nonEmpty(episode->episodeTitle).isEmpty())
            text.library.push_back({QStringLiteral("Episode title"), nonEmpty(episode->episodeTitle)});
        if (episode) text.library.push_back({QStringLiteral("Match"), matchStatusText(matchFactsOf(*episode))});
    }
    // Both rows are passed whatever the section; with neither present the result is empty.
    text.media = mediaRows(episode, film);
    return text;
}

}  // namespace vlx
