#include "app/catalog/roots/install_locations.h"

#include "app/catalog/scan/ffmpeg_tools.h"
#include "app/core/app_paths.h"
#include "app/platform/file_manager.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace vlx {

std::vector<InstallLocation> installLocations(const QString& appDataFolder, const QString& programFolder) {
    const QDir appData(appDataFolder);
    const std::optional<QString> ffmpeg = FfmpegLocator(programFolder, QString()).ffmpegPath();
    const std::vector<std::pair<QString, QString>> rows = {
        {QStringLiteral("App data"), appDataFolder},
        {QStringLiteral("Database"), appData.filePath(QStringLiteral("velmora.sqlite"))},
        {QStringLiteral("AI models"), appData.filePath(QStringLiteral("ai/models"))},
        {QStringLiteral("Bundled tools"), ffmpeg ? QFileInfo(*ffmpeg).path() : programFolder},
        {QStringLiteral("Program"), programFolder},
    };
    std::vector<InstallLocation> folders;
    for (const auto& [label, path] : rows) folders.push_back({label, path});
    return folders;
}

std::vector<InstallLocation> installLocations() {
    return installLocations(appDataDirectory(), QCoreApplication::applicationDirPath());
}

void openInstallLocation(platform::FileManagerBackend& fileManager, const QString& path) {
    const QFileInfo location(path);
    fileManager.openFolder(location.isDir() ? path : location.path());
}

}  // namespace vlx
