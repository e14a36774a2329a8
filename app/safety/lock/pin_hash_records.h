#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace vlx {

// The PIN and the password are kept only as hash records. The current form is
// "v2:" followed by the 64 lowercase hexadecimal digits of PBKDF2-HMAC-SHA-256
// (100,000 iterations, 32 bytes) over the UTF-8 secret and its 16-byte salt.
// Any record without that prefix is the older form: the 64 hexadecimal digits
// of SHA-256 over the salt followed by the secret, still read so that a secret
// saved by an earlier version keeps working until it is replaced.

inline constexpr int kSaltBytes = 16;

// 16 bytes from the system's secure random source; nothing when it fails.
std::optional<QByteArray> makeSalt();

QString hashSecretV2(const QString& secret, const QByteArray& salt);
QString hashSecretV1(const QString& secret, const QByteArray& salt);

// Compares in time that depends only on the length, never on where the texts
// differ; texts of different length are unequal at once.
bool constantTimeEquals(const QString& a, const QString& b);

enum class RecordMatch {
    No,
    Yes,
    // Right, but the record has the older form and should be replaced.
    YesInOlderForm,
};

RecordMatch matchHashRecord(const QString& record, const QString& secret, const QByteArray& salt);

}  // namespace vlx
