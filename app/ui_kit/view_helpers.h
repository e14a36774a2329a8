#pragma once

#include "app/ui_kit/responsive_scale.h"

#include <QAction>
#include <QMargins>

#include <functional>

namespace vlx {

// Symmetric insets: left and right `horizontal`, top and bottom `vertical`,
// each through scaledSpacing.
QMargins scaledInsets(const ResponsiveScale& scale, double horizontal, double vertical = 0);

// A keyboard action that runs one callback, whatever triggered it.
class CallbackAction : public QAction {
    Q_OBJECT
public:
    CallbackAction(const QKeySequence& keys, std::function<void()> callback, QObject* parent);
};

}  // namespace vlx
