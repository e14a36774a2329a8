#pragma once

#include "app/automation/pipeline_screens/step_summaries.h"

#include <functional>
#include <optional>

class QObject;
class QWidget;

namespace vlx {

// The settings dialogs of the look-up, smart rename and move steps: each
// opens window-modal over `parent` with the step's settings and answers with
// the new settings on "Save", or none.
using SettingsAnswer = std::function<void(std::optional<Json> settings)>;
void editLookupStepSettings(QWidget* parent, const Json& settings, SettingsAnswer done);
void editRenameStepSettings(QWidget* parent, const Json& settings, SettingsAnswer done);
// The library roots the move dialog offers, followed while it is open.
struct MoveStepRoots {
    struct Read {
        std::vector<StepSummarySources::LibraryRootFacts> roots;
        std::optional<QString> error;  // why the roots could not be read
    };
    std::function<Read()> current;  // as last read
    // Calls `redraw` whenever the roots were read again, for as long as
    // `context` lives.
    std::function<void(QObject* context, std::function<void()> redraw)> follow;
};
// `pickFolder` is the folder picker.
void editMoveStepSettings(QWidget* parent, const Json& settings, MoveStepRoots roots,
                          std::function<void(QWidget*, const QString&, std::function<void(const QString&)>)> pickFolder,
                          SettingsAnswer done);

}  // namespace vlx
