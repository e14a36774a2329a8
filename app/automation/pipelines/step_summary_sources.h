#pragma once

#include "app/automation/pipeline_screens/step_summaries.h"

namespace vlx {

class LibraryDatabase;
class SettingsStore;

// What the step summaries of the Pipelines panel name, read in one go: the
// rename profiles, the library roots, every transcode profile a step may
// name (the built-in ones included) and whether look-ups can go online.
// A list that cannot be read is left empty; the roots say why.
StepSummarySources readStepSummarySources(LibraryDatabase& database, const SettingsStore& settings);

}  // namespace vlx
