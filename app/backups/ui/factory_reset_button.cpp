#include "app/backups/ui/factory_reset_button.h"

#include "app/backups/ui/factory_reset_flow.h"
#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/glyphs.h"
#include "app/ui_kit/ui_scope.h"

namespace vlx {

FactoryResetButton::FactoryResetButton(QWidget* parent)
    : QPushButton(QStringLiteral("Factory reset (clear app data)"), parent) {
    setObjectName(QStringLiteral("factoryResetButton"));
    setAutoDefault(true);
    // The button stands for its screen: the flow ends when it goes away.
    connect(this, &QPushButton::clicked, this, [this] { factoryReset(this); });
    new RestyleHook(this, [this] { restyle(); });
}

void FactoryResetButton::restyle() {
    const QColor colour = paletteOf(this).errorTextColor();
    setIcon(QIcon(tintedPixmap(appIcon(QStringLiteral("trash")), colour, 16, devicePixelRatioF())));
    QPalette coloured = palette();
    coloured.setColor(QPalette::Active, QPalette::ButtonText, colour);
    coloured.setColor(QPalette::Inactive, QPalette::ButtonText, colour);
    setPalette(coloured);
}

}  // namespace vlx
