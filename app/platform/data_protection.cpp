#include "app/platform/data_protection.h"

#include "app/platform/file_ops/file_system_calls.h"
#include "app/platform/file_ops/rename_no_replace.h"
#include "app/platform/keyring.h"
#include "app/platform/owner_only.h"
#include "app/platform/system_error_text.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <climits>
#include <cstring>
#include <mutex>

#include <fcntl.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <unistd.h>

namespace vlx::platform {

namespace {

constexpr char kMagic[] = {'V', 'X', 'D', 'P'};
constexpr char kVersion = 1;
constexpr int kHeaderSize = sizeof(kMagic) + 1;
constexpr int kNonceSize = 12;
constexpr int kTagSize = 16;

const QByteArray kMarkerKeyring = QByteArrayLiteral("keyring");
const QByteArray kMarkerKeyFile = QByteArrayLiteral("keyfile");

using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

const unsigned char* bytes(const QByteArray& data) {
    return reinterpret_cast<const unsigned char*>(data.constData());
}
unsigned char* bytes(QByteArray& data) {
    return reinterpret_cast<unsigned char*>(data.data());
}

tl::unexpected<ProtectionError> fail(ProtectionFailure failure, QString message) {
    return tl::make_unexpected(ProtectionError{failure, std::move(message)});
}

// Writes a small file through "<path>.tmp" with mode 0600, flushes it, puts it
// in place and flushes the folder, so the key and its marker survive a power
// cut together. With `keepExisting`, an existing file is left alone and
// reported as EEXIST.
Result<void> writeSmallFile(const QString& path, const QByteArray& data, bool keepExisting) {
    if (!makePrivateFolder(QFileInfo(path).absolutePath())) {
        return tl::make_unexpected(QStringLiteral("Could not create the folder of %1").arg(path));
    }
    const QByteArray target = QFile::encodeName(path);
    const QByteArray temp = QFile::encodeName(path + QStringLiteral(".tmp"));
    const int fd = ::open(temp.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return tl::make_unexpected(QStringLiteral("Could not create %1: %2").arg(path, lastSystemErrorText()));
    const bool written = ::write(fd, data.constData(), static_cast<size_t>(data.size())) == data.size();
    const bool flushed = written && ::fsync(fd) == 0;
    FileSystemCalls& calls = fileSystemCalls();
    if (::close(fd) != 0 || !flushed) {
        const int writeError = errno;
        calls.unlink(temp);
        return tl::make_unexpected(QStringLiteral("Could not write %1: %2").arg(path, systemErrorText(writeError)));
    }
    const int placeError = keepExisting ? calls.link(temp, target) : calls.replacingRename(temp, target);
    // A link leaves the temporary name behind, and a refused rename keeps it.
    if (keepExisting || placeError != 0) calls.unlink(temp);
    if (placeError != 0) {
        return tl::make_unexpected(QStringLiteral("Could not place %1: %2").arg(path, systemErrorText(placeError)));
    }
    syncFolderOf(path);
    return {};
}

Result<QByteArray, ProtectionError> randomKey() {
    QByteArray key(kMasterKeySize, Qt::Uninitialized);
    if (RAND_bytes(bytes(key), kMasterKeySize) != 1) {
        return fail(ProtectionFailure::Encryption, QStringLiteral("The random source failed"));
    }
    return key;
}

}  // namespace

Result<QByteArray, ProtectionError> protectData(const QByteArray& plain, const QByteArray& masterKey) {
    if (masterKey.size() != kMasterKeySize) {
        return fail(ProtectionFailure::KeyUnavailable, QStringLiteral("The master key has the wrong length"));
    }
    if (plain.size() > INT_MAX - kHeaderSize - kNonceSize - kTagSize) {
        return fail(ProtectionFailure::Encryption, QStringLiteral("The data is too large to protect"));
    }
    const int plainSize = static_cast<int>(plain.size());
    QByteArray out(kHeaderSize + kNonceSize + plainSize + kTagSize, Qt::Uninitialized);
    std::memcpy(out.data(), kMagic, sizeof(kMagic));
    out[sizeof(kMagic)] = kVersion;
    unsigned char* nonce = bytes(out) + kHeaderSize;
    unsigned char* cipherText = nonce + kNonceSize;
    unsigned char* tag = cipherText + plainSize;
    if (RAND_bytes(nonce, kNonceSize) != 1) {
        return fail(ProtectionFailure::Encryption, QStringLiteral("The random source failed"));
    }
    CipherContext ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    int len = 0;
    int finalLen = 0;
    const bool ok = ctx && EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1 &&
                    EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, kNonceSize, nullptr) == 1 &&
                    EVP_EncryptInit_ex(ctx.get(), nullptr, nullptr, bytes(masterKey), nonce) == 1 &&
                    EVP_EncryptUpdate(ctx.get(), nullptr, &len, bytes(out), kHeaderSize) == 1 &&
                    EVP_EncryptUpdate(ctx.get(), cipherText, &len, bytes(plain), plainSize) == 1 &&
                    EVP_EncryptFinal_ex(ctx.get(), cipherText + len, &finalLen) == 1 &&
                    EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, kTagSize, tag) == 1;
    if (!ok) return fail(ProtectionFailure::Encryption, QStringLiteral("The cipher failed to protect the data"));
    return out;
}

