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

// "App data", "Database" (the library file), "AI models", "Bundled tools"
// (the folder of the FFmpeg program beside the executable, as `FfmpegLocator`
// finds it, else the program folder; the system's copy is not bundled) and
// "Program", in this order. Looks at the disk: call it off the UI thread.
std::vector<ApplicationFolder> readApplicationFolders(const QString& appDataFolder, const QString& programFolder);
// The same for this process.
std::vector<ApplicationFolder> readApplicationFolders();

}  // namespace vlx
