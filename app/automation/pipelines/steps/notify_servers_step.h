#pragma once

#include "app/automation/pipelines/steps/pipeline_step_adapter.h"
#include "app/db/tables/server_connections.h"

#include <functional>

namespace vlx {

class LibraryDatabase;

// "notify_servers": asks every configured media server (or those of
// "serverIds") to rescan, one after another; fails only when every one failed.
class NotifyServersStepAdapter final : public PipelineStepAdapter {
public:
    using RefreshServer = std::function<bool(const ServerConnectionRow&)>;
    NotifyServersStepAdapter(LibraryDatabase& database, RefreshServer refresh)
        : database_(database), refresh_(std::move(refresh)) {}
    PipelineStepResult run(const PipelineStepInput& input) override;

private:
    LibraryDatabase& database_;
    RefreshServer refresh_;
};

}  // namespace vlx
