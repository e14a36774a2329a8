#include "app/ui_kit/view_helpers.h"

#include "app/ui_kit/kit_style.h"

namespace vlx {

QMargins scaledInsets(const ResponsiveScale& scale, double horizontal, double vertical) {
    const int h = px(scale.scaledSpacing(horizontal));
    const int v = px(scale.scaledSpacing(vertical));
    return {h, v, h, v};
}

CallbackAction::CallbackAction(const QKeySequence& keys, std::function<void()> callback, QObject* parent)
    : QAction(parent) {
    setShortcut(keys);
    connect(this, &QAction::triggered, this, [fn = std::move(callback)] { fn(); });
}

}  // namespace vlx
