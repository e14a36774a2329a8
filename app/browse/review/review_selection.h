#pragma once

#include "app/browse/review/review_queue.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace vlx {

// The selection of the review list and the item its details panel shows,
// with the rules of clicks, Shift ranges, check boxes and the updates after
// actions. `visiblePaths` are the item rows in row order (folded rows left
// out); they are the base of ranges.
class ReviewSelection {
public:
    // Two clicks on one row at most this far apart open its details.
    static constexpr qint64 kDoubleClickMicroseconds = 300'000;

    struct Modifiers {
        bool shift = false;
        bool toggle = false;  // Ctrl or Meta
    };

    // A click on an item row pressed at `pressedAtUs` (the pointer event's
    // own time stamp, in microseconds).
    void click(const QString& path, Modifiers modifiers, qint64 pressedAtUs, const QStringList& visiblePaths);
    // The row's check box.
    void check(const QString& path, bool shift, const QStringList& visiblePaths);
    // A right click: an unselected row becomes the selection and the anchor;
    // a selected row keeps the whole selection.
    void rightClick(const QString& path);
    // Removes every path when all are selected, else adds them all.
    void toggleAll(const QStringList& paths);
    void clear();
    // Escape: closes the details when open, else empties the selection.
    // False when there was nothing to undo.
    bool escape();

    // After a bulk action: the handled paths leave the selection, and the
    // details close when they showed one of them.
    void handled(const QStringList& paths);
    // After a single action from the details: the acted path leaves the
    // selection and the details move to `next`, which becomes the selection
    // and the anchor; with no next the details close.
    void advance(const QString& acted, const std::optional<QString>& next);
    // After a Fix match run: of the run's paths, only `kept` stay selected.
    void keepOfRun(const QStringList& runPaths, const QSet<QString>& kept);

    void openDetails(const std::optional<QString>& path) { details_ = path; }
    void setSelection(const QStringList& paths);

    const QStringList& selectedPaths() const { return selected_; }
    bool isSelected(const QString& path) const { return selectedSet_.contains(path); }
    const std::optional<QString>& anchor() const { return anchor_; }
    const std::optional<QString>& details() const { return details_; }

    // The shown items whose path is selected, in shown order.
    std::vector<ReviewItem> targets(const std::vector<ReviewItem>& shown) const;

private:
    void add(const QString& path);
    void remove(const QString& path);
    void addRange(const QString& path, const QStringList& visiblePaths);

    QStringList selected_;
    QSet<QString> selectedSet_;
    std::optional<QString> anchor_;
    std::optional<QString> details_;
    std::optional<QString> lastClicked_;
    std::optional<qint64> lastClickAtUs_;
};

}  // namespace vlx
