#pragma once

#include "app/core/secure_storage.h"

#include <QString>

#include <optional>

#include "app/base/result.h"

namespace vlx {

template <typename T>
using SecretResult = Result<T, SecureStoreError>;

// The app lock's entries of the secure store. Blocking, like the store: run
// it on a worker. Without a store (a test graph, a start-up that could not
// make one) every operation fails as a store that cannot be reached, so
// nothing is ever taken as "no PIN set" by mistake in a counted check.
class LockSecrets {
public:
    explicit LockSecrets(VlxSecureStorage* store) : store_(store) {}

    SecretResult<std::optional<QString>> read(const QString& key) const;
    SecretResult<void> write(const QString& key, const QString& value) const;
    SecretResult<void> remove(const QString& key) const;

    // A whole number kept as decimal text; absent or not a number reads as `fallback`.
    SecretResult<qint64> readNumber(const QString& key, qint64 fallback) const;
    SecretResult<void> writeNumber(const QString& key, qint64 value) const;

private:
    VlxSecureStorage* store_;
};

}  // namespace vlx
