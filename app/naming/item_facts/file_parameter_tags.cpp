#include "app/naming/item_facts/file_parameter_tags.h"

#include "app/naming/item_facts/capture_tags.h"
#include "app/naming/item_facts/file_item_facts.h"

#include <QRegularExpression>

namespace vlx {

std::optional<DateStamp> parseTagDate(const QString& text) {
    static const QRegularExpression form(QStringLiteral(
        R"(^\s*(\d{4})-(\d{2})-(\d{2})(?:[T ](\d{2}):(\d{2})(?::(\d{2}))?(?:\.\d+)?(Z|[+-]\d{2}:?\d{2})?)?\s*$)"));
    const QRegularExpressionMatch match = form.match(text);
    if (!match.hasMatch()) return std::nullopt;
    const QDate day(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt());
    if (!day.isValid()) return std::nullopt;
    if (match.captured(4).isEmpty()) return DateStamp{QDateTime(day, QTime(0, 0)), false};
    const QTime clock(match.captured(4).toInt(), match.captured(5).toInt(), match.captured(6).toInt());
    if (!clock.isValid()) return std::nullopt;
    QDateTime time(day, clock, Qt::LocalTime);
    if (!match.captured(7).isEmpty()) {
        // A zoned stamp names one moment; the name shows it in local time.
        const QDateTime zoned = QDateTime::fromString(text.trimmed(), Qt::ISODate);
        if (zoned.isValid()) time = zoned.toLocalTime();
    }
    return DateStamp{time, true};
}

MediaTags mediaTagsOf(const ItemFacts& facts) {
    MediaTags tags;
    if (QString artist = facts.tag(u"artist"); !artist.isEmpty()) tags.artist = artist;
    if (QString title = facts.tag(u"title"); !title.isEmpty()) tags.title = title;
    for (const QStringView name : {QStringView(u"date"), QStringView(u"creation_time")}) {
        if (const QString text = facts.tag(name); !text.isEmpty()) tags.date = parseTagDate(text);
        if (tags.date) break;
    }
    const CaptureTags capture = captureTagsOf(facts.tags());
    tags.make = capture.make;
    tags.model = capture.model;
    tags.location = capture.location;
    return tags;
}

MediaTags readMediaTags(const ProcessRunner& runner, const QString& path, const QString& program) {
    return mediaTagsOf(probeItemFacts(runner, path, program));
}

std::optional<QDateTime> videoRecordingDate(const ProcessRunner& runner, const QString& path) {
    const MediaTags tags = readMediaTags(runner, path);
    if (!tags.date) return std::nullopt;
    return tags.date->time;
}

}  // namespace vlx
