#pragma once

#include <QString>

#include <functional>

namespace vlx {

// Callbacks through which lower layers reach upper ones. Start-up installs
// them once; until then each is empty and callers skip it.
struct ProcessHooks {
    // Wipes the application data after too many wrong PIN or password
    // attempts, then ends the process.
    std::function<void()> eraseHook;
    // Runs the post-index jobs of a library root after a scan that found files.
    std::function<void(const QString& rootPath, int filesFound)> postIndexHook;
    // Saves the window and shuts down in order, before an update is installed.
    std::function<void()> quitHook;
};

// The process-wide hooks. Read and set them on the UI thread.
ProcessHooks& processHooks();

}  // namespace vlx
