#pragma once

#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>

#include <optional>

#include <sys/types.h>

namespace vlx::test {

// Where a drive is plugged back.
enum class Port {
    Same,     // the device number it had
    Another,  // another device number, as another port or a later plug gives
};

// A drive a test unplugs and plugs back between two starts of the program: a
// file system of its own (ext4 in an image file, attached to a loop device)
// mounted at `mountPoint`, so that unplugged, the mount point is an empty
// folder of the file system above and everything below it is gone, while the
// files wait untouched in the image. Unplugged, and the image detached, when
// the test ends. Needs loop devices, `losetup`, `mkfs.ext4` and the right to
// mount.
class PluggableDrive {
public:
    PluggableDrive() = default;
    PluggableDrive(const PluggableDrive&) = delete;
    PluggableDrive& operator=(const PluggableDrive&) = delete;
    ~PluggableDrive();

    // Makes the image (a new file system) and the mount point and plugs the
    // drive in; why not when the machine refuses.
    std::optional<QString> plugIn(const QString& image, const QString& mountPoint);
    // Why not when the drive cannot be plugged back where asked.
    std::optional<QString> plugBack(Port port = Port::Same);
    // The drive comes back read-only, or writable again (a remount); why not
    // when the machine refuses it.
    std::optional<QString> remount(bool readOnly);
    bool unplug();

    // The device number the drive's files have now.
    dev_t device() const { return device_; }

private:
    std::optional<QString> attach(Port port);
    void detach();

    QString image_;
    QString mountPoint_;
    QString loop_;  // the loop device the image is attached to, while it is
    dev_t device_ = 0;
    dev_t lastDevice_ = 0;
    bool mounted_ = false;
};

// A tmpfs mounted at a folder for one test: a file system of its own, as a
// drive's is. Taken down when the test ends.
class ScratchVolume {
public:
    ScratchVolume() = default;
    ScratchVolume(const ScratchVolume&) = delete;
    ScratchVolume& operator=(const ScratchVolume&) = delete;
    ~ScratchVolume();
    // Why not when the machine refuses the mount.
    std::optional<QString> mount(const QString& path);

private:
    QString path_;
};

}  // namespace vlx::test
