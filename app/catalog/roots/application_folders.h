#pragma once

#include <QString>

#include <optional>
#include <vector>

namespace vlx {

// One folder of the application as the application folders list shows it.
struct ApplicationFolder {
    QString label;
    QString path;
    bool isFolder = false;  // false for a file, and for a path that is not there

    bool operator==(const ApplicationFolder&) const = default;
};

// The FFmpeg program in the "ffmpeg" folder beside the executable; nothing
// when it is not there.
std::optional<QString> findLocalFfmpeg(const QString& programFolder);

// "App data", "Database" (the library file), "AI models", "Bundled tools"
// (the folder of the local FFmpeg, else the program folder) and "Program", in
// this order. Looks at the disk: call it off the UI thread.
std::vector<ApplicationFolder> readApplicationFolders(const QString& appDataFolder, const QString& programFolder);
// The same for this process.
std::vector<ApplicationFolder> readApplicationFolders();

}  // namespace vlx
