#pragma once

#include <nlohmann/json_fwd.hpp>

#include <QString>

#include <optional>
#include <vector>

namespace vlx {

// One audio or subtitle stream of a media file.
struct MediaTrack {
    int index = 0;
    QString kind;   // "audio" or "subtitle"
    QString codec;  // as ffprobe names it ("eac3", "subrip"); empty when unknown
    std::optional<QString> language;
    std::optional<QString> title;
    std::optional<int> channels;
    bool isDefault = false;
    bool isForced = false;
    std::optional<qint64> bitrate;  // bits per second

    friend bool operator==(const MediaTrack&, const MediaTrack&) = default;
};

// The audio and subtitle streams of one file, in stream order.
using TrackInventory = std::vector<MediaTrack>;

// The inventory of ffprobe's JSON (its "streams"); throws std::runtime_error
// when a stream's "index" or "channels" is present but not a whole number from
// 0 that an int holds.
TrackInventory parseTrackList(const nlohmann::ordered_json& probe);

// The stored form, kept in `tracks_json`: one compact JSON object tagged
// "vlx-track-inventory", version 1, with short keys per track.
QString encodeTrackInventory(const TrackInventory& inventory);

// The inventory of a stored document, or none for no text, another schema, a
// version of 2 or more, or any malformed track (the whole document is then
// refused). Never fails.
std::optional<TrackInventory> readTrackInventory(const std::optional<QString>& tracksJson);

// One track in the stored form's short keys, and back. The reader gives none
// for an entry without a count under "i" and a text under "k", or with any
// value of the wrong type; documents that embed tracks (the track surgery
// plan) use these so that a track reads the same everywhere.
nlohmann::ordered_json storedTrackObject(const MediaTrack& track);
std::optional<MediaTrack> trackFromStoredObject(const nlohmann::ordered_json& entry);

// The tracks of one kind ("audio" or "subtitle"), in order.
TrackInventory tracksOfKind(const TrackInventory& inventory, const QString& kind);

// How a track's codec and channels read in track lists: the codec in
// capitals with PGS and SRT by their short names; 1 "mono", 2 "2.0", 6 "5.1",
// 8 "7.1" and any other count "<n>ch".
QString trackCodecLabel(const QString& codec);
QString channelLayoutLabel(int channels);

}  // namespace vlx
