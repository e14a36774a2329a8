#pragma once

#include <QIcon>
#include <QString>

#include <functional>

class QAction;
class QMenu;

namespace vlx {

// A context-menu entry of the library screens. It closes the menu before it
// runs `action`, so that what the action opens stands over the page and not
// over the menu; without an action the entry is disabled and says that it is
// not part of this build. The label shows as written, "&" included.
QAction* addMenuEntry(QMenu* menu, const QIcon& icon, const QString& label, std::function<void()> action);

}  // namespace vlx
