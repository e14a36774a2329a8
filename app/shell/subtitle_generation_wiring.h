#pragma once

#include "app/automation/pipelines/steps/subtitle_steps.h"

#include <functional>
#include <memory>

namespace vlx {

class CoreProvider;
class DbProvider;
class ModelDownloader;
class SubtitleGenerationQueue;
struct GenerationContext;
struct ModelStore;

// What a generation needs of the program: the one generation road over the
// speech engine's worker, the shipped catalogue's speech profiles, their
// model files (downloaded first by `downloader`'s answer, when there is one,
// while online), the "lumaquill_" defaults read at each use and the
// automation rules' answer for a new subtitle's review status.
GenerationContext makeGenerationContext(CoreProvider& core, DbProvider& db,
                                        std::function<ModelDownloader*()> downloader);

// The pipelines' "subtitle_generate" step for one language, with the step's
// speech model (one the catalogue lacks gives way to the recommended one),
// whose file must already be in `store`: a missing one is not downloaded.
// The road and the saving run directly on the step's worker, outside the
// queue; the road still runs a job on one road at a time.
SubtitleGenerationAnswer generateForPipeline(const GenerationContext& context, const ModelStore& store,
                                             const SubtitleGenerationAsk& ask, const std::function<bool()>& cancelled);

// The program's one generation queue (made with the open database).
std::unique_ptr<SubtitleGenerationQueue> makeSubtitleGenerationQueue(const GenerationContext& context);

}  // namespace vlx
