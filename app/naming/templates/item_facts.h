#pragma once

#include <QHash>
#include <QString>
#include <QStringView>

#include <array>
#include <optional>

namespace vlx {

// A fact about one file that {meta:K} names; K is the fact's key.
enum class ItemFact {
    fileSize,     // "file_size": bytes, in decimal
    resolution,   // "resolution": "4K", "1080p", "720p", ...
    videoCodec,   // "video_codec": as ffprobe names it ("h264", "hevc")
    width,        // "width": pixels, in decimal
    height,       // "height": pixels, in decimal
    year,         // "year"
    tmdbId,       // "tmdb_id": the film's, or the series' for an episode
    show,         // "show"
    season,       // "season": in decimal, unpadded
    episode,      // "episode": in decimal, unpadded
    title,        // "title": the film's or the episode's title, else the file's title tag
    artist,       // "artist"
    album,        // "album"
    albumArtist,  // "album_artist"
    track,        // "track": the track number, without a "/total" part
    dateTaken,    // "date_taken": "yyyy-MM-dd_HHmmss"
    cameraModel,  // "camera_model"
};
inline constexpr int kItemFactCount = int(ItemFact::cameraModel) + 1;

// The key of a fact as templates write it ("file_size", "album_artist").
QString itemFactKey(ItemFact fact);
// The fact a key names, compared exactly as token keywords are ("Title" is
// no key); none for any other text.
std::optional<ItemFact> itemFactOfKey(QStringView key);

// What {meta:K} and {tag:K} give for one file. A value is plain text: the
// expander inserts it as it is and never reads it as a placeholder.
class ItemFacts {
public:
    // Empty when the fact is not known.
    QString value(ItemFact fact) const { return facts_[std::size_t(fact)]; }
    bool has(ItemFact fact) const { return !facts_[std::size_t(fact)].isEmpty(); }
    // Replaces what the fact held; an empty value leaves it unknown.
    void set(ItemFact fact, QString value) { facts_[std::size_t(fact)] = std::move(value); }

    // A tag the file itself carries. Containers spell tag names in either
    // case ("TITLE" in FLAC, "title" in MP3), so names are kept in lower case
    // and {tag:Title} and {tag:title} read the same tag. The first value of a
    // name is kept, blank or not: the container's own tags come before its
    // streams', and a stream does not fill a tag the container left blank.
    void addTag(const QString& name, const QString& value);
    QString tag(QStringView name) const;
    // Every tag, keyed by its lower-case name.
    const QHash<QString, QString>& tags() const { return tags_; }

    // Every fact and tag of `other` that this does not know yet.
    void fillFrom(const ItemFacts& other);

    // {meta:K}: the value of the fact K names; empty for a key that names
    // no fact.
    QString metaValue(QStringView key) const;

private:
    std::array<QString, kItemFactCount> facts_;
    QHash<QString, QString> tags_;
};

}  // namespace vlx
