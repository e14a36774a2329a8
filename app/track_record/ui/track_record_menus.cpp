#include "app/track_record/ui/track_record_menus.h"

#include "app/track_record/track_record_screen_texts.h"
#include "app/track_record/track_record_service.h"
#include "app/track_record/ui/track_record_actions.h"
#include "app/track_record/ui/track_record_glyphs.h"
#include "app/track_record/undo_offer.h"
#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/clipboard_copy.h"
#include "app/ui_kit/selectable_text.h"
#include "app/ui_kit/ui_scope.h"

#include <QMenu>
#include <QPointer>
#include <QTimer>

#include <algorithm>

namespace vlx {

namespace {

QMenu* newMenu(QWidget* screen, const QString& key) {
    auto* menu = new QMenu(screen);
    menu->setObjectName(key);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    return menu;
}

// Runs `action` once the menu has closed, and only while the screen is there:
// the undo flows open dialogs of their own.
void addMenuAction(QMenu* menu, QWidget* screen, const QString& key, const QString& text, const QIcon& icon,
                   std::function<void()> action) {
    QAction* item = menu->addAction(icon, literalAmpersands(text));
    item->setObjectName(key);
    QObject::connect(item, &QAction::triggered, screen,
                     [screen, action = std::move(action)] { QTimer::singleShot(0, screen, action); });
}

struct CopyItem {
    const char* key;
    const char* label;
    const char* noticeLabel;
    QString TrackRecordEntry::*field;
};

}  // namespace

QMenu* showTrackRecordEntryMenu(QWidget* screen, const TrackRecordScreenServices& services,
                                const TrackRecordEntry& entry, const QPoint& globalPosition) {
    QMenu* menu = newMenu(screen, QStringLiteral("track-record-entry-menu"));
    addCopySelectionMenuItems(menu);
    if (undoOfferedFromMenu(entry, services.trackRecord.entries())) {
        const UndoConfirmation confirmation = undoConfirmation(entry, services.trackRecord.entries());
        const QColor colour = paletteOf(screen).textPrimaryColor();
        const QIcon icon =
            confirmation.usesTrackRecordIcon ? QIcon(appIcon(QStringLiteral("book"))) : trackRecordUndoIcon(colour);
        addMenuAction(menu, screen, QStringLiteral("track-record-entry-undo"), confirmation.menuItem, icon,
                      [screen, services, entry] { undoOneEntry(screen, services, entry); });
        menu->addSeparator();
    }
    static const CopyItem items[] = {
        {"original", "Original filename", "original filename", &TrackRecordEntry::originalFileName},
        {"new", "New filename", "new filename", &TrackRecordEntry::newFileName},
        {"source-path", "Source path", "source path", &TrackRecordEntry::sourcePath},
        {"target-path", "Target path", "target path", &TrackRecordEntry::targetPath},
        {"source-directory", "Source directory", "source directory", &TrackRecordEntry::sourceDirectory},
    };
    QMenu* copy = menu->addMenu(QStringLiteral("Copy"));
    copy->setObjectName(QStringLiteral("track-record-copy-menu"));
    for (const CopyItem& item : items) {
        QAction* action = copy->addAction(QString::fromUtf8(item.label));
        action->setObjectName(QStringLiteral("track-record-copy-") + QString::fromUtf8(item.key));
        const QString text = entry.*item.field;
        const QString label = QString::fromUtf8(item.noticeLabel);
        QObject::connect(action, &QAction::triggered, screen,
                         [screen, text, label] { copyToClipboardWithNotice(screen, text, label); });
    }
    menu->popup(globalPosition);
    return menu;
}

QMenu* showTrackRecordGroupMenu(QWidget* screen, const TrackRecordListRow& group, TrackRecordGroupMenuActions actions,
                                const QPoint& globalPosition) {
    QMenu* menu = newMenu(screen, QStringLiteral("track-record-group-menu"));
    addMenuAction(menu, screen, QStringLiteral("track-record-group-toggle"),
                  groupToggleMenuText(group.expanded, qsizetype(group.entries.size())), {},
                  std::move(actions.toggleExpanded));
    const bool someActive = std::any_of(group.entries.cbegin(), group.entries.cend(),
                                        [](const TrackRecordEntry& entry) { return !entry.revertedAt; });
    if (someActive) {
        addMenuAction(menu, screen, QStringLiteral("track-record-group-undo"),
                      undoButtonLabel(group.entries, rowEntryIds(group)),
                      trackRecordUndoIcon(paletteOf(screen).textPrimaryColor()), std::move(actions.undoGroup));
    }
    menu->popup(globalPosition);
    return menu;
}

}  // namespace vlx
