/*
 * Holds keyring entries in a map guarded by one mutex, so code under test may use it from another
 * thread while the test changes or reads it. The overridden calls check the status before they
 * touch an entry, so a refused write or delete leaves the map as it was. The setters, removeEntry
 * and entries() are the test's side and work under any status.
 */
#pragma once

#include "app/platform/keyring.h"

#include <QHash>

#include <mutex>

namespace vlx::test {

// A keyring in memory whose answer the test chooses: while `status` is Ok it
// behaves like a working keyring; any other status is returned by every call.
class FakeKeyring final : public platform::Keyring {
public:
    platform::KeyringResult readKey(const QString& name) override {
        std::lock_guard lock(mutex_);
        if (status_ != platform::KeyringStatus::Ok) return {status_, {}, QStringLiteral("fake keyring")};
        if (!entries_.contains(name)) return {platform::KeyringStatus::NotFound, {}, {}};
        return {platform::KeyringStatus::Ok, entries_.value(name), {}};
    }

    platform::KeyringResult writeKey(const QString& name, const QByteArray& data) override {
        std::lock_guard lock(mutex_);
        if (status_ != platform::KeyringStatus::Ok) return {status_, {}, QStringLiteral("fake keyring")};
        // Replaces the value when the name already has one.
        entries_.insert(name, data);
        return {platform::KeyringStatus::Ok, {}, {}};
    }

    platform::KeyringResult deleteKey(const QString& name) override {
        std::lock_guard lock(mutex_);
        if (status_ != platform::KeyringStatus::Ok) return {status_, {}, QStringLiteral("fake keyring")};
        // remove() returns how many entries it took out, so zero means the name was not there.
        if (entries_.remove(name) == 0) return {platform::KeyringStatus::NotFound, {}, {}};
        return {platform::KeyringStatus::Ok, {}, {}};
    }

    void setStatus(platform::KeyringStatus status) {
        std::lock_guard lock(mutex_);
        status_ = status;
    }
    void setEntry(const QString& name, const QByteArray& data) {
        std::lock_guard lock(mutex_);
        entries_.insert(name, data);
    }
    void removeEntry(const QString& name) {
        std::lock_guard lock(mutex_);
        entries_.remove(name);
    }
    // Returns a snapshot taken under the lock; later changes do not show in it.
    QHash<QString, QByteArray> entries() const {
        std::lock_guard lock(mutex_);
        return entries_;
    }

private:
    mutable std::mutex mutex_;
    platform::KeyringStatus status_ = platform::KeyringStatus::Ok;
    QHash<QString, QByteArray> entries_;
};

}  // namespace vlx::test
