/*
 * Draws 16 bytes from OpenSSL, fixes the version and variant bits and prints them as grouped hex.
 */
#include "app/safety/support/random_uuid.h"

#include <QByteArray>

#include <openssl/rand.h>

#include <array>

namespace vlx::support {

QString randomUuidV4() {
    std::array<unsigned char, 16> bytes{};
    if (RAND_bytes(bytes.data(), static_cast<int>(bytes.size())) != 1) return {};
    // The high half becomes 4, so 0xAB turns into 0x4B; byte 8 starts with bits 10, so 0xFF turns
    // into 0xBF.
    bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0F) | 0x40);
    bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3F) | 0x80);
    const QString hex = QString::fromLatin1(
        QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size())).toHex());
    return hex.mid(0, 8) + u'-' + hex.mid(8, 4) + u'-' + hex.mid(12, 4) + u'-' + hex.mid(16, 4) + u'-' + hex.mid(20);
}

}  // namespace vlx::support