Result<QByteArray, ProtectionError> unprotectData(const QByteArray& sealed, const QByteArray& masterKey) {
    if (masterKey.size() != kMasterKeySize) {
        return fail(ProtectionFailure::KeyUnavailable, QStringLiteral("The master key has the wrong length"));
    }
    if (sealed.size() < kHeaderSize + kNonceSize + kTagSize || sealed.size() > INT_MAX) {
        return fail(ProtectionFailure::Decryption, QStringLiteral("The data is not protected data of this program"));
    }
    if (std::memcmp(sealed.constData(), kMagic, sizeof(kMagic)) != 0) {
        return fail(ProtectionFailure::Decryption, QStringLiteral("The data is not protected data of this program"));
    }
    if (sealed[sizeof(kMagic)] != kVersion) {
        return fail(ProtectionFailure::Decryption,
                    QStringLiteral("The data was protected in an unknown format version"));
    }
    const int cipherSize = static_cast<int>(sealed.size()) - kHeaderSize - kNonceSize - kTagSize;
    const unsigned char* nonce = bytes(sealed) + kHeaderSize;
    const unsigned char* cipherText = nonce + kNonceSize;
    QByteArray tag = sealed.right(kTagSize);
    QByteArray plain(cipherSize, Qt::Uninitialized);
    CipherContext ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    int len = 0;
    int finalLen = 0;
    const bool ok = ctx && EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1 &&
                    EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, kNonceSize, nullptr) == 1 &&
                    EVP_DecryptInit_ex(ctx.get(), nullptr, nullptr, bytes(masterKey), nonce) == 1 &&
                    EVP_DecryptUpdate(ctx.get(), nullptr, &len, bytes(sealed), kHeaderSize) == 1 &&
                    EVP_DecryptUpdate(ctx.get(), bytes(plain), &len, cipherText, cipherSize) == 1 &&
                    EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, kTagSize, bytes(tag)) == 1 &&
                    EVP_DecryptFinal_ex(ctx.get(), bytes(plain) + len, &finalLen) == 1;
    if (!ok) {
        OPENSSL_cleanse(plain.data(), static_cast<size_t>(plain.size()));
        return fail(ProtectionFailure::Decryption,
                    QStringLiteral("The data does not open with this master key or was altered"));
    }
    return plain;
}

struct UserDataProtection::Impl {
    enum class Source { Unknown, Keyring, KeyFile };

    Keyring& keyring;
    QString keyFilePath;
    QString markerPath;
    std::mutex mutex;
    QByteArray cachedKey;

    Impl(Keyring& ring, QString keyFile, QString marker)
        : keyring(ring), keyFilePath(std::move(keyFile)), markerPath(std::move(marker)) {}

    Result<Source, ProtectionError> readMarker() const {
        QFile file(markerPath);
        if (!file.exists()) return Source::Unknown;
        if (!file.open(QIODevice::ReadOnly)) {
            return fail(ProtectionFailure::FileSystem,
                        QStringLiteral("Could not read %1: %2").arg(markerPath, file.errorString()));
        }
        const QByteArray text = file.readAll().trimmed();
        if (text == kMarkerKeyring) return Source::Keyring;
        if (text == kMarkerKeyFile) return Source::KeyFile;
        return fail(ProtectionFailure::FileSystem,
                    QStringLiteral("The master-key marker %1 names no known key source").arg(markerPath));
    }

