#include "app/ui_kit/view_helpers.h"

#include "app/ui_kit/kit_style.h"

#include <QLayout>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace vlx {

void clearLayoutLater(QLayout* layout) {
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            widget->hide();
            widget->setParent(nullptr);
            widget->deleteLater();
        } else if (QLayout* inner = item->layout()) {
            clearLayoutLater(inner);
        }
        delete item;
    }
}

QMargins scaledInsets(const ResponsiveScale& scale, double horizontal, double vertical) {
    const int h = px(scale.scaledSpacing(horizontal));
    const int v = px(scale.scaledSpacing(vertical));
    return {h, v, h, v};
}

}  // namespace vlx
