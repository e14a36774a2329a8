/*
 * Keeps an ordered list and a hash set of the selected paths in step by sending each change
 * through add, remove or clear. Clicks and check boxes set an anchor, and a later Shift click
 * extends from it to the clicked row. The anchor outlives clear, escape and handled, so a range
 * can still start from a row that is no longer selected.
 */
#include "app/browse/review/review_selection.h"

namespace vlx {

void ReviewSelection::click(const QString& path, Modifiers modifiers, qint64 pressedAtUs,
                            const QStringList& visiblePaths) {
    const bool plain = !modifiers.shift && !modifiers.toggle;
    // Presses on the same row 300,000 µs apart still count as a double click; at 300,001 they do
    // not.
    const bool doubleClick =
        plain && lastClicked_ == path && lastClickAtUs_ && pressedAtUs - *lastClickAtUs_ <= kDoubleClickMicroseconds;
    lastClicked_ = path;
    // A completed double click forgets its time, so a third quick click starts a new pair instead
    // of counting as another double click.
    lastClickAtUs_ = doubleClick ? std::nullopt : std::optional<qint64>(pressedAtUs);
    if (modifiers.shift && anchor_) {
        addRange(path, visiblePaths);
        return;
    }
    if (modifiers.toggle && !modifiers.shift) {
        anchor_ = path;
        isSelected(path) ? remove(path) : add(path);
        return;
    }
    anchor_ = path;
    setSelection({path});
    // An open details panel follows plain clicks, while a closed one needs a double click here.
    if (doubleClick || details_) details_ = path;
}

void ReviewSelection::check(const QString& path, bool shift, const QStringList& visiblePaths) {
    if (shift && anchor_) {
        addRange(path, visiblePaths);
        return;
    }
    anchor_ = path;
    isSelected(path) ? remove(path) : add(path);
}

void ReviewSelection::rightClick(const QString& path) {
    if (isSelected(path)) return;
    setSelection({path});
    anchor_ = path;
}

void ReviewSelection::toggleAll(const QStringList& paths) {
    bool all = !paths.isEmpty();
    // Decided before anything changes, because removing while testing would alter the answer
    // midway.
    for (const QString& path : paths) all = all && isSelected(path);
    for (const QString& path : paths) all ? remove(path) : add(path);
}

void ReviewSelection::clear() {
    selected_.clear();
    selectedSet_.clear();
}

bool ReviewSelection::escape() {
    if (details_) {
        details_.reset();
        return true;
    }
    if (selected_.isEmpty()) return false;
    clear();
    return true;
}

void ReviewSelection::handled(const QStringList& paths) {
    for (const QString& path : paths) {
        remove(path);
        if (details_ == path) details_.reset();
    }
}

void ReviewSelection::advance(const QString& acted, const std::optional<QString>& next) {
    remove(acted);
    details_ = next;
    if (!next) return;
    setSelection({*next});
    anchor_ = next;
}

void ReviewSelection::keepOfRun(const QStringList& runPaths, const QSet<QString>& kept) {
    for (const QString& path : runPaths) {
        if (!kept.contains(path)) remove(path);
    }
}

void ReviewSelection::setSelection(const QStringList& paths) {
    clear();
    for (const QString& path : paths) add(path);
}

std::vector<ReviewItem> ReviewSelection::targets(const std::vector<ReviewItem>& shown) const {
    std::vector<ReviewItem> chosen;
    for (const ReviewItem& item : shown) {
        if (isSelected(item.path)) chosen.push_back(item);
    }
    return chosen;
}

void ReviewSelection::add(const QString& path) {
    // Keeps each path in the list once, which remove relies on, since removeOne takes out a single
    // entry.
    if (selectedSet_.contains(path)) return;
    selectedSet_.insert(path);
    selected_.push_back(path);
}

void ReviewSelection::remove(const QString& path) {
    if (selectedSet_.remove(path)) selected_.removeOne(path);
}

// A range from an anchor that is folded away or filtered out is the clicked
// row alone.
void ReviewSelection::addRange(const QString& path, const QStringList& visiblePaths) {
    // Both callers check that the anchor is set. With visible rows a to d, anchor d and a click on
    // b, the indexes 3 and 1 add b, c and d to what is already selected.
    const qsizetype from = visiblePaths.indexOf(*anchor_);
    const qsizetype to = visiblePaths.indexOf(path);
    if (from < 0 || to < 0) {
        add(path);
        return;
    }
    for (qsizetype index = std::min(from, to); index <= std::max(from, to); ++index) add(visiblePaths[index]);
}

}  // namespace vlx
