#pragma once

#include "app/yard/relations/cascade_after_pipeline_run.h"

class QWidget;

namespace vlx {

// What a cascade after a manual pipeline run needs from the panel that started
// the run: the derived-files dialog over it, whether it is still on screen (a
// panel that was closed or deleted is not), and its error notices (8 s).
CascadeAfterRunCalls pipelineCascadeCalls(QWidget* panel);

}  // namespace vlx
