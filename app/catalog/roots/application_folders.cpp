#include "app/catalog/roots/application_folders.h"

#include "app/catalog/scan/ffmpeg_tools.h"
#include "app/core/app_paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace vlx {

std::vector<ApplicationFolder> readApplicationFolders(const QString& appDataFolder, const QString& programFolder) {
    const QDir appData(appDataFolder);
    const std::optional<QString> ffmpeg = FfmpegLocator(programFolder, QString()).ffmpegPath();
    const std::vector<std::pair<QString, QString>> rows = {
        {QStringLiteral("App data"), appDataFolder},
        {QStringLiteral("Database"), appData.filePath(QStringLiteral("velmora.sqlite"))},
        {QStringLiteral("AI models"), appData.filePath(QStringLiteral("ai/models"))},
        {QStringLiteral("Bundled tools"), ffmpeg ? QFileInfo(*ffmpeg).path() : programFolder},
        {QStringLiteral("Program"), programFolder},
    };
    std::vector<ApplicationFolder> folders;
    for (const auto& [label, path] : rows) folders.push_back({label, path, QFileInfo(path).isDir()});
    return folders;
}

std::vector<ApplicationFolder> readApplicationFolders() {
    return readApplicationFolders(appDataDirectory(), QCoreApplication::applicationDirPath());
}

}  // namespace vlx
