#pragma once

#include <functional>

class QWidget;

namespace vlx {

class ShellContext;

// The Pipelines panel of the Switching Yard over the program's one pipeline
// engine, with the step editors of the areas that own them.
QWidget* makePipelinesPanel(ShellContext& shell, QWidget* parent, std::function<void()> showSmart);

}  // namespace vlx
