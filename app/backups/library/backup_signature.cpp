#include "app/backups/library/backup_signature.h"
#include "app/backups/library/recovery_key.h"

#include "app/db/database_key.h"

#include <nlohmann/json.hpp>
#include <openssl/crypto.h>
#include <openssl/rand.h>

#include <QDebug>
#include <QMessageAuthenticationCode>

namespace vlx {

namespace {

constexpr int kSignatureKeyBytes = 32;

std::optional<QByteArray> decodedKey(const QString& text) {
    const auto decoded =
        QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.size() != kSignatureKeyBytes) return std::nullopt;
    return decoded.decoded;
}

std::optional<QString> textMember(const nlohmann::ordered_json& object, const char* key) {
    const auto found = object.find(key);
    if (found == object.end() || !found->is_string()) return std::nullopt;
    return QString::fromStdString(found->get<std::string>());
}

}  // namespace

std::optional<QByteArray> readBackupSignatureKey(DatabaseKeyStore& store) {
    const SecretRead read = store.read(QString::fromLatin1(kBackupSignatureKeyEntry), kBackupKeyReadLimit);
    if (read.state != SecretRead::State::Value) return std::nullopt;
    const std::optional<QByteArray> key = decodedKey(read.value);
    if (!key) qWarning().noquote() << QStringLiteral("Backups: the stored backup signature key is damaged");
    return key;
}

Result<QByteArray> ensureBackupSignatureKey(DatabaseKeyStore& store) {
    const SecretRead read = store.read(QString::fromLatin1(kBackupSignatureKeyEntry), kBackupKeyReadLimit);
    switch (read.state) {
    case SecretRead::State::Value:
        if (auto key = decodedKey(read.value)) return *key;
        // A damaged key marks nothing: a new one takes its place.
        break;
    case SecretRead::State::Absent: break;
    case SecretRead::State::Failed:
        return tl::make_unexpected(QStringLiteral("The backup signature key could not be read: %1").arg(read.error));
    case SecretRead::State::TimedOut:
        return tl::make_unexpected(QStringLiteral("The backup signature key could not be read in time."));
    }
    QByteArray key(kSignatureKeyBytes, Qt::Uninitialized);
    if (RAND_bytes(reinterpret_cast<unsigned char*>(key.data()), kSignatureKeyBytes) != 1) {
        return tl::make_unexpected(QStringLiteral("A backup signature key could not be made."));
    }
    if (auto written = store.write(QString::fromLatin1(kBackupSignatureKeyEntry), QString::fromLatin1(key.toBase64()));
        !written) {
        return tl::make_unexpected(
            QStringLiteral("The backup signature key could not be stored: %1").arg(written.error()));
    }
    return key;
}

QString backupFolderSignature(const QByteArray& key, const QString& folderName, const QString& createdAt,
                              const QString& trigger) {
    const QByteArray message = QByteArrayLiteral("vlx-backup-folder-1\n") + folderName.toUtf8() + '\n' +
                               createdAt.toUtf8() + '\n' + trigger.toUtf8();
    return QString::fromLatin1(QMessageAuthenticationCode::hash(message, key, QCryptographicHash::Sha256).toHex());
}

bool isSignedBackupManifest(const nlohmann::ordered_json& manifest, const QString& folderName, const QByteArray& key) {
    if (!manifest.is_object()) return false;
    const auto signature = textMember(manifest, "signature");
    const auto createdAt = textMember(manifest, "createdAt");
    const auto trigger = textMember(manifest, "trigger");
    if (!signature || !createdAt || !trigger) return false;
    const QByteArray expected = backupFolderSignature(key, folderName, *createdAt, *trigger).toLatin1();
    const QByteArray given = signature->toLatin1();
    return given.size() == expected.size() && CRYPTO_memcmp(given.constData(), expected.constData(),
                                                            static_cast<size_t>(expected.size())) == 0;
}

}  // namespace vlx
