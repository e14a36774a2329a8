#pragma once

#include <QColor>
#include <QIcon>

namespace vlx {

// The Track Record's own glyphs, drawn in any colour: the undo arrow (the
// Undo button, undo items, the mark of an undone entry) and the magnifier of
// the empty search box.
QIcon trackRecordUndoIcon(const QColor& colour, int size = 32);
QIcon trackRecordSearchIcon(const QColor& colour, int size = 32);

}  // namespace vlx
