#include "app/core/process_hooks.h"

namespace vlx {

void PostIndexHook::install(Function function) {
    std::lock_guard lock(mutex_);
    function_ = function ? std::make_shared<const Function>(std::move(function)) : nullptr;
}

void PostIndexHook::remove() {
    std::unique_lock lock(mutex_);
    function_.reset();
    idle_.wait(lock, [this] { return running_ == 0; });
}

bool PostIndexHook::call(const QString& rootPath, int filesFound) {
    std::shared_ptr<const Function> function;
    {
        std::lock_guard lock(mutex_);
        if (!function_) return false;
        function = function_;
        ++running_;
    }
    struct Finished {
        PostIndexHook& hook;
        ~Finished() {
            std::lock_guard lock(hook.mutex_);
            if (--hook.running_ == 0) hook.idle_.notify_all();
        }
    } finished{*this};
    (*function)(rootPath, filesFound);
    return true;
}

ProcessHooks& processHooks() {
    static ProcessHooks hooks;
    return hooks;
}

}  // namespace vlx
