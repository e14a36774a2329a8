#include "tests/support/pluggable_drive.h"

#include <QFileInfo>
#include <QProcess>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vlx::test {

namespace {

struct ToolRun {
    bool ok;
    QString output;  // standard output, trimmed
    QString why;     // when not ok
};

ToolRun runTool(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForStarted(10000)) return {false, {}, QStringLiteral("%1 could not be started").arg(program)};
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished(5000);
        return {false, {}, QStringLiteral("%1 did not finish").arg(program)};
    }
    const QString output = QString::fromLocal8Bit(process.readAllStandardOutput()).trimmed();
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        return {
            false, output,
            QStringLiteral("%1 %2 failed: %3")
                .arg(program, arguments.join(u' '), QString::fromLocal8Bit(process.readAllStandardError()).trimmed())};
    }
    return {true, output, {}};
}

QString errnoText() {
    return QString::fromLocal8Bit(std::strerror(errno));
}

}  // namespace

PluggableDrive::~PluggableDrive() {
    if (mounted_) (void)unplug();
    detach();
}

std::optional<QString> PluggableDrive::plugIn(const QString& image, const QString& mountPoint) {
    image_ = image;
    mountPoint_ = mountPoint;
    QDir().mkpath(QFileInfo(image).absolutePath());
    QDir().mkpath(mountPoint);
    QFile file(image);
    if (!file.open(QIODevice::WriteOnly) || !file.resize(qint64{64} << 20))
        return QStringLiteral("the drive's image %1 could not be made").arg(image);
    file.close();
    if (const ToolRun made = runTool(QStringLiteral("mkfs.ext4"), {QStringLiteral("-q"), QStringLiteral("-F"), image});
        !made.ok)
        return made.why;
    return plugBack(Port::Same);
}

std::optional<QString> PluggableDrive::attach(Port port) {
    const ToolRun attached =
        runTool(QStringLiteral("losetup"), {QStringLiteral("--find"), QStringLiteral("--show"), image_});
    if (!attached.ok) return attached.why;
    QString loop = attached.output;
    const auto deviceOf = [](const QString& node) -> dev_t {
        struct stat info {};
        return ::stat(QFile::encodeName(node).constData(), &info) == 0 ? info.st_rdev : 0;
    };
    if (port == Port::Another && deviceOf(loop) == lastDevice_) {
        // The number it had is the first one free: a second attachment takes
        // the next, and the first is let go.
        const ToolRun again =
            runTool(QStringLiteral("losetup"), {QStringLiteral("--find"), QStringLiteral("--show"), image_});
        (void)runTool(QStringLiteral("losetup"), {QStringLiteral("--detach"), loop});
        if (!again.ok) return again.why;
        loop = again.output;
    }
    loop_ = loop;
    return std::nullopt;
}

void PluggableDrive::detach() {
    if (loop_.isEmpty()) return;
    (void)runTool(QStringLiteral("losetup"), {QStringLiteral("--detach"), loop_});
    loop_.clear();
}

std::optional<QString> PluggableDrive::plugBack(Port port) {
    if (auto refused = attach(port)) return refused;
    if (::mount(QFile::encodeName(loop_).constData(), QFile::encodeName(mountPoint_).constData(), "ext4", 0, nullptr) !=
        0) {
        const QString why = QStringLiteral("%1 could not be mounted at %2 (%3)").arg(loop_, mountPoint_, errnoText());
        detach();
        return why;
    }
    mounted_ = true;
    struct stat info {};
    device_ = ::stat(QFile::encodeName(mountPoint_).constData(), &info) == 0 ? info.st_dev : 0;
    if (port == Port::Another && device_ == lastDevice_)
        return QStringLiteral("the drive came back under its old device number");
    lastDevice_ = device_;
    return std::nullopt;
}

std::optional<QString> PluggableDrive::remount(bool readOnly) {
    const unsigned long flags = MS_REMOUNT | (readOnly ? MS_RDONLY : 0);
    if (::mount(nullptr, QFile::encodeName(mountPoint_).constData(), nullptr, flags, nullptr) != 0)
        return QStringLiteral("%1 could not be remounted (%2)").arg(mountPoint_, errnoText());
    return std::nullopt;
}

bool PluggableDrive::unplug() {
    // The files' data is written to the image before the unmount: a mount
    // namespace made meanwhile (any program run under `unshare -m`) holds a
    // copy of the mount, which keeps the file system alive past our unmount
    // with its unwritten data, so the image the next plug reads would hold
    // the files' names but not their bytes.
    const int root = ::open(QFile::encodeName(mountPoint_).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (root < 0) return false;
    const bool synced = ::syncfs(root) == 0;
    ::close(root);
    if (!synced) return false;
    if (::umount(QFile::encodeName(mountPoint_).constData()) != 0) return false;
    mounted_ = false;
    detach();
    return true;
}

ScratchVolume::~ScratchVolume() {
    if (!path_.isEmpty()) (void)::umount2(QFile::encodeName(path_).constData(), MNT_DETACH);
}

std::optional<QString> ScratchVolume::mount(const QString& path) {
    QDir().mkpath(path);
    if (::mount("tmpfs", QFile::encodeName(path).constData(), "tmpfs", 0, "size=16m") != 0)
        return QStringLiteral("no tmpfs could be mounted at %1 (%2)").arg(path, errnoText());
    path_ = path;
    return std::nullopt;
}

}  // namespace vlx::test
