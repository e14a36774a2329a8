#pragma once

#include <QFuture>
#include <QString>

#include <optional>

namespace vlx {

// The folder that holds the running executable, after resolving links; none
// when that path cannot be determined.
std::optional<QString> executableFolder();

// Finds the FFmpeg programs. The system runs only the copies in the "ffmpeg"
// folder beside its executable, else the ones the system's FFmpeg package puts
// in a fixed folder; it never searches PATH, so no folder a user or a
// downloaded file put early in PATH can stand in for them. Nothing is cached:
// every call asks the disk again, so tools installed or removed while the
// system runs are seen at the next call. Each program is judged alone.
class FfmpegLocator {
public:
    static QString defaultSystemFolder() { return QStringLiteral("/usr/bin"); }

    // `programFolder` is the executable's folder (none: no bundled tools);
    // `systemFolder` the fixed fallback (empty: none).
    explicit FfmpegLocator(std::optional<QString> programFolder = executableFolder(),
                           QString systemFolder = defaultSystemFolder());

    // The path of the program, or none. These look at the disk: call them off
    // the UI thread, or use the asynchronous forms.
    std::optional<QString> ffmpegPath() const;
    std::optional<QString> ffprobePath() const;

    QFuture<std::optional<QString>> findLocalFfmpeg() const;
    QFuture<std::optional<QString>> findLocalFfprobe() const;

private:
    std::optional<QString> toolPath(const QString& name) const;

    std::optional<QString> programFolder_;
    QString systemFolder_;
};

}  // namespace vlx
