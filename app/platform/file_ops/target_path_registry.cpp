/*
 * Keeps a set of target paths claimed by operations in this process, so that two of them can't aim
 * at one name. A successful reserve hands out a reservation object that owns the key and gives it
 * back when released or destroyed. The set is guarded by its own lock, and keys are built before
 * that lock is taken.
 */
#include "app/platform/file_ops/target_path_registry.h"

#include "app/platform/file_ops/clean_paths.h"

#include <QDir>

#include <utility>

namespace vlx {
namespace {

QString lastSegment(const QString& path) {
    const QString clean = QDir::cleanPath(path);
    // "/a/b/" gives "b"; without a slash, lastIndexOf returns -1 and the whole name is kept.
    return clean.mid(clean.lastIndexOf(QLatin1Char('/')) + 1);
}

}  // namespace

// Stores a plain pointer, so the registry must outlive its reservations.
TargetPathReservation::TargetPathReservation(TargetPathRegistry& registry, QString key, QString target)
    : registry_(&registry), key_(std::move(key)), target_(std::move(target)) {}

// Emptying the other's registry pointer leaves one owner, so the key is released once.
TargetPathReservation::TargetPathReservation(TargetPathReservation&& other) noexcept
    : registry_(std::exchange(other.registry_, nullptr)), key_(other.key_), target_(other.target_) {}

TargetPathReservation& TargetPathReservation::operator=(TargetPathReservation&& other) noexcept {
    if (this != &other) {
        // Gives up the key held so far before taking the new one; otherwise it would stay
        // reserved.
        release();
        registry_ = std::exchange(other.registry_, nullptr);
        key_ = other.key_;
        target_ = other.target_;
    }
    return *this;
}

TargetPathReservation::~TargetPathReservation() {
    release();
}

void TargetPathReservation::release() {
    if (TargetPathRegistry* registry = std::exchange(registry_, nullptr)) registry->release(key_);
}

TargetPathRegistry& TargetPathRegistry::instance() {
    static TargetPathRegistry registry;
    return registry;
}

QString TargetPathRegistry::keyOf(const QString& path) {
    // The working folder (a system call) only for a relative path.
    return QDir::isAbsolutePath(path) ? cleanedPath(path) : QDir::cleanPath(QDir::current().absoluteFilePath(path));
}

std::optional<TargetPathReservation> TargetPathRegistry::reserve(const QString& target) {
    QString key = keyOf(target);
    const std::lock_guard lock(keysLock_);
    // Test and insert share one lock, so of two threads reserving the same key only one succeeds.
    if (keys_.contains(key)) return std::nullopt;
    keys_.insert(key);
    return TargetPathReservation(*this, std::move(key), target);
}

bool TargetPathRegistry::isReserved(const QString& target) const {
    const QString key = keyOf(target);
    const std::lock_guard lock(keysLock_);
    // The answer may be outdated on return; only reserve claims a path.
    return keys_.contains(key);
}

void TargetPathRegistry::release(const QString& key) {
    const std::lock_guard lock(keysLock_);
    keys_.remove(key);
}

std::optional<TargetPathReservation> reserveTargetPath(const QString& target, TargetPathRegistry& registry) {
    return registry.reserve(target);
}

QString concurrentRenameMessage(const QString& target, const QString& verb) {
    return QStringLiteral(
               "Another file is being %1 to \"%2\" at the same time, so this one was left where it was. "
               "Nothing was overwritten.")
        .arg(verb, lastSegment(target));
}

QString renameNoticeText(const QString& path) {
    return QStringLiteral("Another file is now called \"%1\"").arg(lastSegment(path));
}

}  // namespace vlx
