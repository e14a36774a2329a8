#pragma once

#include <QString>

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

namespace vlx {

// The post-index hook: scan threads call it, start-up installs it and removes
// it at teardown. remove() waits until the calls under way have returned and
// no call starts after it, so the owner may delete what the callback uses as
// soon as remove() returns. Safe from any thread.
class PostIndexHook {
public:
    using Function = std::function<void(const QString& rootPath, int filesFound)>;

    void install(Function function);
    // Never call it from inside the callback: it would wait for itself.
    void remove();
    // Runs the callback; false when none is installed.
    bool call(const QString& rootPath, int filesFound);

private:
    std::mutex mutex_;
    std::condition_variable idle_;
    int running_ = 0;
    std::shared_ptr<const Function> function_;
};

// Callbacks through which lower layers reach upper ones. Start-up installs
// them once; until then each is empty and callers skip it.
struct ProcessHooks {
    // Wipes the application data after too many wrong PIN or password
    // attempts, then ends the process. Read and set on the UI thread.
    std::function<void()> eraseHook;
    // Runs the post-index jobs of a library root after a scan that found files.
    PostIndexHook postIndexHook;
    // Saves the window and shuts down in order, before an update is installed.
    // Read and set on the UI thread.
    std::function<void()> quitHook;
};

// The process-wide hooks.
ProcessHooks& processHooks();

}  // namespace vlx
