#pragma once

#include <QString>

#include <optional>
#include <vector>

namespace vlx {

// One stream of a media file as probing recorded it.
struct InventoryTrack {
    std::optional<int> index;
    QString type;   // "video", "audio", "subtitle", ...; empty when not recorded
    QString codec;  // as the probe names it ("hevc", "eac3"); empty when not recorded
    std::optional<QString> language;
    std::optional<int> channels;
    std::optional<int> width;
    std::optional<int> height;

    friend bool operator==(const InventoryTrack&, const InventoryTrack&) = default;
};

// The track inventory document stored in `tracks_json`: a JSON object tagged
// with the schema "vlx-track-inventory" and a version, listing the tracks.
struct TrackInventory {
    int version = 1;
    std::vector<InventoryTrack> tracks;
};

// The inventory of a stored document. Another schema, a version of 2 or more,
// a version that is not a whole number, a missing track list or text that is
// not JSON give none; list entries that are not objects are skipped. Never
// fails.
std::optional<TrackInventory> readTrackInventory(const std::optional<QString>& tracksJson);

// One line of the details page for a track: its kind, codec, language and
// size or channels, joined by " · " ("Audio · EAC3 · eng · 6 ch").
QString inventoryTrackLine(const InventoryTrack& track);

}  // namespace vlx
