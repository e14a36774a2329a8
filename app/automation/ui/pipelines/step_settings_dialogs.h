#pragma once

#include "app/automation/pipeline_screens/step_summaries.h"

#include <functional>
#include <optional>

class QWidget;

namespace vlx {

// The settings dialogs of the look-up, smart rename and move steps: each
// opens window-modal over `parent` with the step's settings and answers with
// the new settings on "Save", or none.
using SettingsAnswer = std::function<void(std::optional<Json> settings)>;
void editLookupStepSettings(QWidget* parent, const Json& settings, SettingsAnswer done);
void editRenameStepSettings(QWidget* parent, const Json& settings, SettingsAnswer done);
// `roots`: the library roots as last read, `rootsError` why they could not be
// read; `pickFolder` the folder picker.
void editMoveStepSettings(QWidget* parent, const Json& settings,
                          std::vector<StepSummarySources::LibraryRootFacts> roots, std::optional<QString> rootsError,
                          std::function<void(QWidget*, const QString&, std::function<void(const QString&)>)> pickFolder,
                          SettingsAnswer done);

}  // namespace vlx
