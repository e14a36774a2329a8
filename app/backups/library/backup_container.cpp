#include "app/backups/library/backup_container.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <memory>
#include <optional>

namespace vlx {

namespace {

constexpr int kBackupKeyBytes = 32;

using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

CipherContext newContext() {
    return CipherContext(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
}

const unsigned char* bytesOf(const QByteArray& bytes) {
    return reinterpret_cast<const unsigned char*>(bytes.constData());
}
unsigned char* bytesOf(QByteArray& bytes) {
    return reinterpret_cast<unsigned char*>(bytes.data());
}

QByteArray saltOfCurrentLayout(const QByteArray& container) {
    return container.mid(1, kContainerSaltBytes);
}

// A container of the current layout (at least kSmallestContainer bytes) opened
// with its key.
Result<QByteArray, BackupDecryptFailure> openCurrentLayoutWith(const QByteArray& container, const QByteArray& key) {
    const QByteArray nonce = container.mid(1 + kContainerSaltBytes, kContainerNonceBytes);
    const qsizetype start = 1 + kContainerSaltBytes + kContainerNonceBytes;
    const qsizetype cipherLength = container.size() - start - kContainerTagBytes;
    QByteArray tag = container.right(kContainerTagBytes);

    const CipherContext context = newContext();
    QByteArray plain(cipherLength, Qt::Uninitialized);
    int written = 0;
    int last = 0;
    const bool opened =
        context && EVP_DecryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1 &&
        EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_IVLEN, kContainerNonceBytes, nullptr) == 1 &&
        EVP_DecryptInit_ex(context.get(), nullptr, nullptr, bytesOf(key), bytesOf(nonce)) == 1 &&
        (cipherLength == 0 || EVP_DecryptUpdate(context.get(), bytesOf(plain), &written,
                                                bytesOf(container) + start, static_cast<int>(cipherLength)) == 1) &&
        EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_TAG, kContainerTagBytes, tag.data()) == 1 &&
        EVP_DecryptFinal_ex(context.get(), bytesOf(plain) + written, &last) == 1;
    if (!opened) return tl::make_unexpected(BackupDecryptFailure::WrongKey);
    plain.truncate(written + last);
    return plain;
}

// A container of the older layout (at least kSmallestLegacyContainer bytes,
// whole blocks) opened with its key.
Result<QByteArray, BackupDecryptFailure> openLegacyLayoutWith(const QByteArray& container, const QByteArray& key) {
    const QByteArray iv = container.mid(kContainerSaltBytes, kLegacyIvBytes);
    const qsizetype start = kContainerSaltBytes + kLegacyIvBytes;
    const qsizetype cipherLength = container.size() - start;

    const CipherContext context = newContext();
    QByteArray plain(cipherLength + 16, Qt::Uninitialized);
    int written = 0;
    int last = 0;
    const bool opened =
        context && EVP_DecryptInit_ex(context.get(), EVP_aes_256_cbc(), nullptr, bytesOf(key), bytesOf(iv)) == 1 &&
        EVP_DecryptUpdate(context.get(), bytesOf(plain), &written, bytesOf(container) + start,
                          static_cast<int>(cipherLength)) == 1 &&
        EVP_DecryptFinal_ex(context.get(), bytesOf(plain) + written, &last) == 1;
    if (!opened) return tl::make_unexpected(BackupDecryptFailure::WrongKey);
    plain.truncate(written + last);
    return plain;
}

bool isCurrentLayout(const QByteArray& container) {
    return !container.isEmpty() && container[0] == kContainerFormatByte;
}

// Too short to be a container of the layout its first byte names, or not
// whole blocks of the older layout.
bool tooShortForItsLayout(const QByteArray& container) {
    if (container.isEmpty()) return true;
    if (isCurrentLayout(container)) return container.size() < kSmallestContainer;
    return container.size() < kSmallestLegacyContainer || container.size() % 16 != 0;
}

QByteArray saltOf(const QByteArray& container) {
    return isCurrentLayout(container) ? saltOfCurrentLayout(container) : container.left(kContainerSaltBytes);
}

// A container of either layout opened with the key of its salt.
Result<QByteArray, BackupDecryptFailure> decryptBackupPayloadWith(const QByteArray& container,
                                                                  const QByteArray& key) {
    if (tooShortForItsLayout(container)) return tl::make_unexpected(BackupDecryptFailure::Damaged);
    if (isCurrentLayout(container)) return openCurrentLayoutWith(container, key);
    return openLegacyLayoutWith(container, key);
}

}  // namespace

