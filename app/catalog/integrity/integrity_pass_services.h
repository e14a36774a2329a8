#pragma once

#include "app/catalog/integrity/integrity_check.h"
#include "app/catalog/integrity/integrity_stamps.h"

#include <functional>
#include <memory>
#include <optional>
#include <stop_token>

namespace vlx {

class BackgroundWorkGate;
class Clock;
class LibraryDatabase;
class ProcessingCenter;
class ScanStorageHealth;
class SettingsStore;

// Checks one file on the calling worker thread and blocks it until done.
using IntegrityChecker = std::function<IntegrityResult(const QString& path, const std::optional<QString>& expectedHash,
                                                       std::stop_token stop)>;

// What the integrity passes work with besides their check and their lock.
struct IntegrityPassContext {
    std::shared_ptr<LibraryDatabase> database;
    SettingsStore& settings;
    BackgroundWorkGate& gate;
    const Clock& clock;
    ScanStorageHealth& storage;
    ProcessingCenter& processing;
    std::function<void()> refreshStatsCache;  // may be empty
};

// What the integrity scan and the readability sweep work with. The lock is
// shared by both, so only one of them runs at a time.
struct IntegrityPassServices : IntegrityPassContext {
    IntegrityPassLock& lock;
    IntegrityChecker check;
};

// The stamp a check leaves on a row, at a time that covers the modification
// times seen; nothing when the check judged nothing, so the row keeps its
// last stamp and is tried again by a later pass.
std::optional<IntegrityStampRecord> stampFromResult(qint64 rowId, const IntegrityResult& result,
                                                    const std::optional<QDateTime>& storedModified);

// A result the scan and the sweep count as flagged: neither ok nor unknown.
bool isFlaggedResult(const IntegrityResult& result);

}  // namespace vlx
