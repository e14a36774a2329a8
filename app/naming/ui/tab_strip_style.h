#pragma once

class QWidget;

namespace vlx {

// Styles the checkable buttons of a page's tab strip (a widget with an object
// name): bordered, and filled with the accent while checked; kept in step
// with the theme.
void styleTabStrip(QWidget* strip);

}  // namespace vlx
