#pragma once

#include "app/catalog/scan/stream_facts.h"

#include <QByteArray>

#include <functional>
#include <optional>

namespace vlx {

// A decoded picture as 8-bit red, green and blue, three bytes a pixel, rows
// one after another without padding.
struct DecodedFrame {
    int width = 0;
    int height = 0;
    QByteArray rgb;
};

// Turns an encoded picture (a player's screenshot, in whatever format the
// player writes) into pixels; none when the bytes are no picture it knows.
// Decoding needs Qt's image readers, so the screens' side supplies it.
using FrameDecoder = std::function<std::optional<DecodedFrame>(const QByteArray& encoded)>;

// The statistics of every pixel of a frame: "resolution" ("1920×1080"),
// "avg_rgb" ("R12 G34 B56", averages rounded half away from zero) and "range"
// ("R 0–255  G 3–240  B 1–250"). Throws std::invalid_argument when the pixel
// bytes do not match the size.
StreamTable framePixelStats(const DecodedFrame& frame);

// The one-line summary of those statistics.
QString framePixelSummary(const StreamTable& stats);

}  // namespace vlx
