#pragma once

#include "app/catalog/scan/media_probe.h"

#include <QString>

#include <optional>
#include <vector>

namespace vlx {

// One playback device and whether it shows a file of some HDR kind well.
struct DeviceCompatibilityRow {
    QString device;
    bool supported = false;
    QString note;

    friend bool operator==(const DeviceCompatibilityRow&, const DeviceCompatibilityRow&) = default;
};

// Whether a Dolby Vision profile carries an HDR10 layer other displays can use.
bool hasHdr10Fallback(std::optional<int> dolbyVisionProfile);

// What the HDR kind means for playback, in plain words. The report supplies
// the overall bit rate: an HDR10 file above 20000 kbit/s gets a warning that a
// media server may not keep up when it tone-maps in real time.
QString hdrExplanation(HdrFormat kind, std::optional<int> dolbyVisionProfile, const MediaQualityReport& report);

// Typical playback devices for the kind, in a fixed order.
std::vector<DeviceCompatibilityRow> deviceCompatibilityRows(HdrFormat kind, std::optional<int> dolbyVisionProfile);

}  // namespace vlx
