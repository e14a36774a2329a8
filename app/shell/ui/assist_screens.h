#pragma once

class QWidget;

namespace vlx {

class ShellContext;

// The "AI Models" category of the settings: the Pattern Assist endpoint page.
QWidget* makeAiModelsPage(ShellContext& shell);

}  // namespace vlx
