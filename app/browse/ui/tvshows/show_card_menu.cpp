/*
 * Turns a context of flags and callbacks into the menu of a show card. The entries are appended in
 * a fixed order, two of them only when the context calls for them, and the menu is returned
 * without being shown, so popping it up is left to the caller.
 */
#include "app/browse/ui/tvshows/show_card_menu.h"

#include "app/browse/movies/file_actions.h"
#include "app/browse/ui/menu_entries.h"
#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/glyphs.h"
#include "app/ui_kit/selectable_text.h"
#include "app/ui_kit/ui_scope.h"

#include <QMenu>

namespace vlx {

QMenu* showCardMenu(QWidget* parent, const ShowCardMenuContext& context) {
    // `parent` owns the menu and nothing here deletes it on close, so a caller that builds one per
    // click has to arrange that itself.
    auto* menu = new QMenu(parent);
    addMenuEntry(menu, appIcon(QStringLiteral("folder")), QStringLiteral("Open folder"), context.onOpenFolder);
    addMenuEntry(menu, appIcon(QStringLiteral("tv")), QStringLiteral("Fix match…"), context.onFixMatch);
    if (context.hasMatchedSeries)
        addMenuEntry(menu, appIcon(QStringLiteral("rename")), QStringLiteral("Name…"), context.onName);
    addMenuEntry(menu, appIcon(QStringLiteral("rename")), QStringLiteral("Rename all episodes"),
                  context.onRenameAll);
    addMenuEntry(menu, appIcon(QStringLiteral("folder-list")), QStringLiteral("Organize…"), context.onOrganise);
    if (context.duplicateCount > 0) {
        addMenuEntry(menu, appIcon(QStringLiteral("folder-list")), QStringLiteral("Show in Duplicates"),
                      context.onShowInDuplicates);
    }
    menu->addSeparator();
    // The tint comes from the parent's palette and is fixed in a 16-pixel pixmap when the menu is
    // built.
    const QIcon danger = QIcon(tintedPixmap(appIcon(QStringLiteral("trash")), paletteOf(parent).dangerTextColor(), 16));
    addMenuEntry(menu, danger, QStringLiteral("Remove or delete series…"), context.onRemoveSeries);
    addCopySelectionMenuItems(menu);
    return menu;
}

}  // namespace vlx
