#pragma once

#include "app/catalog/scan/track_inventory.h"

#include <nlohmann/json_fwd.hpp>

#include <QByteArray>
#include <QMap>
#include <QString>

#include <optional>

namespace vlx {

class ProcessRunner;

// One stream or the container as a flat table: every text, number or boolean
// value of ffprobe's object in its text form (1920 → "1920", true → "true");
// nested objects such as "tags" and "disposition" are left out.
using StreamTable = QMap<QString, QString>;

// The facts the rest of the system reads about one file.
struct StreamFacts {
    StreamTable video;   // the first real video stream; empty when there is none
    StreamTable audio;   // the first audio stream
    StreamTable format;  // the container
};

// What the transcode queue and track surgery need to know about a file's streams.
struct StreamSummary {
    int videoStreamCount = 0;  // video streams that are real pictures, not cover art
    TrackInventory inventory;
    std::optional<double> durationSeconds;  // the container's duration; none when negative or endless
};

// The flat table of one object of ffprobe's JSON (a stream or the format).
StreamTable streamTableOf(const nlohmann::ordered_json& object);

// Picks the first video stream, the first audio stream and the container from
// ffprobe's JSON. Cover art (an attached picture) is never taken for the video:
// its size and codec would describe a still image, not the film.
StreamFacts pickStreamFacts(const nlohmann::ordered_json& probe);
// The stream `pickStreamFacts` takes for the video, for what its flat table
// leaves out (the side data of HDR formats); none without a video stream.
const nlohmann::ordered_json* firstVideoStream(const nlohmann::ordered_json& probe);

// Frames per second from a video table: "avg_frame_rate", else "r_frame_rate",
// each a fraction ("24000/1001") or a plain number; none when neither gives a
// positive rate (ffprobe writes "0/0" when it does not know).
std::optional<double> readFrameRate(const StreamTable& video);

// The frame rate from the presentation times ffprobe prints, one frame a line
// ("-show_entries frame=pts_time -of csv=p=0"): none with fewer than 8 frames
// or a rate outside 1 to 480.
std::optional<double> frameRateFromFrameTimes(const QByteArray& output);

// Measures the frame rate from the first 3 s of the first video stream, for
// files whose stream facts give none. Blocks its (worker) thread; every
// failure gives none and is logged.
std::optional<double> measureFrameRate(const ProcessRunner& runner, const QString& ffprobe, const QString& path);

// The streams of ffprobe's JSON for the transcode queue. Throws as
// parseTrackList does on a stream whose "index" or "channels" is not a number.
StreamSummary summarizeStreams(const nlohmann::ordered_json& probe);

// The total duration in seconds from one line of FFmpeg's log
// ("  Duration: 01:02:03.50, start: 0.000000"); none without it.
std::optional<double> readFfmpegDuration(const QString& line);

}  // namespace vlx
