#pragma once

#include <QHash>
#include <QString>

#include <optional>

namespace vlx {

// What a video's own tags say about the camera that recorded it. Phones and
// cameras spell the keys differently (QuickTime writes
// "com.apple.quicktime.make", Matroska "MAKE", MP4 "location-eng"), so each
// field tries its keys in order; none when no key holds a value.
struct CaptureTags {
    std::optional<QString> make;
    std::optional<QString> model;
    std::optional<QString> location;
};

// From tags keyed in lower case. A value is cleaned as text bound for a name
// or a prompt is (pickTagValue): make and model at most 80 characters, the
// location 96.
CaptureTags captureTagsOf(const QHash<QString, QString>& tags);

}  // namespace vlx
