#pragma once

#include <QDir>
#include <QFile>
#include <QString>

#include <cerrno>
#include <cstring>
#include <optional>

#include <sys/mount.h>

namespace vlx::test {

// A drive a test unplugs and plugs back between two starts of the program: a
// real folder (`contents`) bound onto `mountPoint`, so that unplugged, the
// mount point is an empty folder and everything below it is gone, while the
// files wait untouched in `contents`. Unplugged again when the test ends.
class PluggableDrive {
public:
    PluggableDrive() = default;
    PluggableDrive(const PluggableDrive&) = delete;
    PluggableDrive& operator=(const PluggableDrive&) = delete;
    ~PluggableDrive() {
        if (plugged_) (void)unplug();
    }

    // Makes both folders and plugs the drive in; why not when the machine
    // refuses the mount.
    std::optional<QString> plugIn(const QString& contents, const QString& mountPoint) {
        contents_ = contents;
        mountPoint_ = mountPoint;
        QDir().mkpath(contents);
        QDir().mkpath(mountPoint);
        return plugBack();
    }
    std::optional<QString> plugBack() {
        if (::mount(QFile::encodeName(contents_).constData(), QFile::encodeName(mountPoint_).constData(), nullptr,
                    MS_BIND, nullptr) != 0) {
            return QStringLiteral("%1 could not be bound onto %2 (%3)")
                .arg(contents_, mountPoint_, QString::fromLocal8Bit(std::strerror(errno)));
        }
        plugged_ = true;
        return std::nullopt;
    }
    // The drive comes back read-only, or writable again (a remount of the
    // bind); why not when the machine refuses it.
    std::optional<QString> remount(bool readOnly) {
        const unsigned long flags = MS_REMOUNT | MS_BIND | (readOnly ? MS_RDONLY : 0);
        if (::mount(nullptr, QFile::encodeName(mountPoint_).constData(), nullptr, flags, nullptr) != 0) {
            return QStringLiteral("%1 could not be remounted (%2)")
                .arg(mountPoint_, QString::fromLocal8Bit(std::strerror(errno)));
        }
        return std::nullopt;
    }
    bool unplug() {
        if (::umount(QFile::encodeName(mountPoint_).constData()) != 0) return false;
        plugged_ = false;
        return true;
    }

private:
    QString contents_;
    QString mountPoint_;
    bool plugged_ = false;
};

// A tmpfs mounted at a folder for one test: a file system of its own, as a
// drive's is. Taken down when the test ends.
class ScratchVolume {
public:
    ScratchVolume() = default;
    ScratchVolume(const ScratchVolume&) = delete;
    ScratchVolume& operator=(const ScratchVolume&) = delete;
    ~ScratchVolume() {
        if (!path_.isEmpty()) (void)::umount2(QFile::encodeName(path_).constData(), MNT_DETACH);
    }
    // Why not when the machine refuses the mount.
    std::optional<QString> mount(const QString& path) {
        QDir().mkpath(path);
        if (::mount("tmpfs", QFile::encodeName(path).constData(), "tmpfs", 0, "size=16m") != 0)
            return QStringLiteral("no tmpfs could be mounted at %1 (%2)")
                .arg(path, QString::fromLocal8Bit(std::strerror(errno)));
        path_ = path;
        return std::nullopt;
    }

private:
    QString path_;
};

}  // namespace vlx::test
