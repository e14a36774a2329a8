/*
 * Chooses fixed English texts for an HDR kind: one paragraph for the file and a table of typical
 * devices. Both are picked by a switch over the kind, and Dolby Vision is split further by
 * profile, because a file without an HDR10 layer behaves differently on other devices. The bit
 * rate plays a part in the HDR10 paragraph alone. Nothing is probed or looked up here, so
 * paragraph and table agree only as long as their wording is edited together.
 */
#include "app/media/transcode/hdr/hdr_explanation.h"

namespace vlx {

namespace {

// In kbit/s, and compared with a strict "greater than": 20000 gives no warning, 20001 does.
constexpr qint64 kRealTimeStrainKbps = 20000;

// The notes contain dashes outside ASCII, so the bytes must be decoded as UTF-8; reading them as
// Latin-1 would garble them.
DeviceCompatibilityRow deviceRow(const char* device, bool supported, const char* note) {
    return {QString::fromUtf8(device), supported, QString::fromUtf8(note)};
}

// Profile 5 marks Roku and Chromecast as unsupported, while profile 8 marks both as supported
// through the HDR10 layer. The browser and both servers are false for every profile; for Plex just
// the note changes.
std::vector<DeviceCompatibilityRow> dolbyVisionRows(std::optional<int> profile) {
    // An unset profile compares unequal to 5, so it does not count as single-layer.
    const bool singleLayer = profile == 5;
    const bool fallback = hasHdr10Fallback(profile);
    return {
        deviceRow("Apple TV 4K", true, "Full DV support"),
        deviceRow("NVIDIA Shield Pro", true, "DV via MEL/FEL"),
        deviceRow("LG OLED (WebOS)", true, "Native DV decoding"),
        deviceRow("Roku Ultra", !singleLayer, singleLayer ? "No fallback — will look washed out" : "HDR10 fallback"),
        deviceRow("Chromecast with Google TV", fallback,
                  fallback ? "HDR10 fallback layer" : "No DV support — SDR only"),
        deviceRow("Web Browser", false, "No HDR support — server will transcode to SDR"),
        deviceRow("Plex Server", false,
                  fallback ? "Direct plays HDR10 fallback for non-DV clients" : "Must transcode — CPU intensive"),
        deviceRow("Jellyfin Server", false, "Hardware tone-mapping if GPU available"),
    };
}

}  // namespace

// Comparing an empty optional with a number gives false, so an unknown profile counts as having no
// fallback. Profiles 7 and 8 give true, 5 gives false.
bool hasHdr10Fallback(std::optional<int> dolbyVisionProfile) {
    return dolbyVisionProfile == 7 || dolbyVisionProfile == 8;
}

// The profile is read for Dolby Vision only and the report for HDR10 only; for the other kinds
// both are ignored.
QString hdrExplanation(HdrFormat kind, std::optional<int> dolbyVisionProfile, const MediaQualityReport& report) {
    switch (kind) {
        case HdrFormat::none:
            return QStringLiteral(
                "This file is SDR (Standard Dynamic Range). It will play correctly on all devices without any "
                "special handling.");
        // The braces are required: without them the later case labels would jump past the
        // initialisation of `text`, which does not compile.
        case HdrFormat::hdr10: {
            QString text = QStringLiteral(
                "This file uses HDR10 (static metadata). It will look great on any HDR10-capable display. On SDR "
                "screens, it will appear washed out with muted colors — this is expected behavior, not a file "
                "problem. Your media server can tone-map it to SDR automatically for non-HDR clients.");
            // An unknown bit rate adds nothing. A known one of 25000 appends the sentence with
            // "25000 kbps" to the standard text.
            if (report.bitrateKbps && *report.bitrateKbps > kRealTimeStrainKbps) {
                text += QStringLiteral(" High bitrate (%1 kbps) — server may struggle to transcode in real-time.")
                            .arg(*report.bitrateKbps);
            }
            return text;
        }
        case HdrFormat::hdr10Plus:
            return QStringLiteral(
                "This file uses HDR10+ (dynamic metadata). Samsung TVs and some Fire TV devices will show "
                "scene-by-scene HDR optimization. Other HDR10 devices fall back to static HDR10 (still looks good, "
                "just less optimized). SDR devices need tone mapping.");
        case HdrFormat::dolbyVision:
            // Handled before the general paragraph, because that one promises an HDR10 fallback
            // layer, which profile 5 lacks.
            if (dolbyVisionProfile == 5) {
                return QStringLiteral(
                    "This file is Dolby Vision Profile 5 (single-layer, no HDR10 fallback). It will only display "
                    "correctly on DV-capable devices (Apple TV 4K, LG OLED, Shield Pro). On all other devices, it "
                    "will appear washed out and desaturated. This is normal — the file is not broken. Consider "
                    "creating an SDR tone-mapped version for non-DV playback.");
            }
            // The profile number goes into the sentence as it is, so 8 reads "Profile 8"; an unset
            // profile prints as "?".
            return QStringLiteral(
                       "This file is Dolby Vision Profile %1 with an HDR10 fallback layer. DV-capable devices will "
                       "show the full dynamic range, while other HDR10 devices will use the fallback layer (slightly "
                       "less dynamic, but still good). SDR devices will need tone mapping from your media server. The "
                       "file is working correctly.")
                .arg(dolbyVisionProfile ? QString::number(*dolbyVisionProfile) : QStringLiteral("?"));
        case HdrFormat::hlg:
            return QStringLiteral(
                "This file uses HLG (Hybrid Log-Gamma). Great news — HLG is backward-compatible with SDR displays! "
                "It will look good on both HDR and SDR screens without tone mapping. This is the most compatible HDR "
                "format.");
    }
    // Reached only by a value without a case above. The switch has no default label, so a compiler
    // can warn when the enum gains a kind that is not handled here.
    return {};
}

// The rows appear in the order they are written here, with no sorting afterwards. The profile
// matters for Dolby Vision alone.
std::vector<DeviceCompatibilityRow> deviceCompatibilityRows(HdrFormat kind, std::optional<int> dolbyVisionProfile) {
    switch (kind) {
        case HdrFormat::none:
            return {deviceRow("All devices", true, "SDR content — universally compatible")};
        // `supported` tells whether the device itself shows the picture properly. The servers are
        // therefore false although they can tone-map, and their notes say so.
        case HdrFormat::hdr10:
            return {
                deviceRow("Apple TV 4K", true, "Full HDR10 support"),
                deviceRow("NVIDIA Shield", true, "Full HDR10 support"),
                deviceRow("Roku Ultra", true, "Full HDR10 support"),
                deviceRow("HDR TV (direct)", true, "Native HDR10 display"),
                deviceRow("SDR Display", false, "Will look washed out without tone mapping"),
                deviceRow("Web Browser", false, "No HDR — server must transcode"),
                deviceRow("Plex Server", false, "Can tone-map for SDR clients (hardware or software)"),
                deviceRow("Jellyfin Server", false, "OpenCL/VAAPI tone-mapping available"),
            };
        case HdrFormat::hdr10Plus:
            return {
                deviceRow("Samsung TV (2019+)", true, "Full HDR10+ dynamic metadata"),
                deviceRow("Amazon Fire TV Stick 4K", true, "HDR10+ supported"),
                deviceRow("Other HDR10 devices", true, "Falls back to static HDR10 (loses dynamic metadata)"),
                deviceRow("SDR Display", false, "Needs tone mapping — will look washed out raw"),
            };
        case HdrFormat::dolbyVision:
            return dolbyVisionRows(dolbyVisionProfile);
        // The one HDR table that marks the plain SDR display as supported, in line with the
        // paragraph that calls HLG backward-compatible.
        case HdrFormat::hlg:
            return {
                deviceRow("HLG-compatible TV", true, "Native HLG display"),
                deviceRow("SDR Display", true, "HLG has built-in SDR backward compatibility"),
                deviceRow("Plex/Jellyfin", true, "Direct play — HLG is SDR-backward-compatible"),
            };
    }
    // As in `hdrExplanation`, a kind without a case gives an empty result rather than an error.
    return {};
}

}  // namespace vlx
