#include "app/safety/lock/lock_secrets.h"

namespace vlx {

namespace {

tl::unexpected<SecureStoreError> noStore() {
    return tl::make_unexpected(
        SecureStoreError{SecureStoreErrorKind::KeyUnavailable, QStringLiteral("no secure store is open"), {}});
}

}  // namespace

SecretResult<std::optional<QString>> LockSecrets::read(const QString& key) const {
    if (store_ == nullptr) return noStore();
    return store_->readSecret(key);
}

SecretResult<void> LockSecrets::write(const QString& key, const QString& value) const {
    if (store_ == nullptr) return noStore();
    return store_->writeSecret(key, value);
}

SecretResult<void> LockSecrets::remove(const QString& key) const {
    if (store_ == nullptr) return noStore();
    return store_->deleteSecret(key);
}

SecretResult<qint64> LockSecrets::readNumber(const QString& key, qint64 fallback) const {
    const auto text = read(key);
    if (!text) return tl::make_unexpected(text.error());
    if (!text->has_value()) return fallback;
    bool ok = false;
    const qint64 value = (*text)->trimmed().toLongLong(&ok);
    return ok ? value : fallback;
}

SecretResult<void> LockSecrets::writeNumber(const QString& key, qint64 value) const {
    return write(key, QString::number(value));
}

}  // namespace vlx
