// How the review list page answers the pointer and the keyboard: presses on
// rows and their parts, the group check boxes' tooltips, folding, select-all
// and where the keyboard goes when the page opens.
#include "app/browse/ui/review/review_list_page.h"

#include "app/browse/ui/review/review_rows_model.h"
#include "app/ui_kit/clipboard_copy.h"

#include <QHelpEvent>
#include <QLineEdit>
#include <QListView>
#include <QMouseEvent>
#include <QTimer>
#include <QToolTip>

namespace vlx {

void ReviewListPage::toggleAllShown() {
    // Every item the filters show, folded into its group or not.
    QStringList paths;
    for (const ReviewItem& item : filtered().shown) paths << item.path;
    selection_.toggleAll(paths);
    rebuild();
}

void ReviewListPage::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The list takes the keyboard once the page is up.
    QTimer::singleShot(0, this, [this] {
        // The zero timer fires only when control is back in the event loop, and the page may have
        // been hidden by then; taking the focus would be wrong in that case.
        if (!isVisible()) return;
        list_->setFocus(Qt::OtherFocusReason);
        // Says where the keyboard went, for the walkthroughs, which type only then.
        qInfo().noquote() << QStringLiteral("ReviewListPage: \"%1\" has the keyboard").arg(list_->objectName());
    });
}

// The two sets mean opposite things: expandedGroups_ lists the open groups, foldedWhileSearching_
// the closed ones. Groups therefore start folded normally and open during a search, and flipping
// membership flips the fold in either case. The set of the other mode is not touched, so its folds
// are back when the search starts or ends.
void ReviewListPage::toggleFold(const QString& key) {
    QSet<QString>& set = searching() ? foldedWhileSearching_ : expandedGroups_;
    // remove returns false when the key was not in the set, and only then is it inserted.
    if (!set.remove(key)) set.insert(key);
    rebuild();
}

// With groups of 1, 4 and 7 items, opening all outside a search stores the two larger keys, while
// during a search it clears the set. Folding all does the reverse. Without groups `large` stays
// empty.
void ReviewListPage::foldAll(bool open) {
    QSet<QString> large;
    if (const auto& groups = filtered().groups) {
        for (const ReviewGroup& group : *groups) {
            if (group.items.size() > 1) large.insert(group.key);
        }
    }
    if (searching()) {
        foldedWhileSearching_ = open ? QSet<QString>{} : large;
    } else {
        expandedGroups_ = open ? large : QSet<QString>{};
    }
    rebuild();
}

// An empty result makes eventFilter leave the tooltip event to the normal handling.
std::optional<QString> ReviewListPage::spotTooltip(const ReviewRow& row, const QModelIndex& index, QPoint at) const {
    const ReviewRowSpot spot = delegate_->spotAt(index.row(), list_->visualRect(index), at);
    if (row.kind == ReviewRow::Kind::header) {
        if (spot != ReviewRowSpot::checkBox) return std::nullopt;
        const int count = static_cast<int>(row.group.items.size());
        // A partly checked group also reads "Select all 7"; only a fully checked one offers to
        // unselect. The count covers folded items too.
        return row.check == Qt::Checked ? QStringLiteral("Unselect all %1").arg(count)
                                        : QStringLiteral("Select all %1, folded or not").arg(count);
    }
    if (spot == ReviewRowSpot::openButton) {
        return QStringLiteral(
            "Open: the file, why it is here and what you can do with it. Double-clicking the row "
            "does the same.");
    }
    if (spot == ReviewRowSpot::folderButton) return QStringLiteral("Open the folder this is in");
    if (spot == ReviewRowSpot::copyPathButton) return QStringLiteral("Copy path");
    return std::nullopt;
}

bool ReviewListPage::eventFilter(QObject* watched, QEvent* event) {
    if (watched == list_->viewport() && event->type() == QEvent::ToolTip) {
        // A group's check box speaks of its items, the rest of the header of its fold.
        auto* help = static_cast<QHelpEvent*>(event);
        // Over blank space the index is invalid and its row is -1, so the row pointer is tested
        // before use.
        const QModelIndex index = list_->indexAt(help->pos());
        const ReviewRow* row = rows_->rowAt(index.row());
        const std::optional<QString> tip = row == nullptr ? std::nullopt : spotTooltip(*row, index, help->pos());
        if (tip) {
            QToolTip::showText(help->globalPos(), *tip);
            return true;
        }
    }
    if (watched == list_->viewport() &&
        (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick)) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        const QModelIndex index = list_->indexAt(mouse->position().toPoint());
        // Milliseconds become microseconds: 1500 turns into 1500000. This is noted before the
        // index is checked, so a press on blank space counts too.
        lastPointerDownUs_ = static_cast<qint64>(mouse->timestamp()) * 1000;
        if (index.isValid()) {
            const QRect rect = list_->visualRect(index);
            // A double click arrives here as one more press; pressRow is not told the event type,
            // only the timestamp.
            pressRow(index.row(), mouse->button(), mouse->modifiers(), static_cast<qint64>(mouse->timestamp()),
                     delegate_->spotAt(index.row(), rect, mouse->position().toPoint()),
                     mouse->globalPosition().toPoint());
        }
        // The page keeps the selection; the view only shows it.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// The spot under the pointer decides what a press does. Branches that change the selection or a
// fold end in a rebuild; opening a folder or copying a path returns early because the rows stay
// the same.
void ReviewListPage::pressRow(int rowIndex, Qt::MouseButton button, Qt::KeyboardModifiers modifiers, qint64 timestampMs,
                              ReviewRowSpot spot, QPoint globalPosition) {
    const ReviewRow* row = rows_->rowAt(rowIndex);
    if (row == nullptr) return;
    if (search_->hasFocus()) list_->setFocus();
    if (row->kind == ReviewRow::Kind::header) {
        if (button != Qt::LeftButton) return;
        if (spot == ReviewRowSpot::checkBox) {
            QStringList paths;
            for (const ReviewItem& item : row->group.items) paths << item.path;
            selection_.toggleAll(paths);
            rebuild();
        } else {
            toggleFold(row->group.key);
        }
        return;
    }
    // Copied because rebuild may replace the rows that `row` points into, and the path is still
    // needed afterwards.
    const ReviewItem item = row->item;
    if (button == Qt::RightButton) {
        // The selection has to be updated first, since openContextMenu reads its targets from it.
        selection_.rightClick(item.path);
        rebuild();
        openContextMenu(item.path, globalPosition);
        return;
    }
    if (button != Qt::LeftButton) return;
    const bool shift = modifiers.testFlag(Qt::ShiftModifier);
    switch (spot) {
        case ReviewRowSpot::checkBox:
            selection_.check(item.path, shift, visiblePaths());
            break;
        case ReviewRowSpot::openButton:
            selection_.openDetails(item.path);
            break;
        case ReviewRowSpot::folderButton:
            openFolders({item}, false);
            return;
        case ReviewRowSpot::copyPathButton:
            copyToClipboardWithNotice(this, item.path, QStringLiteral("path"));
            return;
        case ReviewRowSpot::body: {
            // Qt on macOS reports Command as Control and the Control key as Meta, so either key
            // toggles there.
            const bool toggle = modifiers.testFlag(Qt::ControlModifier) || modifiers.testFlag(Qt::MetaModifier);
            // Passes microseconds, the same unit as lastPointerDownUs_, and the visible paths,
            // which give the row order as it is on screen.
            selection_.click(item.path, {shift, toggle}, timestampMs * 1000, visiblePaths());
            break;
        }
    }
    rebuild();
}

}  // namespace vlx
