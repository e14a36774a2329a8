#pragma once

class QWidget;

namespace vlx {

class ShellContext;

// The home page "Shrink & Convert" over the application's library analysis.
QWidget* makeShrinkConvertPage(ShellContext& shell);

}  // namespace vlx
