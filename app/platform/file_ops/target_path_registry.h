#pragma once

#include <QSet>
#include <QString>

#include <mutex>
#include <optional>

namespace vlx {

class TargetPathRegistry;

// A target path held by one file operation from before its free-name check
// until after its rename. Gives the path back when destroyed, so an error
// between the two never leaves it held.
class TargetPathReservation {
public:
    TargetPathReservation(TargetPathReservation&& other) noexcept;
    TargetPathReservation& operator=(TargetPathReservation&& other) noexcept;
    TargetPathReservation(const TargetPathReservation&) = delete;
    TargetPathReservation& operator=(const TargetPathReservation&) = delete;
    ~TargetPathReservation();

    // Gives the path back; a second call does nothing.
    void release();
    bool released() const { return registry_ == nullptr; }
    const QString& key() const { return key_; }
    const QString& target() const { return target_; }

private:
    friend class TargetPathRegistry;
    TargetPathReservation(TargetPathRegistry& registry, QString key, QString target);

    TargetPathRegistry* registry_;
    QString key_;
    QString target_;
};

// The target paths that file operations of this process are renaming or moving
// to right now. Several worker threads reserve and release at once.
class TargetPathRegistry {
public:
    TargetPathRegistry() = default;
    TargetPathRegistry(const TargetPathRegistry&) = delete;
    TargetPathRegistry& operator=(const TargetPathRegistry&) = delete;

    // The one registry of the program.
    static TargetPathRegistry& instance();
    // Absolute, "." and ".." resolved, "/" separators, letter case kept: on
    // Linux two names that differ only in case are two files.
    static QString keyOf(const QString& path);

    // A reservation of `target`, or none while another operation holds it.
    std::optional<TargetPathReservation> reserve(const QString& target);
    bool isReserved(const QString& target) const;

    // Held by a rename that has to check for a free name and then use a rename
    // that replaces (file systems without hard links), so that no other such
    // rename of this process slips in between.
    std::mutex& replacingRenameLock() { return replacingRenameLock_; }

private:
    friend class TargetPathReservation;
    void release(const QString& key);

    mutable std::mutex keysLock_;  // protects keys_
    QSet<QString> keys_;
    std::mutex replacingRenameLock_;
};

std::optional<TargetPathReservation> reserveTargetPath(const QString& target,
                                                       TargetPathRegistry& registry = TargetPathRegistry::instance());

// Gives the path back (the same as reservation.release()).
inline void releaseTargetPath(TargetPathReservation& reservation) {
    reservation.release();
}

// The failure text of an operation whose target another one was using.
QString concurrentRenameMessage(const QString& target, const QString& verb = QStringLiteral("renamed"));
// Said when the old name of a file is meanwhile taken by another file.
QString renameNoticeText(const QString& path);

}  // namespace vlx
