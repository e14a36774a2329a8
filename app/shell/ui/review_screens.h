#pragma once

#include <functional>

class QWidget;

namespace vlx {

class NeedsReviewCount;
class ShellContext;

// The window's one count of items waiting for review, made on first use.
NeedsReviewCount& needsReviewCount(ShellContext& shell);
// The home page "Needs review" over the application's services.
QWidget* makeReviewListPage(ShellContext& shell);
// The badge of its navigation entry: follows the count while `entry` lives.
void followNeedsReviewCount(ShellContext& shell, QWidget* entry, std::function<void(int count)> show);

}  // namespace vlx
