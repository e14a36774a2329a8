/*
 * An event filter on the list turns key presses into commands in two steps: the press is mapped to
 * a key meaning, then the current counts and the renaming state decide whether it acts. A
 * recognised key is consumed even if its condition fails, so it does not reach the list's own key
 * handling.
 */
#include "app/yard/ui/shortcuts/yard_list_keys.h"

#include "app/yard/switching_yard_state.h"
#include "app/yard/ui/actions/yard_screen_actions.h"
#include "app/yard/ui/list/yard_list_model.h"
#include "app/yard/ui/shortcuts/yard_shortcut_reference.h"

#include <QKeyEvent>
#include <QWidget>

namespace vlx {

std::optional<YardKey> yardKeyOf(const QKeyEvent& event) {
    const Qt::KeyboardModifiers modifiers = event.modifiers() & ~Qt::KeypadModifier;
    const bool ctrl = modifiers.testFlag(Qt::ControlModifier);
    const bool shift = modifiers.testFlag(Qt::ShiftModifier);
    // Matching the typed text makes this independent of the keyboard layout; Shift is allowed, as
    // many layouts need it for the question mark.
    if (event.text() == QLatin1String("?") && !(modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
        return YardKey::ShortcutReference;
    switch (event.key()) {
        case Qt::Key_A:
            // A without Ctrl is left to the list; Ctrl+A selects, Ctrl+Shift+A approves.
            if (!ctrl) return std::nullopt;
            return shift ? YardKey::ApproveSelected : YardKey::SelectAll;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return YardKey::RenameAll;
        case Qt::Key_Escape:
            return YardKey::ClearSelection;
        case Qt::Key_Delete:
            return YardKey::RemoveSelected;
        default:
            return std::nullopt;
    }
}

YardListKeys::YardListKeys(QWidget* list, const YardListModel& rows, SwitchingYardState& state,
                           YardScreenActions& actions)
    : QObject(list), list_(list), rows_(rows), state_(state), actions_(actions) {
    list_->installEventFilter(this);
}

bool YardListKeys::eventFilter(QObject* watched, QEvent* event) {
    if (watched != list_ || (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride))
        return false;
    const auto* press = static_cast<QKeyEvent*>(event);
    const std::optional<YardKey> key = yardKeyOf(*press);
    if (!key) return false;
    // Claiming the override keeps window-wide shortcuts from taking the keys
    // the list answers.
    event->accept();
    // Qt sends the override before the key press, so acting here as well would run the command
    // twice.
    if (event->type() == QEvent::ShortcutOverride) return true;
    // Counted at the press, so the decision rests on the rows shown now.
    const YardListCounts counts = yardListCounts(rows_.shownItems(), rows_.visibleSelection());
    if (yardKeyActs(*key, counts, state_.isRenaming())) act(*key);
    return true;
}

void YardListKeys::act(YardKey key) {
    switch (key) {
        case YardKey::SelectAll:
            actions_.selectAllShown();
            break;
        case YardKey::ApproveSelected:
            actions_.approveSelected();
            break;
        case YardKey::RenameAll:
            actions_.runYardRename({});
            break;
        case YardKey::ClearSelection:
            actions_.clearYardSelection();
            break;
        case YardKey::RemoveSelected:
            actions_.confirmRemoveSelected();
            break;
        case YardKey::ShortcutReference:
            showYardShortcutReference(list_);
            break;
    }
}

}  // namespace vlx
