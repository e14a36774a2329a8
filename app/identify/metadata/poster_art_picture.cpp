/*
 * Tells a picture's format by comparing its first bytes with known signatures; data too short for
 * a signature does not match it.
 */
#include "app/identify/metadata/poster_art_picture.h"

namespace vlx {

std::optional<QString> pictureFormatOf(const QByteArray& bytes) {
    const auto startsWith = [&](const char* signature, qsizetype length, qsizetype at = 0) {
        return bytes.size() >= at + length && bytes.mid(at, length) == QByteArray(signature, length);
    };
    if (startsWith("\xFF\xD8\xFF", 3)) return QStringLiteral("jpeg");
    if (startsWith("\x89PNG\r\n\x1A\n", 8)) return QStringLiteral("png");
    if (startsWith("GIF87a", 6) || startsWith("GIF89a", 6)) return QStringLiteral("gif");
    // RIFF also holds other kinds of data, such as WAV sound, so the name at byte 8 decides.
    if (startsWith("RIFF", 4) && startsWith("WEBP", 4, 8)) return QStringLiteral("webp");
    // Two letters alone could begin plain text, so a minimum length is asked for as well.
    if (startsWith("BM", 2) && bytes.size() >= 26) return QStringLiteral("bmp");
    if (startsWith("ftypavif", 8, 4) || startsWith("ftypavis", 8, 4)) return QStringLiteral("avif");
    return std::nullopt;
}

}  // namespace vlx
