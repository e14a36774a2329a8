#include "app/ui_kit/navigation_entry.h"

#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/glyphs.h"
#include "app/ui_kit/kit_style.h"
#include "app/ui_kit/ui_scope.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace vlx {

QPushButton* navigationEntry(const QString& label, const QIcon& icon) {
    auto* entry = new QPushButton(literalAmpersands(label));
    entry->setCheckable(true);
    entry->setFlat(true);
    entry->setAutoDefault(true);
    entry->setCursor(Qt::PointingHandCursor);
    new RestyleHook(entry, [entry, icon] {
        const AppPalette palette = paletteOf(entry);
        entry->setIcon(QIcon(tintedPixmap(icon, palette.textSecondaryColor(), 16, entry->devicePixelRatioF())));
        entry->setStyleSheet(QStringLiteral("QPushButton { text-align: left; padding: 7px 10px; border: none; "
                                            "border-radius: 4px; color: %1; }"
                                            "QPushButton:checked { background: %2; font-weight: 600; }"
                                            "QPushButton:hover:!checked { background: %3; }")
                                 .arg(cssColor(palette.textPrimaryColor()), cssColor(palette.surfaceVariantColor()),
                                      cssColor(palette.hoverSurfaceColor())));
    });
    return entry;
}

QLabel* addNavigationBadge(QPushButton* entry, const QString& objectName,
                           std::function<std::pair<QColor, QColor>(const AppPalette&)> colours) {
    auto* badge = new QLabel;
    badge->setObjectName(objectName);
    badge->setAlignment(Qt::AlignCenter);
    badge->hide();
    auto* row = new QHBoxLayout(entry);
    row->setContentsMargins(0, 0, 8, 0);
    row->addStretch(1);
    row->addWidget(badge, 0, Qt::AlignVCenter);
    new RestyleHook(badge, [badge, colours = std::move(colours)] {
        const auto [background, text] = colours(paletteOf(badge));
        badge->setStyleSheet(QStringLiteral("QLabel { background: %1; color: %2; border-radius: 8px; padding: 0 6px; "
                                            "font-size: 11px; font-weight: 600; }")
                                 .arg(cssColor(background), cssColor(text)));
    });
    return badge;
}

}  // namespace vlx