    Result<void, ProtectionError> writeMarker(Source source) const {
        const QByteArray text = (source == Source::Keyring ? kMarkerKeyring : kMarkerKeyFile) + '\n';
        if (auto written = writeSmallFile(markerPath, text, false); !written) {
            return fail(ProtectionFailure::FileSystem, written.error());
        }
        return {};
    }

    void logKeyFileUse() const {
        qWarning().noquote() << QStringLiteral(
                                    "DataProtection: the master key of the secure store is kept in the key file %1 "
                                    "because no keyring service was available when it was made; the file is "
                                    "readable only by your user but is effectively clear storage on disk")
                                    .arg(keyFilePath);
    }

    Result<QByteArray, ProtectionError> readKeyFile(bool mayCreate) const {
        QFile file(keyFilePath);
        if (!file.exists()) {
            if (!mayCreate) {
                return fail(ProtectionFailure::KeyUnavailable,
                            QStringLiteral("The master key file %1 is missing").arg(keyFilePath));
            }
            return createKeyFile();
        }
        if (!file.open(QIODevice::ReadOnly)) {
            return fail(ProtectionFailure::FileSystem,
                        QStringLiteral("Could not read %1: %2").arg(keyFilePath, file.errorString()));
        }
        QByteArray key = file.readAll();
        if (key.size() != kMasterKeySize) {
            return fail(ProtectionFailure::KeyUnavailable,
                        QStringLiteral("The master key file %1 is damaged").arg(keyFilePath));
        }
        logKeyFileUse();
        return key;
    }

    Result<QByteArray, ProtectionError> createKeyFile() const {
        auto key = randomKey();
        if (!key) return key;
        auto written = writeSmallFile(keyFilePath, *key, true);
        OPENSSL_cleanse(key->data(), static_cast<size_t>(key->size()));
        // Another process may have made the file in the meantime; its key wins.
        if (!written && !QFileInfo::exists(keyFilePath)) return fail(ProtectionFailure::FileSystem, written.error());
        if (auto marked = writeMarker(Source::KeyFile); !marked) return tl::make_unexpected(marked.error());
        return readKeyFile(false);
    }

    Result<QByteArray, ProtectionError> keyFromKeyring(bool mayCreate, bool firstUse) const {
        const QString entry = keyringEntryName();
        const KeyringResult read = keyring.readKey(entry);
        switch (read.status) {
            case KeyringStatus::Ok:
                if (read.data.size() != kMasterKeySize) {
                    return fail(ProtectionFailure::KeyUnavailable,
                                QStringLiteral("The master key in the keyring is damaged"));
                }
                if (firstUse) {
                    if (auto marked = writeMarker(Source::Keyring); !marked) return tl::make_unexpected(marked.error());
                }
                return read.data;
            case KeyringStatus::NotFound:
                if (!mayCreate) {
                    return fail(ProtectionFailure::KeyUnavailable,
                                firstUse ? QStringLiteral("No master key exists yet")
                                         : QStringLiteral("The master key is missing from the keyring; unlock or "
                                                          "restore the keyring, then try again"));
                }
                return createKeyringKey();
            case KeyringStatus::Unavailable:
                if (!firstUse) break;
                if (!mayCreate)
                    return fail(ProtectionFailure::KeyUnavailable, QStringLiteral("No master key exists yet"));
                return createKeyFile();
            case KeyringStatus::Locked:
            case KeyringStatus::TimedOut:
                break;
        }
        return fail(ProtectionFailure::KeyUnavailable,
                    QStringLiteral("The keyring that holds the master key cannot be used now (%1); try again in a "
                                   "moment")
                        .arg(keyringStatusText(read.status)));
    }

    Result<QByteArray, ProtectionError> createKeyringKey() const {
        auto key = randomKey();
        if (!key) return key;
        const KeyringResult written = keyring.writeKey(keyringEntryName(), *key);
        if (written.status != KeyringStatus::Ok) {
            return fail(ProtectionFailure::KeyUnavailable,
                        QStringLiteral("Could not store a new master key in the keyring (%1)")
                            .arg(keyringStatusText(written.status)));
        }
        if (auto marked = writeMarker(Source::Keyring); !marked) return tl::make_unexpected(marked.error());
        qInfo().noquote() << "DataProtection: made a new master key in the keyring";
        return key;
    }

