#pragma once

#include "app/core/result.h"

#include <QString>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

class QWidget;

namespace vlx {

class LibraryDatabase;
class PipelineTemplateStore;
class ShellContext;

// The window-modal folder picker with a title; the chosen folder, once chosen.
void pickFolderFor(QWidget* parent, const QString& title, std::function<void(const QString&)> picked);
// (id, name) of every pipeline template, " (built-in)" after a built-in's
// name, in list order (blocking; none when the list cannot be read).
std::vector<std::pair<qint64, QString>> pipelineChoices(const PipelineTemplateStore& templates);
// Stores a watch folder's pipeline (none: auto-rename only) on its row.
Result<void> routeWatchfolderTo(LibraryDatabase& database, qint64 id, std::optional<qint64> pipelineTemplateId);

// Settings → Automation Rules over the rules table, the lanes and the
// template list; "Manage in Pipelines" opens the Yard's Pipelines side.
QWidget* makeAutomationRulesPage(ShellContext& shell);

// The Pipelines panel of the Switching Yard over the program's one pipeline
// engine, with the step editors of the areas that own them.
QWidget* makePipelinesPanel(ShellContext& shell, QWidget* parent, std::function<void()> showSmart);

}  // namespace vlx
