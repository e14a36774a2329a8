#pragma once

#include "app/platform/file_ops/file_system_calls.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <functional>
#include <mutex>
#include <optional>

namespace vlx::test {

// The system's calls on real files, with two kinds of change a test can ask
// for: a call may be answered by a hook (an errno, or nothing to go on to the
// real call), and the folder may behave as a case-insensitive one that keeps
// the spelling it is given (vfat, exfat, ntfs3) or one that stores every new
// name in lower case.
class ScriptedFileCalls final : public FileSystemCalls {
public:
    using PairHook = std::function<std::optional<int>(const QByteArray& from, const QByteArray& to)>;
    PairHook onRenameNoReplace;
    PairHook onLink;
    PairHook onReplacingRename;
    PairHook onExchange;
    std::function<std::optional<int>(const QByteArray& path)> onUnlink;
    std::function<std::optional<int>(const QByteArray& name, int flags)> onUnlinkAt;
    // Called before each folder sync (on the thread that syncs).
    std::function<void(const QByteArray& folder)> beforeSyncFolder;
    bool caseInsensitive = false;
    bool storesLowerCase = false;

    // "renameNoReplace", "link", "unlink", "unlinkAt", "replacingRename", "exchange" in call order.
    QStringList calls() const {
        const std::lock_guard lock(callsLock_);
        return calls_;
    }

    int renameNoReplace(const QByteArray& from, const QByteArray& to) override {
        note(QStringLiteral("renameNoReplace"));
        if (auto answer = hooked(onRenameNoReplace, from, to)) return *answer;
        if (caseInsensitive && existsFolded(to)) return EEXIST;
        return real().renameNoReplace(onDisk(from), stored(to));
    }
    int link(const QByteArray& from, const QByteArray& to) override {
        note(QStringLiteral("link"));
        if (auto answer = hooked(onLink, from, to)) return *answer;
        if (caseInsensitive && existsFolded(to)) return EEXIST;
        return real().link(onDisk(from), stored(to));
    }
    int unlink(const QByteArray& path) override {
        note(QStringLiteral("unlink"));
        if (auto answer = onUnlink ? onUnlink(path) : std::nullopt) return *answer;
        return real().unlink(onDisk(path));
    }
    int unlinkAt(int folder, const QByteArray& name, int flags) override {
        note(QStringLiteral("unlinkAt"));
        if (auto answer = onUnlinkAt ? onUnlinkAt(name, flags) : std::nullopt) return *answer;
        return real().unlinkAt(folder, name, flags);
    }
    int replacingRename(const QByteArray& from, const QByteArray& to) override {
        note(QStringLiteral("replacingRename"));
        if (auto answer = hooked(onReplacingRename, from, to)) return *answer;
        const QByteArray target = existsFolded(to) ? onDisk(to) : stored(to);
        return real().replacingRename(onDisk(from), target);
    }
    int exchange(const QByteArray& first, const QByteArray& second) override {
        note(QStringLiteral("exchange"));
        if (auto answer = hooked(onExchange, first, second)) return *answer;
        return real().exchange(onDisk(first), onDisk(second));
    }
    int lstat(const QByteArray& path, struct stat& info) override { return real().lstat(onDisk(path), info); }
    int syncFolder(const QByteArray& folder) override {
        if (beforeSyncFolder) beforeSyncFolder(folder);
        {
            const std::lock_guard lock(callsLock_);
            synced_ << QFile::decodeName(folder);
        }
        return real().syncFolder(folder);
    }
    // The folders synced, in order.
    QStringList syncedFolders() const {
        const std::lock_guard lock(callsLock_);
        return synced_;
    }

private:
    static FileSystemCalls& real() {
        static FileSystemCalls system;
        return system;
    }

    static std::optional<int> hooked(const PairHook& hook, const QByteArray& from, const QByteArray& to) {
        return hook ? hook(from, to) : std::nullopt;
    }

    void note(const QString& call) {
        const std::lock_guard lock(callsLock_);
        calls_ << call;
    }

    // The entry the folder would find for `path`: the exact name, or on a
    // case-insensitive folder the one entry that matches in any case.
    QByteArray onDisk(const QByteArray& path) const {
        struct stat info {};
        if (!caseInsensitive || real().lstat(path, info) == 0) return path;
        const QFileInfo wanted(QFile::decodeName(path));
        const QStringList entries =
            QDir(wanted.absolutePath())
                .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        for (const QString& entry : entries) {
            if (entry.compare(wanted.fileName(), Qt::CaseInsensitive) == 0) {
                return QFile::encodeName(wanted.absolutePath() + QLatin1Char('/') + entry);
            }
        }
        return path;
    }
    bool existsFolded(const QByteArray& path) const {
        struct stat info {};
        return real().lstat(onDisk(path), info) == 0;
    }
    QByteArray stored(const QByteArray& path) const {
        if (!storesLowerCase) return path;
        const QFileInfo info(QFile::decodeName(path));
        return QFile::encodeName(info.absolutePath() + QLatin1Char('/') + info.fileName().toLower());
    }

    mutable std::mutex callsLock_;  // protects calls_ and synced_ (renames may run on several threads)
    QStringList calls_;
    QStringList synced_;
};

}  // namespace vlx::test
