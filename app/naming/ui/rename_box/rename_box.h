#pragma once

#include "app/db/tables/media_items.h"
#include "app/naming/ui/rename_box/renaming_rules_panel.h"

#include <QFuture>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace vlx {

// What the rename box is handed besides its item. The actions that belong to
// the screen hosting it are optional: without one its button is not shown.
struct RenameBoxServices {
    RenamingRulesServices rules;  // the database and settings are the box's too
    std::function<void()> renameNow;
    std::function<void()> customRename;
    // Asks whether the file really changes from one extension to the other;
    // empty for the standard dialog.
    std::function<bool(QWidget* parent, const QString& from, const QString& to)> confirmExtensionChange;
    // The item's proposal again after a local naming option changed, for the
    // box to show; empty when the host does not re-propose.
    std::function<QFuture<std::optional<QString>>(const MediaItem&)> reproposeLocalItem;
    // Names the host's other items again after a local naming option changed,
    // without waiting for it; empty when the host has no other items.
    std::function<void()> rederiveOtherNames;
};

// The rename box of one Switching Yard item: its current name, the box with
// the new name and the actions that save or use it, and under them the
// "Renaming rules" panel.
class RenameBox : public QWidget {
    Q_OBJECT
public:
    RenameBox(MediaItem item, RenameBoxServices services, QWidget* parent = nullptr);

    const MediaItem& item() const { return item_; }
    QLineEdit* nameBox() const { return box_; }
    RenamingRulesPanel* rulesPanel() const { return rules_; }

    // Saves the typed name as the item's new name when it differs (after the
    // user agreed to a changed extension); `done` hears whether a name stands
    // saved. Nothing usable typed, a refused extension or a failed save give false.
    void saveEditedName(std::function<void(bool saved)> done);

private:
    void showView();
    void apply();
    void renameNowFromBox();
    void reproposeAfterRuleChange();

    MediaItem item_;
    RenameBoxServices services_;
    QLineEdit* box_;
    QLabel* savedAs_;
    QLabel* yearHint_;
    QPushButton* useProposed_;
    QPushButton* apply_;
    QPushButton* renameNow_;
    QLabel* applyNote_;
    RenamingRulesPanel* rules_;
};

// "Change the file's extension?": true when the user keeps the new extension.
bool confirmExtensionChangeDialog(QWidget* parent, const QString& from, const QString& to);

}  // namespace vlx
