#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace vlx {

// What a picture is, read from its header without decoding it.
struct PictureFacts {
    // What the bytes are, whatever the name says: "jpeg", "png", "gif", "bmp",
    // "webp", "heif", "tiff" or "unknown".
    QString format = QStringLiteral("unknown");
    std::optional<int> width;
    std::optional<int> height;
    std::optional<int> jpegQuality;  // JPEG only: the quality its first quantization table matches
    std::optional<bool> hasAlpha;    // none where the format does not tell

    bool operator==(const PictureFacts&) const = default;
};

// Reads the facts from the first bytes of the file and a few small reads
// further in; never reads the picture data. "unknown" for a file that cannot
// be read or is not recognised. Blocking: call it off the UI thread.
PictureFacts readPictureFacts(const QString& path);

// The quality 1 to 100 whose scaled standard luminance table comes nearest
// to the first table of a DQT segment's payload; none when none is near.
std::optional<int> jpegQualityEstimate(const QByteArray& payload);

}  // namespace vlx
