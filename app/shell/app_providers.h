#pragma once

#include "app/automation/pipelines/pipeline_provider.h"
#include "app/core/core_provider.h"
#include "app/db/db_provider.h"
#include "app/home_media/library_provider.h"
#include "app/media/transcode/transcode_provider.h"
#include "app/safety/safety_provider.h"
#include "app/shell/shell_provider.h"
#include "app/views/views_provider.h"
#include "app/yard/rename_provider.h"

#include <memory>

namespace vlx {

// The application's services, one provider per area, for the life of the
// process. The providers are built in the order the areas depend on one
// another (core, db, library, transcode, rename, pipelines, safety, views, shell), so each one's
// services reach only the areas built before it; what an area asks of a
// later one goes through the hooks the later one fills (see AreaHook).
//
// Each service is made at its first read, from any thread; a service with
// signals or timers is made on the providers' thread only (see Lazy).
// Reading is how the start list brings services up, in its order.
//
// The teardown runs in reverse: the background threads are asked to stop,
// each area ends the work it runs (the last built first) and the threads are
// waited for, and only then do the providers go, the last built first.
class AppProviders {
public:
    using Services = CoreProvider::Services;

    explicit AppProviders(Services services);
    ~AppProviders();
    AppProviders(const AppProviders&) = delete;
    AppProviders& operator=(const AppProviders&) = delete;

    CoreProvider& core() const { return *core_; }
    DbProvider& db() const { return *db_; }
    LibraryProvider& library() const { return *library_; }
    TranscodeProvider& transcode() const { return *transcode_; }
    RenameProvider& rename() const { return *rename_; }
    PipelineProvider& pipelines() const { return *pipelines_; }
    SafetyProvider& safety() const { return *safety_; }
    ViewsProvider& views() const { return *views_; }
    ShellProvider& shell() const { return *shell_; }

private:
    // In build order: they go in reverse.
    std::unique_ptr<CoreProvider> core_;
    std::unique_ptr<DbProvider> db_;
    std::unique_ptr<LibraryProvider> library_;
    std::unique_ptr<TranscodeProvider> transcode_;
    std::unique_ptr<RenameProvider> rename_;
    std::unique_ptr<PipelineProvider> pipelines_;
    std::unique_ptr<SafetyProvider> safety_;
    std::unique_ptr<ViewsProvider> views_;
    std::unique_ptr<ShellProvider> shell_;
};

}  // namespace vlx
