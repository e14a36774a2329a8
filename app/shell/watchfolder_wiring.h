#pragma once

#include <memory>

namespace vlx {

class CoreProvider;
class DbProvider;
class PipelineRunSink;
class RenameProvider;
class WatchfolderService;

// The one watch folder service of the program: its ready files go to the
// Switching Yard's intake (and, with automatic rename on, their new item
// waits for the rename at the end of the next look-ups); the path guard's
// folders are gathered again after a folder came or went. Files of a folder
// that names a pipeline go through that pipeline on `pipelines`.
std::unique_ptr<WatchfolderService> makeWatchfolderService(CoreProvider& core, DbProvider& db, RenameProvider& rename,
                                                           PipelineRunSink* pipelines);

}  // namespace vlx
