/*
 * Adds one menu entry, handing an empty callback to OfferedAction for its unavailable state and
 * otherwise wiring the click to close the menu and then run the callback.
 */
#include "app/browse/ui/menu_entries.h"

#include "app/browse/movies/file_actions.h"
#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/offered_action.h"

#include <QMenu>

namespace vlx {

QAction* addMenuEntry(QMenu* menu, const QIcon& icon, const QString& label, std::function<void()> action) {
    if (!action) {
        QAction* entry = menu->addAction(icon, literalAmpersands(label));
        OfferedAction::backedBy(action).applyTo(*entry, QString());
        return entry;
    }
    QAction* entry = menu->addAction(icon, literalAmpersands(label));
    // The menu is the connection's context, so the captured pointer is not used after the menu is
    // destroyed.
    QObject::connect(entry, &QAction::triggered, menu, [menu, action = std::move(action)] {
        menu->close();
        action();
    });
    return entry;
}

}  // namespace vlx
