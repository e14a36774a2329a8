#include "app/shell/app_providers.h"

namespace vlx {

AppProviders::AppProviders(Services services)
    : core_(std::make_unique<CoreProvider>(std::move(services))),
      db_(std::make_unique<DbProvider>(*core_)),
      library_(std::make_unique<LibraryProvider>(*core_, *db_)),
      transcode_(std::make_unique<TranscodeProvider>(*core_, *db_, *library_)),
      rename_(std::make_unique<RenameProvider>(*core_, *db_, *library_)),
      pipelines_(std::make_unique<PipelineProvider>(*core_, *db_, *library_, *transcode_)),
      safety_(std::make_unique<SafetyProvider>(*core_, *rename_, *library_)),
      views_(std::make_unique<ViewsProvider>(*core_, *db_, *library_)),
      shell_(std::make_unique<ShellProvider>(*core_, *db_, *library_, *rename_, *safety_, *views_, *pipelines_)) {}

AppProviders::~AppProviders() {
    // Work on the background threads hears the stop before any area ends its
    // own, so that none waits for work the background-work gate holds back.
    core_->askBackgroundWorkToStop();
    shell_->aboutToShutdown();
    pipelines_->aboutToShutdown();
    rename_->aboutToShutdown();
    library_->aboutToShutdown();
    core_->aboutToShutdown();
    // Nothing runs on the background threads any more: the providers go in
    // the reverse of their members' order, the last built first.
}

}  // namespace vlx
