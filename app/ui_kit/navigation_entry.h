#pragma once

#include "app/ui_kit/app_palette.h"

#include <QColor>
#include <QIcon>
#include <QString>

#include <functional>
#include <utility>

class QLabel;
class QPushButton;

namespace vlx {

// An entry of a navigation pane (the main window's, the storage hub's): a
// flat, checkable button with a tinted icon, the chosen one filled and bold.
// An ampersand in the label is shown as it stands.
QPushButton* navigationEntry(const QString& label, const QIcon& icon);

// The count at the right end of a navigation entry, hidden until its owner
// shows it; `colours` gives its fill and text for the palette at each restyle.
QLabel* addNavigationBadge(QPushButton* entry, const QString& objectName,
                           std::function<std::pair<QColor, QColor>(const AppPalette&)> colours);

}  // namespace vlx