    Result<QByteArray, ProtectionError> loadKey(bool mayCreate) const {
        const auto source = readMarker();
        if (!source) return tl::make_unexpected(source.error());
        switch (*source) {
            case Source::Keyring:
                return keyFromKeyring(mayCreate, false);
            case Source::KeyFile:
                return readKeyFile(mayCreate);
            case Source::Unknown:
                break;
        }
        // No marker: a key file left by an earlier run still decides the source.
        if (QFileInfo::exists(keyFilePath)) {
            auto key = readKeyFile(false);
            if (!key) return key;
            if (auto marked = writeMarker(Source::KeyFile); !marked) return tl::make_unexpected(marked.error());
            return key;
        }
        return keyFromKeyring(mayCreate, true);
    }

    Result<QByteArray, ProtectionError> masterKey(bool mayCreate) {
        if (!cachedKey.isEmpty()) return cachedKey;
        auto key = loadKey(mayCreate);
        if (key) cachedKey = *key;
        return key;
    }

    void forgetKey() {
        if (cachedKey.isEmpty()) return;
        OPENSSL_cleanse(cachedKey.data(), static_cast<size_t>(cachedKey.size()));
        cachedKey.clear();
    }
};

UserDataProtection::UserDataProtection(Keyring& keyring, QString keyFilePath, QString markerPath)
    : impl_(std::make_unique<Impl>(keyring, std::move(keyFilePath), std::move(markerPath))) {}

UserDataProtection::~UserDataProtection() {
    impl_->forgetKey();
}

bool UserDataProtection::keyKeptInFile() const {
    std::lock_guard lock(impl_->mutex);
    const auto source = impl_->readMarker();
    if (!source) return false;
    return *source == Impl::Source::KeyFile ||
           (*source == Impl::Source::Unknown && QFileInfo::exists(impl_->keyFilePath));
}

Result<void, ProtectionError> UserDataProtection::destroyKey() {
    std::lock_guard lock(impl_->mutex);
    impl_->forgetKey();
    const auto source = impl_->readMarker();
    if (!source) return tl::make_unexpected(source.error());
    if (*source != Impl::Source::KeyFile) {
        const KeyringResult removed = impl_->keyring.deleteKey(keyringEntryName());
        const bool gone = removed.status == KeyringStatus::Ok || removed.status == KeyringStatus::NotFound ||
                          (removed.status == KeyringStatus::Unavailable && *source == Impl::Source::Unknown);
        if (!gone) {
            return fail(ProtectionFailure::KeyUnavailable,
                        QStringLiteral("The master key could not be removed from the keyring (%1)")
                            .arg(keyringStatusText(removed.status)));
        }
    }
    for (const QString& path : {impl_->keyFilePath, impl_->markerPath}) {
        if (::unlink(QFile::encodeName(path).constData()) != 0 && errno != ENOENT) {
            return fail(ProtectionFailure::FileSystem,
                        QStringLiteral("Could not delete %1: %2").arg(path, systemErrorText(errno)));
        }
    }
    qInfo().noquote() << "DataProtection: the master key was destroyed";
    return {};
}

QString UserDataProtection::keyringEntryName() {
    return QStringLiteral("vlx_master_key");
}

Result<QByteArray, ProtectionError> UserDataProtection::protect(const QByteArray& plain) {
    std::lock_guard lock(impl_->mutex);
    const auto key = impl_->masterKey(true);
    if (!key) return tl::make_unexpected(key.error());
    return protectData(plain, *key);
}

Result<QByteArray, ProtectionError> UserDataProtection::unprotect(const QByteArray& sealed) {
    std::lock_guard lock(impl_->mutex);
    const bool hadCachedKey = !impl_->cachedKey.isEmpty();
    const auto key = impl_->masterKey(false);
    if (!key) return tl::make_unexpected(key.error());
    auto plain = unprotectData(sealed, *key);
    if (plain || plain.error().failure != ProtectionFailure::Decryption || !hadCachedKey) return plain;
    // Another process may have replaced the key since it was cached; ask its source once more.
    impl_->forgetKey();
    const auto fresh = impl_->masterKey(false);
    if (!fresh) return tl::make_unexpected(fresh.error());
    if (*fresh == *key) return plain;
    return unprotectData(sealed, *fresh);
}

}  // namespace vlx::platform
