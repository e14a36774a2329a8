/*
 * Keeps the selection of a list as a set of keys plus an anchor, the key from which a shift-click
 * range is measured. The list's order is not stored, so callers pass the current keys whenever
 * order matters.
 */
#include "app/catalog/list_selection.h"

namespace vlx {

bool ListSelection::isSelected(const QString& key) const {
    return selected_.contains(key);
}

QStringList ListSelection::keysBetween(const QStringList& allKeys, const QString& anchor, const QString& key) {
    const qsizetype clicked = allKeys.indexOf(key);
    if (clicked < 0) return {};
    const qsizetype start = allKeys.indexOf(anchor);
    // An anchor that is no longer in the list shrinks the range to the clicked key.
    if (start < 0) return {key};
    const qsizetype low = std::min(start, clicked);
    const qsizetype high = std::max(start, clicked);
    return allKeys.mid(low, high - low + 1);
}

bool ListSelection::addRangeFromAnchor(const QString& key, const QStringList& allKeys, bool shift) {
    if (!shift || !anchor_) return false;
    // The range is added to what is selected and the anchor stays, so a further shift-click
    // measures from the same key.
    for (const QString& inRange : keysBetween(allKeys, *anchor_, key)) selected_.insert(inRange);
    return true;
}

void ListSelection::toggle(const QString& key) {
    // The anchor moves even when the click deselects the key.
    anchor_ = key;
    if (!selected_.remove(key)) selected_.insert(key);
}

void ListSelection::toggleFromCheckbox(const QString& key, const QStringList& allKeys, bool shift) {
    if (!addRangeFromAnchor(key, allKeys, shift)) toggle(key);
}

void ListSelection::selectFromRowClick(const QString& key, const QStringList& allKeys, bool shift, bool control) {
    if (addRangeFromAnchor(key, allKeys, shift)) return;
    if (control) {
        toggle(key);
        return;
    }
    anchor_ = key;
    selected_ = {key};
}

Qt::CheckState ListSelection::selectAllState(const QStringList& allKeys) const {
    qsizetype chosen = 0;
    for (const QString& key : allKeys) chosen += selected_.contains(key) ? 1 : 0;
    if (chosen == 0) return Qt::Unchecked;
    return chosen == allKeys.size() ? Qt::Checked : Qt::PartiallyChecked;
}

void ListSelection::toggleSelectAll(const QStringList& keys) {
    // Keys outside the given list keep their state; a partly chosen list becomes fully chosen.
    const bool allChosen = !keys.isEmpty() && selectAllState(keys) == Qt::Checked;
    for (const QString& key : keys) {
        if (allChosen)
            selected_.remove(key);
        else
            selected_.insert(key);
    }
}

QStringList ListSelection::selectedKeysIn(const QStringList& allKeys) const {
    QStringList chosen;
    // Walking allKeys gives list order, which the set itself does not have.
    for (const QString& key : allKeys) {
        if (selected_.contains(key)) chosen.append(key);
    }
    return chosen;
}

void ListSelection::clearSelection() {
    selected_.clear();
    anchor_.reset();
}

// Unlike clearSelection, this keeps the anchor, so a later shift-click can still extend from it.
void ListSelection::clearSelectedKeys() {
    selected_.clear();
}

void ListSelection::retainKeys(const QStringList& keys) {
    const QSet<QString> kept(keys.begin(), keys.end());
    selected_.intersect(kept);
    // A dropped anchor makes the next shift-click act as a plain one.
    if (anchor_ && !kept.contains(*anchor_)) anchor_.reset();
}

}  // namespace vlx
