#pragma once

#include <QString>

#include <vector>

namespace vlx {

namespace platform {
class FileManagerBackend;
}

// One place where this copy of the application keeps its files.
struct InstallLocation {
    QString label;
    QString path;

    bool operator==(const InstallLocation&) const = default;
};

// "App data", "Database" (the library file), "AI models", "Bundled tools"
// (the folder of the FFmpeg program beside the executable, as `FfmpegLocator`
// finds it, else the program folder; the system's copy is not bundled) and
// "Program", in this order. Looks at the disk: call it off the UI thread.
std::vector<InstallLocation> installLocations(const QString& appDataFolder, const QString& programFolder);
// The same for this process.
std::vector<InstallLocation> installLocations();

// Opens `path` in the file manager when it is a folder (links followed), else
// the folder that holds it, also when `path` is not there yet.
void openInstallLocation(platform::FileManagerBackend& fileManager, const QString& path);

}  // namespace vlx
