#include "app/safety/lock/pin_hash_records.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <array>

namespace vlx {

namespace {

constexpr int kIterations = 100000;
constexpr int kDigestBytes = 32;
const QString kV2Prefix = QStringLiteral("v2:");

QString lowerHex(const unsigned char* bytes, int size) {
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(bytes), size).toHex());
}

}  // namespace

std::optional<QByteArray> makeSalt() {
    QByteArray salt(kSaltBytes, Qt::Uninitialized);
    if (RAND_bytes(reinterpret_cast<unsigned char*>(salt.data()), kSaltBytes) != 1) return std::nullopt;
    return salt;
}

QString hashSecretV2(const QString& secret, const QByteArray& salt) {
    const QByteArray password = secret.toUtf8();
    std::array<unsigned char, kDigestBytes> key{};
    const int ok =
        PKCS5_PBKDF2_HMAC(password.constData(), static_cast<int>(password.size()),
                          reinterpret_cast<const unsigned char*>(salt.constData()), static_cast<int>(salt.size()),
                          kIterations, EVP_sha256(), kDigestBytes, key.data());
    // A record that can never match is safer than one that matches by accident.
    if (ok != 1) return {};
    return kV2Prefix + lowerHex(key.data(), kDigestBytes);
}

QString hashSecretV1(const QString& secret, const QByteArray& salt) {
    const QByteArray input = salt + secret.toUtf8();
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
    unsigned int size = 0;
    if (EVP_Digest(input.constData(), static_cast<size_t>(input.size()), digest.data(), &size, EVP_sha256(), nullptr) !=
        1) {
        return {};
    }
    return lowerHex(digest.data(), static_cast<int>(size));
}

bool constantTimeEquals(const QString& a, const QString& b) {
    if (a.size() != b.size()) return false;
    if (a.isEmpty()) return true;
    return CRYPTO_memcmp(a.utf16(), b.utf16(), static_cast<size_t>(a.size()) * sizeof(char16_t)) == 0;
}

RecordMatch matchHashRecord(const QString& record, const QString& secret, const QByteArray& salt) {
    if (record.startsWith(kV2Prefix)) {
        const QString computed = hashSecretV2(secret, salt);
        return !computed.isEmpty() && constantTimeEquals(computed, record) ? RecordMatch::Yes : RecordMatch::No;
    }
    const QString computed = hashSecretV1(secret, salt);
    return !computed.isEmpty() && constantTimeEquals(computed, record) ? RecordMatch::YesInOlderForm : RecordMatch::No;
}

}  // namespace vlx
