#pragma once

#include "app/naming/templates/item_facts.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace vlx {

class ProcessRunner;

// A moment read from a file, and whether its time of day means anything (a
// tag that holds only the day is stamped without a time).
struct DateStamp {
    QDateTime time;
    bool hasTime = false;
};

// The tags of an audio (or any media) file that name it, and the camera that
// recorded a video: from the container first, then from its streams; none
// for an absent or blank tag.
struct MediaTags {
    std::optional<QString> artist;
    std::optional<QString> title;
    std::optional<DateStamp> date;
    std::optional<QString> make;
    std::optional<QString> model;
    std::optional<QString> location;
};

// "2019-05-03", "2019-05-03T10:11:12Z", "2019-05-03 10:11:12", and the
// Exif form "2019:05:03 10:11:12" (local time, anything after the seconds
// ignored): the recording date of a tag. A bare year or month is not a day,
// and a day or time that does not exist is no date: both give none.
std::optional<DateStamp> parseTagDate(const QString& text);

// The naming tags among a file's own tags (parseProbedItemFacts). Phones and
// cameras spell the keys differently (QuickTime writes
// "com.apple.quicktime.make", Matroska "MAKE", MP4 "location-eng"), so each
// field takes the first of its keys that holds a value, cleaned as text
// bound for a name or a prompt is (pickTagValue) and cut: make and model at
// 80 characters, the location 96, the date 40, title and artist 120.
MediaTags mediaTagsOf(const ItemFacts& facts);

// Runs ffprobe (blocking, within the probe limit) for the file's tags; an
// empty `program` means the located ffprobe. A file of a blocked type, a
// missing ffprobe, or a file it cannot read yields no tags; the reason is logged.
MediaTags readMediaTags(const ProcessRunner& runner, const QString& path, const QString& program = {});

// When a video was recorded by its own tags (readMediaTags' date), or none.
std::optional<QDateTime> videoRecordingDate(const ProcessRunner& runner, const QString& path);

}  // namespace vlx
