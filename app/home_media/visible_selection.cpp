/*
 * Recounts by probing one hash set with the keys of the other; either direction gives the same
 * total, because both sets hold a key at most once.
 */
#include "app/home_media/visible_selection.h"

namespace vlx {

void recountSelectedShown(VisibleSelection& selection) {
    const bool walkShown = selection.shown.size() < selection.selected.size();
    const QSet<QString>& walked = walkShown ? selection.shown : selection.selected;
    const QSet<QString>& asked = walkShown ? selection.selected : selection.shown;
    qsizetype count = 0;
    for (const QString& key : walked)
        if (asked.contains(key)) ++count;
    selection.selectedShownCount = count;
}

}  // namespace vlx
