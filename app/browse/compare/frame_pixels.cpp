/*
 * Computes size, average colour and value range over a frame's pixels in a single pass and joins
 * them into a summary line. framePixelSummary reads the same three keys that framePixelStats
 * writes, so a key must be renamed in both.
 */
#include "app/browse/compare/frame_pixels.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <stdexcept>

namespace vlx {

StreamTable framePixelStats(const DecodedFrame& frame) {
    // Widened before multiplying, so large dimensions do not overflow int.
    const qint64 pixels = static_cast<qint64>(frame.width) * frame.height;
    if (frame.width < 1 || frame.height < 1 || frame.rgb.size() != pixels * 3)
        throw std::invalid_argument("the frame's pixels do not match its size");
    // Starting at the opposite extremes lets the first pixel replace both. The size check above
    // ensures there is one, which also keeps the average from dividing by zero.
    std::array<int, 3> lowest{255, 255, 255};
    std::array<int, 3> highest{0, 0, 0};
    std::array<qint64, 3> sums{0, 0, 0};
    // Plain char may be signed, and a byte of 200 would then read as -56.
    const auto* bytes = reinterpret_cast<const unsigned char*>(frame.rgb.constData());
    for (qint64 pixel = 0; pixel < pixels; ++pixel) {
        for (int channel = 0; channel < 3; ++channel) {
            const int value = bytes[pixel * 3 + channel];
            lowest[channel] = std::min(lowest[channel], value);
            highest[channel] = std::max(highest[channel], value);
            sums[channel] += value;
        }
    }
    const auto average = [&](int channel) -> QString {
        // Sums of 5 over 2 pixels give 2.5, shown as 3.
        return QString::number(std::lround(static_cast<double>(sums[channel]) / static_cast<double>(pixels)));
    };
    const auto range = [&](int channel) -> QString {
        return QString::number(lowest[channel]) + QStringLiteral("–") + QString::number(highest[channel]);
    };
    StreamTable stats;
    stats.insert(QStringLiteral("resolution"),
                 QString::number(frame.width) + QStringLiteral("×") + QString::number(frame.height));
    stats.insert(QStringLiteral("avg_rgb"), QStringLiteral("R") + average(0) + QStringLiteral(" G") + average(1) +
                                                QStringLiteral(" B") + average(2));
    stats.insert(QStringLiteral("range"), QStringLiteral("R ") + range(0) + QStringLiteral("  G ") + range(1) +
                                              QStringLiteral("  B ") + range(2));
    return stats;
}

QString framePixelSummary(const StreamTable& stats) {
    return stats.value(QStringLiteral("resolution")) + QStringLiteral("  Avg ") +
           stats.value(QStringLiteral("avg_rgb")) + QStringLiteral("  Range ") + stats.value(QStringLiteral("range"));
}

}  // namespace vlx
