/*
 * Looks for ffmpeg and ffprobe, first beside the running program and then in one fixed system
 * folder. Both names go through toolPath, and the asynchronous forms run the same lookup on the
 * probe thread pool.
 */
#include "app/catalog/scan/ffmpeg_tools.h"

#include "app/catalog/scan/probe_runner.h"
#include "app/platform/system_programs.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QtConcurrent/QtConcurrentRun>

namespace vlx {

std::optional<QString> executableFolder() {
    const QString program = QCoreApplication::applicationFilePath();
    if (program.isEmpty()) return std::nullopt;
    const QString resolved = QFileInfo(program).canonicalFilePath();
    // canonicalFilePath is empty when the file no longer exists, for example when it was replaced
    // while running.
    if (resolved.isEmpty()) return std::nullopt;
    const QString folder = QFileInfo(resolved).path();
    if (folder.isEmpty()) return std::nullopt;
    return folder;
}

FfmpegLocator::FfmpegLocator(std::optional<QString> programFolder, QString systemFolder)
    : programFolder_(std::move(programFolder)), systemFolder_(std::move(systemFolder)) {}

std::optional<QString> FfmpegLocator::toolPath(const QString& name) const {
    if (programFolder_ && !programFolder_->isEmpty()) {
        const QString bundled = QDir(*programFolder_).filePath(QStringLiteral("ffmpeg/") + name);
        // For a program in /opt/app this is /opt/app/ffmpeg/ffprobe. A copy that cannot be run
        // does not end the search.
        if (platform::isRunnableFile(bundled)) return bundled;
    }
    if (systemFolder_.isEmpty()) return std::nullopt;
    return platform::systemProgramPath(name, {systemFolder_});
}

std::optional<QString> FfmpegLocator::ffmpegPath() const {
    return toolPath(QStringLiteral("ffmpeg"));
}

std::optional<QString> FfmpegLocator::ffprobePath() const {
    return toolPath(QStringLiteral("ffprobe"));
}

QFuture<std::optional<QString>> FfmpegLocator::findLocalFfmpeg() const {
    // The task works on its own copy, so this locator may be gone before the future finishes.
    return QtConcurrent::run(&probeThreadPool(), [locator = *this] { return locator.ffmpegPath(); });
}

QFuture<std::optional<QString>> FfmpegLocator::findLocalFfprobe() const {
    return QtConcurrent::run(&probeThreadPool(), [locator = *this] { return locator.ffprobePath(); });
}

}  // namespace vlx
