#pragma once

#include "app/db/database_key.h"

namespace vlx {

class VlxSecureStorage;

// The database key kept in the program's secure store. A read that outlives
// its time limit is reported as timed out; the read itself finishes on its own
// thread and its answer is dropped.
class SecureStoreDatabaseKeys final : public DatabaseKeyStore {
public:
    explicit SecureStoreDatabaseKeys(VlxSecureStorage& storage) : storage_(storage) {}

    SecretRead read(const QString& entry, std::chrono::milliseconds timeLimit) override;
    tl::expected<void, QString> write(const QString& entry, const QString& text) override;

private:
    VlxSecureStorage& storage_;
};

}  // namespace vlx
