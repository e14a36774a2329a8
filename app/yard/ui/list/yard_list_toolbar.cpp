/*
 * Lays out the list's commands, a "More" menu and the rename button above a column of hints.
 * Clicks are passed straight on to the actions, while refresh() works out labels, enabled states,
 * tooltip and hints from the row counts and the state's renaming flag. The toolbar connects to no
 * signal of the model or the state, so refresh() has to be called after either changes.
 */
#include "app/yard/ui/list/yard_list_toolbar.h"

#include "app/ui_kit/app_palette.h"
#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/glyphs.h"
#include "app/ui_kit/ui_scope.h"
#include "app/ui_kit/wrapping_row_layout.h"
#include "app/yard/switching_yard_state.h"
#include "app/yard/ui/actions/yard_screen_actions.h"
#include "app/yard/ui/list/yard_list_model.h"
#include "app/yard/yard_list_frame.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace vlx {

YardListToolbar::YardListToolbar(SwitchingYardState& state, const YardListModel& rows, YardScreenActions& actions,
                                 QWidget* parent)
    : QWidget(parent), state_(state), rows_(rows), actions_(actions) {
    setObjectName(QStringLiteral("yardToolbar"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(8, 6, 8, 6);
    auto* bar = new QHBoxLayout;
    // The four buttons are made without text; the refresh() that ends the constructor gives them
    // their first labels.
    approveSelected_ = command(QStringLiteral("yardApproveSelected"), &YardScreenActions::approveSelected);
    renameSelected_ = command(QStringLiteral("yardRenameSelected"), &YardScreenActions::renameSelected);
    approveAll_ = command(QStringLiteral("yardApproveAll"), &YardScreenActions::approveAll);
    clearSelection_ = command(QStringLiteral("yardClearSelection"), &YardScreenActions::clearYardSelection);
    // The commands wrap onto a second line in a narrow window rather than
    // being cut short; "Rename files" keeps its place at the end.
    auto* commands = new QWidget(this);
    auto* wrapping = new WrappingRowLayout(commands);
    wrapping->setContentsMargins(0, 0, 0, 0);
    // The order here is the order on screen. The "More" button joins the same layout afterwards,
    // so it wraps along with the commands.
    for (QPushButton* button : {approveSelected_, renameSelected_, approveAll_, clearSelection_})
        wrapping->addWidget(button);

    more_ = new QToolButton(this);
    more_->setObjectName(QStringLiteral("yardToolbarMore"));
    more_->setText(QStringLiteral("…"));
    more_->setToolTip(QStringLiteral("More"));
    // The button has no action of its own: a press opens the menu at once.
    more_->setPopupMode(QToolButton::InstantPopup);
    auto* menu = new QMenu(more_);
    // Files are taken in from a drop or from these, whatever the list shows.
    menu->addAction(QStringLiteral("Add files…"), this, [this] { actions_.pickFilesToAdd(); })
        ->setObjectName(QStringLiteral("yardAddFiles"));
    menu->addAction(QStringLiteral("Add folder…"), this, [this] { actions_.pickFolderToAdd(); })
        ->setObjectName(QStringLiteral("yardAddFolder"));
    menu->addSeparator();
    // Kept in a member because refresh() switches it on and off and redraws its icon. The two
    // "Add" entries are not touched there and stay enabled even during a rename.
    clearList_ = menu->addAction(QStringLiteral("Clear list"), this, [this] { actions_.confirmClearList(); });
    clearList_->setObjectName(QStringLiteral("yardClearList"));
    more_->setMenu(menu);
    wrapping->addWidget(more_);
    // Stretch 1 hands the spare width to the commands and leaves the rename button at its own
    // size.
    bar->addWidget(commands, 1);

    renameFiles_ = new PrimaryButton(QStringLiteral("Rename files"), this);
    renameFiles_->setObjectName(QStringLiteral("yardRenameFiles"));
    connect(renameFiles_, &QPushButton::clicked, this, [this] { actions_.runYardRename({}); });
    bar->addWidget(renameFiles_);
    column->addLayout(bar);
    hints_ = new QVBoxLayout;
    hints_->setSpacing(2);
    column->addLayout(hints_);
    refresh();
}

// Makes one button for an action given as a pointer to a member function, so the action must take
// no arguments and return nothing. It is called on actions_ at each click, so that object has to
// outlive the toolbar.
QPushButton* YardListToolbar::command(const QString& name, void (YardScreenActions::*action)()) {
    auto* button = new QPushButton(this);
    button->setObjectName(name);
    // The counts change the labels; the bar never cuts them short.
    button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(button, &QPushButton::clicked, this, [this, action] { (actions_.*action)(); });
    return button;
}

void YardListToolbar::refresh() {
    // One set of counts feeds the labels, the enabled states, the tooltip and the hints, so they
    // cannot disagree with one another.
    const YardListCounts counts = yardListCounts(rows_.shownItems(), rows_.visibleSelection());
    const bool renaming = state_.isRenaming();
    const YardToolbarCommands enabled = yardToolbarCommands(counts, renaming);
    approveSelected_->setText(countedCommandLabel(QStringLiteral("Approve selected"), counts.approvableSelected));
    approveSelected_->setEnabled(enabled.approveSelected);
    renameSelected_->setText(countedCommandLabel(QStringLiteral("Rename selected"), counts.renamableSelected));
    renameSelected_->setEnabled(enabled.renameSelected);
    approveAll_->setText(countedCommandLabel(QStringLiteral("Approve all"), counts.approvable));
    approveAll_->setEnabled(enabled.approveAll);
    clearSelection_->setText(countedCommandLabel(QStringLiteral("Clear selection"), counts.selected));
    clearSelection_->setEnabled(enabled.clearSelection);

    const AppPalette palette = paletteOf(this);
    clearList_->setEnabled(enabled.clearList);
    // The icon is drawn in a fixed colour, so it is made again for the enabled or disabled look;
    // the style sheet below colours only the text.
    clearList_->setIcon(
        glyphIcon(Glyph::Error, enabled.clearList ? palette.dangerTextColor() : palette.textMutedColor(), 14));
    // "Clear list" is the menu's one command: its text takes the warning red
    // while it can run.
    const QString menuStyle =
        QStringLiteral("QMenu::item:enabled { color: %1; }").arg(palette.dangerTextColor().name());
    // Setting a style sheet makes Qt style the menu again, so it is done only when the palette's
    // red differs from the one in use.
    if (more_->menu()->styleSheet() != menuStyle) more_->menu()->setStyleSheet(menuStyle);

    renameFiles_->setText(renaming ? QStringLiteral("Renaming…") : QStringLiteral("Rename files"));
    renameFiles_->setEnabled(enabled.renameFiles);
    renameFiles_->setToolTip(renameFilesTooltip(counts, renaming));

    // The old hints go first, or each refresh would add its lines below the previous ones.
    // Deleting a line's widget also deletes the icon and label, which are its children.
    while (QLayoutItem* item = hints_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    // Without hints the loop adds nothing, and the column under the bar stays empty.
    for (const QString& hint : yardApproveHints(counts)) {
        auto* line = new QWidget(this);
        auto* row = new QHBoxLayout(line);
        row->setContentsMargins(0, 0, 0, 0);
        auto* icon = new QLabel(line);
        icon->setPixmap(glyphPixmap(Glyph::Info, palette.textSecondaryColor(), 14, devicePixelRatioF()));
        row->addWidget(icon);
        QLabel* text = toneLabel(hint, 12, TextTone::Secondary, 400, line);
        text->setObjectName(QStringLiteral("yardHint"));
        // The stretch gives the text the rest of the line, which keeps the icon close to its left.
        row->addWidget(text, 1);
        hints_->addWidget(line);
    }
}

}  // namespace vlx
