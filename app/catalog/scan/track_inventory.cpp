/*
 * Turns ffprobe's stream list into a list of audio and subtitle tracks, and moves such a list to
 * and from a compact JSON text. The two inputs fail differently: parseTrackList throws on a bad
 * count, while readTrackInventory refuses a bad track by returning none. Writing and reading go
 * through one pair per track, storedTrackObject and trackFromStoredObject, so a key changed in one
 * must change in the other. The remaining functions pick tracks by kind and make display labels.
 */
#include "app/catalog/scan/track_inventory.h"

#include "app/core/json.h"
#include "app/core/json_number.h"
#include "app/core/untrusted_json.h"

#include <cmath>
#include <concepts>
#include <limits>
#include <stdexcept>

namespace vlx {
namespace {

constexpr const char* kSchema = "vlx-track-inventory";

// A text tag under its lower-case name, else its upper-case one.
std::optional<QString> tagText(const Json& tags, const char* lower, const char* upper) {
    // A null under the lower-case name falls through to the upper-case one, but an empty text
    // there is taken as the answer. A value that is not text comes back as its JSON, so 5 gives
    // "5".
    for (const char* key : {lower, upper}) {
        const auto found = tags.find(key);
        if (found == tags.end() || found->is_null()) continue;
        if (found->is_string()) return QString::fromStdString(found->get<std::string>());
        return QString::fromStdString(found->dump());
    }
    return std::nullopt;
}

// Absent and null both mean unknown and give none; a present value that is not a count throws,
// which ends the whole parse rather than dropping one stream.
std::optional<int> presentCount(const Json& stream, const char* key) {
    const auto found = stream.find(key);
    if (found == stream.end() || found->is_null()) return std::nullopt;
    const std::optional<int> count = jsonWholeNumber<int>(*found, 0);
    if (!count) throw std::runtime_error(std::string("the stream's \"") + key + "\" is not a count");
    return count;
}

// Reads numbers written as text: " 640000 " gives 640000, while "N/A", an empty text or a bare
// JSON number gives none.
std::optional<qint64> wholeText(const Json& value) {
    if (!value.is_string()) return std::nullopt;
    bool ok = false;
    const qint64 number = QString::fromStdString(value.get<std::string>()).trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(number) : std::nullopt;
}

// True, 1 and "1" count as set; anything else, such as 2 or "true", does not.
bool marked(const Json& disposition, const char* key) {
    const auto found = disposition.find(key);
    if (found == disposition.end()) return false;
    if (found->is_boolean()) return found->get<bool>();
    if (found->is_number()) return found->get<double>() == 1;
    return found->is_string() && found->get<std::string>() == "1";
}

// The stream's own rate comes first, then the tags in the order listed. A value that does not read
// as a number falls through to the next: "N/A" with a BPS of "448000" gives 448000.
std::optional<qint64> streamBitrate(const Json& stream, const Json& tags) {
    if (const auto found = stream.find("bit_rate"); found != stream.end()) {
        if (auto value = wholeText(*found)) return value;
    }
    for (const char* key : {"BPS", "bps", "BPS-eng"}) {
        if (const auto found = tags.find(key); found != tags.end()) {
            if (auto value = wholeText(*found)) return value;
        }
    }
    return std::nullopt;
}

// Gives an empty object for a missing or mistyped member, so that the lookups in it simply find
// nothing.
Json objectOr(const Json& stream, const char* key) {
    const auto found = stream.find(key);
    return found != stream.end() && found->is_object() ? *found : Json::object();
}

// A stored count keeps only its whole part, as it always has; one below 0 or
// beyond Int is refused.
template <std::signed_integral Int>
std::optional<Int> storedCount(const Json& value) {
    return jsonWholeNumber<Int>(value, 0, std::numeric_limits<Int>::max(), JsonFraction::dropped);
}

}  // namespace

std::optional<MediaTrack> trackFromStoredObject(const Json& entry) {
    if (!entry.is_object()) return std::nullopt;
    const auto index = entry.find("i");
    const auto kind = entry.find("k");
    const std::optional<int> storedIndex = index == entry.end() ? std::nullopt : storedCount<int>(*index);
    if (!storedIndex || kind == entry.end() || !kind->is_string()) return std::nullopt;
    MediaTrack track;
    track.index = *storedIndex;
    track.kind = QString::fromStdString(kind->get<std::string>());
    // A missing key is fine and leaves the field unset; a value of another type, null included,
    // refuses the track.
    const auto text = [&](const char* key, std::optional<QString>& out) {
        const auto found = entry.find(key);
        if (found == entry.end()) return true;
        if (!found->is_string()) return false;
        out = QString::fromStdString(found->get<std::string>());
        return true;
    };
    const auto number = [&](const char* key, auto& out) {
        const auto found = entry.find(key);
        if (found == entry.end()) return true;
        // The field's own type sets the upper limit: int for channels, qint64 for the bitrate, so
        // a bitrate of 3000000000 is still accepted.
        out = storedCount<typename std::remove_reference_t<decltype(out)>::value_type>(*found);
        return out.has_value();
    };
    std::optional<QString> codec;
    if (!text("c", codec) || !text("l", track.language) || !text("t", track.title) || !number("ch", track.channels) ||
        !number("b", track.bitrate)) {
        return std::nullopt;
    }
    track.codec = codec.value_or(QString());
    // Flags are read more leniently than the keys above: a value other than a literal true, such
    // as 1, reads as false and does not refuse the track.
    const auto literalTrue = [&](const char* key) {
        const auto found = entry.find(key);
        return found != entry.end() && found->is_boolean() && found->get<bool>();
    };
    track.isDefault = literalTrue("d");
    track.isForced = literalTrue("f");
    return track;
}

// Unset values and false flags are left out rather than written as null, because the reader takes
// a missing key as unset but refuses a null under the text and number keys.
Json storedTrackObject(const MediaTrack& track) {
    Json entry = Json::object();
    entry["i"] = track.index;
    entry["k"] = track.kind.toStdString();
    entry["c"] = track.codec.toStdString();
    if (track.language) entry["l"] = track.language->toStdString();
    if (track.title) entry["t"] = track.title->toStdString();
    if (track.channels) entry["ch"] = *track.channels;
    if (track.isDefault) entry["d"] = true;
    if (track.isForced) entry["f"] = true;
    if (track.bitrate) entry["b"] = *track.bitrate;
    return entry;
}

TrackInventory parseTrackList(const Json& probe) {
    TrackInventory inventory;
    const auto streams = probe.find("streams");
    if (streams == probe.end() || !streams->is_array()) return inventory;
    for (const Json& stream : *streams) {
        if (!stream.is_object()) continue;
        const auto type = stream.find("codec_type");
        const std::string kind = type != stream.end() && type->is_string() ? type->get<std::string>() : "";
        // Other streams are passed over before their counts are read, so a bad "index" on a video
        // stream does not throw.
        if (kind != "audio" && kind != "subtitle") continue;
        const Json tags = objectOr(stream, "tags");
        const Json disposition = objectOr(stream, "disposition");
        MediaTrack track;
        // Without an index the track gets its place among the tracks kept so far, not among all
        // streams: the first audio stream after a video stream gets 0.
        track.index = presentCount(stream, "index").value_or(static_cast<int>(inventory.size()));
        track.kind = QString::fromStdString(kind);
        if (const auto codec = stream.find("codec_name"); codec != stream.end() && !codec->is_null())
            track.codec = codec->is_string() ? QString::fromStdString(codec->get<std::string>())
                                             : QString::fromStdString(codec->dump());
        if (auto language = tagText(tags, "language", "LANGUAGE")) {
            const QString lowered = language->toLower();
            // An empty language or "und" leaves the field unset, and "ENG" is kept as "eng". The
            // title has no such filter, so an empty title stays an empty text.
            if (!lowered.isEmpty() && lowered != QLatin1String("und")) track.language = lowered;
        }
        track.title = tagText(tags, "title", "TITLE");
        track.channels = presentCount(stream, "channels");
        track.isDefault = marked(disposition, "default");
        track.isForced = marked(disposition, "forced");
        track.bitrate = streamBitrate(stream, tags);
        inventory.push_back(std::move(track));
    }
    return inventory;
}

QString encodeTrackInventory(const TrackInventory& inventory) {
    Json tracks = Json::array();
    for (const MediaTrack& track : inventory) tracks.push_back(storedTrackObject(track));
    Json document = Json::object();
    document["schema"] = kSchema;
    // The reader refuses 2 and above, so raising this number means changing its check too.
    document["version"] = 1;
    document["tracks"] = std::move(tracks);
    return QString::fromStdString(document.dump());
}

std::optional<TrackInventory> readTrackInventory(const std::optional<QString>& tracksJson) {
    // No text gives none, whereas a document with an empty "tracks" array gives an empty
    // inventory; callers can tell unknown from no tracks.
    if (!tracksJson || tracksJson->isEmpty()) return std::nullopt;
    const Json document = parseUntrustedJson<Json>(tracksJson->toUtf8());
    if (!document.is_object()) return std::nullopt;
    const auto schema = document.find("schema");
    // Each type is checked before the value is taken, since get throws on a mismatch.
    if (schema == document.end() || !schema->is_string() || schema->get<std::string>() != kSchema) return std::nullopt;
    const auto version = document.find("version");
    // The version must be a JSON integer: 1.0 is refused.
    if (version == document.end() || !version->is_number_integer() || version->get<long long>() >= 2)
        return std::nullopt;
    const auto tracks = document.find("tracks");
    if (tracks == document.end() || !tracks->is_array()) return std::nullopt;
    TrackInventory inventory;
    for (const Json& entry : *tracks) {
        // Entries that are not objects are skipped, while an object that does not read as a track
        // refuses the whole document.
        if (!entry.is_object()) continue;
        auto track = trackFromStoredObject(entry);
        if (!track) return std::nullopt;
        inventory.push_back(std::move(*track));
    }
    return inventory;
}

// Copies the matching tracks; the kind is compared exactly, letter case included.
TrackInventory tracksOfKind(const TrackInventory& inventory, const QString& kind) {
    TrackInventory picked;
    for (const MediaTrack& track : inventory) {
        if (track.kind == kind) picked.push_back(track);
    }
    return picked;
}

// Trimming and capitals come before the comparison, so " subrip " also gives "SRT". An unknown,
// empty codec stays empty.
QString trackCodecLabel(const QString& codec) {
    const QString upper = codec.trimmed().toUpper();
    if (upper == QLatin1String("HDMV_PGS_SUBTITLE")) return QStringLiteral("PGS");
    if (upper == QLatin1String("SUBRIP")) return QStringLiteral("SRT");
    return upper;
}

// Goes by the count alone: 6 reads "5.1" however the channels are arranged, and 3 reads "3ch".
QString channelLayoutLabel(int channels) {
    switch (channels) {
        case 1:
            return QStringLiteral("mono");
        case 2:
            return QStringLiteral("2.0");
        case 6:
            return QStringLiteral("5.1");
        case 8:
            return QStringLiteral("7.1");
        default:
            return QStringLiteral("%1ch").arg(channels);
    }
}

}  // namespace vlx
