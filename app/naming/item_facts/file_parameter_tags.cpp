/*
 * Picks the naming tags out of a file's facts and reads its date tag as a DateStamp. readMediaTags
 * probes the file and passes the facts to mediaTagsOf, which chooses a value for each field and
 * hands the date text to parseTagDate; videoRecordingDate keeps just the moment.
 * parseProbedItemFacts also calls mediaTagsOf while its facts are still being filled, so
 * mediaTagsOf must go by the tags alone.
 */
#include "app/naming/item_facts/file_parameter_tags.h"

#include "app/naming/item_facts/file_item_facts.h"
#include "app/naming/routines/prompt_text.h"

#include <QRegularExpression>

namespace vlx {

std::optional<DateStamp> parseTagDate(const QString& text) {
    // Cameras write Exif's "2019:05:03 10:11:12"; what follows the seconds
    // (a zone, sub-seconds) does not move the local time it names.
    static const QRegularExpression exif(QStringLiteral(R"(^(\d{4}):(\d{2}):(\d{2})[ T](\d{2}):(\d{2}):(\d{2}))"));
    // Unlike the Exif pattern, this one is anchored at its end, so trailing words make it fail.
    // Seconds, a fraction and a zone are each optional, but only after an hour and minute.
    static const QRegularExpression form(QStringLiteral(
        R"(^(\d{4})-(\d{2})-(\d{2})(?:[T ](\d{2}):(\d{2})(?::(\d{2}))?(?:\.\d+)?(Z|[+-]\d{2}:?\d{2})?)?$)"));
    const QString trimmed = text.trimmed();
    if (const QRegularExpressionMatch stamp = exif.match(trimmed); stamp.hasMatch()) {
        const QDate day(stamp.captured(1).toInt(), stamp.captured(2).toInt(), stamp.captured(3).toInt());
        const QTime clock(stamp.captured(4).toInt(), stamp.captured(5).toInt(), stamp.captured(6).toInt());
        // A text of the Exif shape is settled here: "2019:02:30 10:11:12" gives none and is not
        // tried against the other form.
        if (!day.isValid() || !clock.isValid()) return std::nullopt;
        return DateStamp{QDateTime(day, clock, Qt::LocalTime), true};
    }
    const QRegularExpressionMatch match = form.match(trimmed);
    if (!match.hasMatch()) return std::nullopt;
    const QDate day(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt());
    if (!day.isValid()) return std::nullopt;
    // Midnight only fills the gap; the false flag says that the time of day means nothing.
    if (match.captured(4).isEmpty()) return DateStamp{QDateTime(day, QTime(0, 0)), false};
    // Without seconds the sixth capture is empty and toInt gives 0, so "10:11" reads as 10:11:00.
    const QTime clock(match.captured(4).toInt(), match.captured(5).toInt(), match.captured(6).toInt());
    if (!clock.isValid()) return std::nullopt;
    QDateTime time(day, clock, Qt::LocalTime);
    if (!match.captured(7).isEmpty()) {
        // A zoned stamp names one moment; the name shows it in local time.
        const QDateTime zoned = QDateTime::fromString(trimmed, Qt::ISODate);
        // The day can change too: 23:30 UTC on 3 May is 01:30 on 4 May two hours further east. If
        // Qt cannot read the text, the clock stays as written.
        if (zoned.isValid()) time = zoned.toLocalTime();
    }
    return DateStamp{time, true};
}

MediaTags mediaTagsOf(const ItemFacts& facts) {
    const QHash<QString, QString>& tags = facts.tags();
    MediaTags media;
    media.make = pickTagValue(
        tags, {QStringLiteral("make"), QStringLiteral("com.apple.quicktime.make"), QStringLiteral("manufacturer")}, 80);
    media.model = pickTagValue(tags, {QStringLiteral("model"), QStringLiteral("com.apple.quicktime.model")}, 80);
    media.location = pickTagValue(tags,
                                  {QStringLiteral("location"), QStringLiteral("com.apple.quicktime.location.iso6709"),
                                   QStringLiteral("location-eng"), QStringLiteral("gps_coordinates")},
                                  96);
    // The first date tag that holds a value decides, readable or not.
    const auto date = pickTagValue(tags,
                                   {QStringLiteral("datetimeoriginal"), QStringLiteral("date_time_original"),
                                    QStringLiteral("creation_time"), QStringLiteral("com.apple.quicktime.creationdate"),
                                    QStringLiteral("creationdate"), QStringLiteral("date")},
                                   40);
    if (date) media.date = parseTagDate(*date);
    media.title = pickTagValue(tags, {QStringLiteral("title"), QStringLiteral("com.apple.quicktime.title")}, 120);
    // The artist may come from the later keys, whereas ItemFact::artist takes the "artist" tag
    // alone.
    media.artist = pickTagValue(tags,
                                {QStringLiteral("artist"), QStringLiteral("album_artist"), QStringLiteral("performer"),
                                 QStringLiteral("author")},
                                120);
    return media;
}

MediaTags readMediaTags(const ProcessRunner& runner, const QString& path, const QString& program) {
    return mediaTagsOf(probeItemFacts(runner, path, program));
}

std::optional<QDateTime> videoRecordingDate(const ProcessRunner& runner, const QString& path) {
    const MediaTags tags = readMediaTags(runner, path);
    if (!tags.date) return std::nullopt;
    // A tag with only a day comes back as midnight, and the caller can no longer tell that from a
    // real time.
    return tags.date->time;
}

}  // namespace vlx