QByteArray deriveBackupKey(const QString& recoveryKey, const QByteArray& salt) {
    QByteArray password = recoveryKey.toUtf8();
    QByteArray key(kBackupKeyBytes, Qt::Uninitialized);
    const int done = PKCS5_PBKDF2_HMAC(password.constData(), static_cast<int>(password.size()), bytesOf(salt),
                                       static_cast<int>(salt.size()), kBackupKeyRounds, EVP_sha256(), kBackupKeyBytes,
                                       bytesOf(key));
    OPENSSL_cleanse(password.data(), static_cast<size_t>(password.size()));
    if (done != 1) return {};
    return key;
}

namespace {

QString notEncrypted() {
    return QStringLiteral("The backup could not be encrypted.");
}

Result<QByteArray> sealCurrentLayout(const QByteArray& gzip, const QByteArray& key, const QByteArray& salt,
                                     const QByteArray& nonce) {
    if (salt.size() != kContainerSaltBytes || nonce.size() != kContainerNonceBytes || key.isEmpty()) {
        return tl::make_unexpected(notEncrypted());
    }
    const qsizetype head = 1 + kContainerSaltBytes + kContainerNonceBytes;
    QByteArray container(head + gzip.size() + kContainerTagBytes, Qt::Uninitialized);
    container[0] = kContainerFormatByte;
    std::copy(salt.cbegin(), salt.cend(), container.begin() + 1);
    std::copy(nonce.cbegin(), nonce.cend(), container.begin() + 1 + kContainerSaltBytes);

    const CipherContext context = newContext();
    int written = 0;
    int last = 0;
    unsigned char* out = bytesOf(container) + head;
    const bool sealed =
        context && EVP_EncryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1 &&
        EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_IVLEN, kContainerNonceBytes, nullptr) == 1 &&
        EVP_EncryptInit_ex(context.get(), nullptr, nullptr, bytesOf(key), bytesOf(nonce)) == 1 &&
        (gzip.isEmpty() ||
         EVP_EncryptUpdate(context.get(), out, &written, bytesOf(gzip), static_cast<int>(gzip.size())) == 1) &&
        EVP_EncryptFinal_ex(context.get(), out + written, &last) == 1 &&
        EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_GET_TAG, kContainerTagBytes, out + written + last) == 1;
    if (!sealed || written + last != gzip.size()) return tl::make_unexpected(notEncrypted());
    return container;
}

std::optional<QByteArray> randomBytes(int count) {
    QByteArray bytes(count, Qt::Uninitialized);
    if (RAND_bytes(bytesOf(bytes), count) != 1) return std::nullopt;
    return bytes;
}

}  // namespace

Result<QByteArray> encryptBackupPayloadWith(const QByteArray& gzip, const QString& recoveryKey,
                                                           const QByteArray& salt, const QByteArray& nonce) {
    const WipedKey key{deriveBackupKey(recoveryKey, salt)};
    return sealCurrentLayout(gzip, key.bytes, salt, nonce);
}

WipedKey::~WipedKey() {
    if (!bytes.isEmpty()) OPENSSL_cleanse(bytes.data(), static_cast<size_t>(bytes.size()));
}

Result<BackupSealingKeys> deriveBackupSealingKeys(const QString& recoveryKey) {
    auto salt = randomBytes(kContainerSaltBytes);
    if (!salt) return tl::make_unexpected(notEncrypted());
    BackupSealingKeys keys;
    keys.salt = std::move(*salt);
    keys.sealKey = WipedKey{deriveBackupKey(recoveryKey, keys.salt)};
    keys.checkKey = WipedKey{deriveBackupKey(recoveryKey, keys.salt)};
    if (keys.sealKey.bytes.isEmpty() || keys.checkKey.bytes.isEmpty()) return tl::make_unexpected(notEncrypted());
    return keys;
}

Result<QByteArray> encryptAndVerifyBackupPayload(const QByteArray& gzip, const BackupSealingKeys& keys) {
    const auto nonce = randomBytes(kContainerNonceBytes);
    if (!nonce) return tl::make_unexpected(notEncrypted());
    auto container = sealCurrentLayout(gzip, keys.sealKey.bytes, keys.salt, *nonce);
    if (!container) return container;
    const bool readsBack = saltOfCurrentLayout(*container) == keys.salt && [&] {
        const auto readBack = decryptBackupPayloadWith(*container, keys.checkKey.bytes);
        return readBack && *readBack == gzip;
    }();
    if (!readsBack) {
        return tl::make_unexpected(QStringLiteral("The encrypted backup did not read back correctly, so it was not saved."));
    }
    return container;
}

Result<QByteArray, BackupDecryptFailure> decryptBackupPayload(const QByteArray& container,
                                                                    const QString& recoveryKey) {
    if (tooShortForItsLayout(container)) return tl::make_unexpected(BackupDecryptFailure::Damaged);
    const WipedKey key{deriveBackupKey(recoveryKey, saltOf(container))};
    return decryptBackupPayloadWith(container, key.bytes);
}

}  // namespace vlx
