#pragma once

#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/choice_controls.h"

#include <QIcon>
#include <QString>

#include <functional>

class QLabel;
class QWidget;

namespace vlx {

// Two or three exclusive choices; the chosen one in the accent colour.
SegmentedChoice* segmentedChoice(int selected, const QStringList& labels, std::function<void(int)> onSelected);

// An icon of the shell's own set (":/assets/icons/<name>.svg").
inline QIcon shellIcon(const QString& name) {
    return appIcon(name);
}

// The small "coming soon" badge of a feature this version does not have yet.
QLabel* comingSoonBadge(const QString& objectName);

// Gives the keyboard focus to `widget` once the current event has been handled
// (after a page switch has shown it), if it is still shown then, and logs
// which control took it.
void focusWhenShown(QWidget* widget);

// Says which control the keyboard moved to, by the name it is known by (its
// object name, else a button's text, its accessible name or its class) and
// its window's title: for a report of
// a key that "did nothing" and for the walkthroughs, which type only then.
void reportFocus(const QWidget* widget);

}  // namespace vlx
