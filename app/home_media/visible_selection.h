#pragma once

#include <QSet>
#include <QString>

namespace vlx {

// A selection over a changing list of shown items: the keys the user
// selected, the keys shown now, and how many selected items are among the
// shown ones (what the select-all toggle and the count read).
struct VisibleSelection {
    QSet<QString> selected;
    QSet<QString> shown;
    qsizetype selectedShownCount = 0;
};

// Sets selectedShownCount. Walks only the smaller of the two sets (the
// selected one on a tie) and asks the other, so a large library with a small
// selection, or a short filtered view with a large selection, recounts fast.
// Call it after the shown items or the selection change.
void recountSelectedShown(VisibleSelection& selection);

}  // namespace vlx
