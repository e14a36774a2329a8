/*
 * Makes the shell's small styled controls and moves or logs the keyboard focus. The controls
 * compute their style sheets inside a restyle hook, because colours written into a style sheet do
 * not follow the palette by themselves. Both focus helpers write their result to the log.
 */
#include "app/shell/ui/shell_widgets.h"

#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/color_math.h"
#include "app/ui_kit/kit_style.h"
#include "app/ui_kit/ui_scope.h"

#include <QAbstractButton>
#include <QDebug>
#include <QLabel>
#include <QPointer>
#include <QTimer>

namespace vlx {

QLabel* comingSoonBadge(const QString& objectName) {
    auto* badge = new QLabel(QStringLiteral("coming soon"));
    badge->setObjectName(objectName);
    new RestyleHook(badge, [badge] {
        const AppPalette palette = paletteOf(badge);
        badge->setFont(fontOfSize(10, QFont::DemiBold));
        badge->setStyleSheet(
            QStringLiteral("QLabel { color: %1; background: %2; border-radius: 8px; padding: 1px 8px; }")
                .arg(cssColor(palette.warningTextColor()), cssColor(palette.warningBackgroundColor())));
    });
    return badge;
}

SegmentedChoice* segmentedChoice(int selected, const QStringList& labels, std::function<void(int)> onSelected) {
    auto* bar = new SegmentedChoice(selected, labels, std::move(onSelected));
    new RestyleHook(bar, [bar] {
        const AppPalette palette = paletteOf(bar);
        // The accent, %2, fills the checked segment and also colours its border; %3 is a text
        // colour chosen to read on that accent.
        bar->setStyleSheet(QStringLiteral("QToolButton { padding: 4px 12px; border: 1px solid %1; border-radius: 4px; }"
                                          "QToolButton:checked { background: %2; color: %3; border-color: %2; }")
                               .arg(cssColor(palette.borderColor()), cssColor(palette.accentColor()),
                                    cssColor(textColorOn(palette.accentColor()))));
    });
    return bar;
}

void focusWhenShown(QWidget* widget) {
    // The zero timer runs once control returns to the event loop. The widget may be hidden or
    // destroyed by then, so it is tracked by a QPointer and checked again before it takes the
    // focus.
    QTimer::singleShot(0, widget, [target = QPointer<QWidget>(widget)] {
        if (!target || !target->isVisible()) return;
        target->setFocus(Qt::OtherFocusReason);
        // Says where keyboard input goes after a page switch, for a report of
        // a key that "did nothing" and for the walkthrough, which types only then.
        const auto* button = qobject_cast<const QAbstractButton*>(target.data());
        qInfo().noquote()
            << QStringLiteral("Shell: \"%1\" has the keyboard").arg(button ? shownText(button->text()) : target->accessibleName());
    });
}

void reportFocus(const QWidget* widget) {
    if (widget == nullptr) return;
    // Goes from the most specific name to the least: each fallback is tried only while the name is
    // still empty, and the class name ends the search, so an unnamed line edit is logged as its
    // class.
    QString name = widget->objectName();
    if (const auto* button = qobject_cast<const QAbstractButton*>(widget); name.isEmpty() && button)
        name = shownText(button->text());
    if (name.isEmpty()) name = widget->accessibleName();
    if (name.isEmpty()) name = QString::fromLatin1(widget->metaObject()->className());
    qInfo().noquote() << QStringLiteral("Focus: \"%1\" in \"%2\"").arg(name, widget->window()->windowTitle());
}

}  // namespace vlx
