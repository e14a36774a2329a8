#pragma once

#include "app/ui_kit/responsive_scale.h"

#include <QMargins>

class QLayout;

namespace vlx {

// Empties a layout whose rows are drawn again, nested layouts included: each
// widget is hidden and taken out of its window at once (nothing finds it
// meanwhile) and deleted later, so a button of a row may run the action that
// redraws it.
void clearLayoutLater(QLayout* layout);

// Symmetric insets: left and right `horizontal`, top and bottom `vertical`,
// each through scaledSpacing.
QMargins scaledInsets(const ResponsiveScale& scale, double horizontal, double vertical = 0);

}  // namespace vlx
