#pragma once

#include "app/ui_kit/basic_controls.h"

#include <QAction>
#include <QMenu>
#include <QStringList>

namespace vlx::test {

// The shown texts of a menu's entries, in order; a separator appears as
// `separator`, or is left out when that is empty.
inline QStringList menuLabels(const QMenu* menu, const QString& separator = {}) {
    QStringList labels;
    for (const QAction* action : menu->actions()) {
        if (!action->isSeparator()) {
            labels << shownText(action->text());
        } else if (!separator.isEmpty()) {
            labels << separator;
        }
    }
    return labels;
}

// The entry whose shown text is `label`; nullptr when there is none.
inline QAction* entryNamed(const QMenu* menu, const QString& label) {
    for (QAction* action : menu->actions()) {
        if (shownText(action->text()) == label) return action;
    }
    return nullptr;
}

}  // namespace vlx::test
