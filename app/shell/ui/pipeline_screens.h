#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace vlx {

class ShellContext;

// The window-modal folder picker with a title; the chosen folder, once chosen.
void pickFolderFor(QWidget* parent, const QString& title, std::function<void(const QString&)> picked);
// The same, starting in `start` (none: where the system starts).
void pickFolderFrom(QWidget* parent, const QString& title, const QString& start,
                    std::function<void(const QString&)> picked);

// Settings → Automation Rules over the rules table, the lanes and the
// template list; "Manage in Pipelines" opens the Yard's Pipelines side.
QWidget* makeAutomationRulesPage(ShellContext& shell);

// The Pipelines panel of the Switching Yard over the program's one pipeline
// engine, with the step editors of the areas that own them.
QWidget* makePipelinesPanel(ShellContext& shell, QWidget* parent, std::function<void()> showSmart);

}  // namespace vlx
