#include "app/backups/library/recovery_key.h"

#include <openssl/crypto.h>
#include <openssl/rand.h>

#include <QByteArray>

namespace vlx {

namespace {

constexpr int kRecoveryKeyBytes = 32;

Result<std::optional<RecoveryKey>> readStoredKey(DatabaseKeyStore& store) {
    const SecretRead read = store.read(QString::fromLatin1(kBackupRecoveryKeyEntry), kBackupKeyReadLimit);
    switch (read.state) {
    case SecretRead::State::Absent: return std::optional<RecoveryKey>();
    case SecretRead::State::Value:
        if (!isRecoveryKeyText(read.value)) {
            return tl::make_unexpected(QStringLiteral("The stored backup recovery key is damaged."));
        }
        return std::optional<RecoveryKey>(RecoveryKey(read.value));
    case SecretRead::State::Failed:
        return tl::make_unexpected(QStringLiteral("The backup recovery key could not be read: %1").arg(read.error));
    case SecretRead::State::TimedOut: break;
    }
    return tl::make_unexpected(QStringLiteral("The backup recovery key could not be read in time."));
}

}  // namespace

RecoveryKey::~RecoveryKey() {
    // Only a text no one else shares is ours to overwrite.
    if (!text_.isEmpty() && text_.isDetached()) {
        OPENSSL_cleanse(text_.data(), static_cast<size_t>(text_.size()) * sizeof(QChar));
    }
}

bool isRecoveryKeyText(const QString& text) {
    const QByteArray latin = text.toLatin1();
    if (text.size() != 44 || QString::fromLatin1(latin) != text) return false;
    const auto decoded = QByteArray::fromBase64Encoding(latin, QByteArray::AbortOnBase64DecodingErrors);
    return decoded && decoded.decoded.size() == kRecoveryKeyBytes;
}

Result<std::optional<RecoveryKey>> currentRecoveryKey(DatabaseKeyStore& store) {
    return readStoredKey(store);
}

Result<RecoveryKey> ensureRecoveryKey(DatabaseKeyStore& store) {
    auto stored = readStoredKey(store);
    if (!stored) return tl::make_unexpected(stored.error());
    if (*stored) return std::move(**stored);

    QByteArray bytes(kRecoveryKeyBytes, Qt::Uninitialized);
    if (RAND_bytes(reinterpret_cast<unsigned char*>(bytes.data()), kRecoveryKeyBytes) != 1) {
        return tl::make_unexpected(QStringLiteral("A backup recovery key could not be made."));
    }
    RecoveryKey key(QString::fromLatin1(bytes.toBase64()));
    OPENSSL_cleanse(bytes.data(), static_cast<size_t>(bytes.size()));
    if (auto written = store.write(QString::fromLatin1(kBackupRecoveryKeyEntry), key.text()); !written) {
        return tl::make_unexpected(QStringLiteral("The backup recovery key could not be stored: %1").arg(written.error()));
    }
    return key;
}

}  // namespace vlx
