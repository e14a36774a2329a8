/*
 * Builds the menu of a show card from the callbacks in its context. Each entry goes through
 * entryOrReason(), so an empty callback yields a disabled entry that gives the reason, while
 * "Name…" and "Show in Duplicates" are left out altogether when their condition does not hold. The
 * menu is returned without being shown and belongs to `parent`.
 */
#include "app/library/ui/tvshows/show_card_menu.h"

#include "app/library/movies/file_actions.h"
#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/glyphs.h"
#include "app/ui_kit/ui_scope.h"

#include <QMenu>

namespace vlx {

namespace {

// An entry that runs `action` once the menu has closed, or that says why it
// cannot when there is none.
void entryOrReason(QMenu* menu, const QIcon& icon, const QString& label, std::function<void()> action) {
    if (!action) {
        menu->addAction(icon, labelWithReason(label, notInThisBuildReason()))->setEnabled(false);
        return;
    }
    QAction* entry = menu->addAction(icon, label);
    // The callback is moved into the connection, so it no longer depends on the context. Closing
    // the menu first keeps the popup from covering whatever the action opens.
    QObject::connect(entry, &QAction::triggered, menu, [menu, action = std::move(action)] {
        menu->close();
        action();
    });
}

}  // namespace

QMenu* showCardMenu(QWidget* parent, const ShowCardMenuContext& context) {
    auto* menu = new QMenu(parent);
    entryOrReason(menu, appIcon(QStringLiteral("folder")), QStringLiteral("Open folder"), context.onOpenFolder);
    entryOrReason(menu, appIcon(QStringLiteral("tv")), QStringLiteral("Fix match…"), context.onFixMatch);
    if (context.hasMatchedSeries)
        entryOrReason(menu, appIcon(QStringLiteral("rename")), QStringLiteral("Name…"), context.onName);
    entryOrReason(menu, appIcon(QStringLiteral("rename")), QStringLiteral("Rename all episodes"),
                  context.onRenameAll);
    entryOrReason(menu, appIcon(QStringLiteral("folder-list")), QStringLiteral("Organize…"), context.onOrganise);
    if (context.duplicateCount > 0) {
        entryOrReason(menu, appIcon(QStringLiteral("folder-list")), QStringLiteral("Show in Duplicates"),
                      context.onShowInDuplicates);
    }
    menu->addSeparator();
    // The tint is taken from the palette now and does not follow a later palette change.
    const QIcon danger = QIcon(tintedPixmap(appIcon(QStringLiteral("trash")), paletteOf(parent).dangerTextColor(), 16));
    entryOrReason(menu, danger, QStringLiteral("Remove or delete series…"), context.onRemoveSeries);
    return menu;
}

}  // namespace vlx
