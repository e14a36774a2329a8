#pragma once

#include "app/ui_kit/responsive_scale.h"

#include <QAction>
#include <QMargins>

#include <functional>
#include <optional>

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

// The widest a fetch-missing text may be in a space of `available` width:
// 32 less, never below 40; unbounded (nothing) for an infinite or NaN width.
std::optional<double> fetchMissingTextMaxWidth(double available);

// A keyboard action that runs one callback, whatever triggered it.
class CallbackAction : public QAction {
    Q_OBJECT
public:
    CallbackAction(const QKeySequence& keys, std::function<void()> callback, QObject* parent);
};

}  // namespace vlx
