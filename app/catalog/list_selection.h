#pragma once

#include <QSet>
#include <QString>
#include <QStringList>
#include <Qt>

#include <optional>

namespace vlx {

// The selection of one list screen, kept by row keys that stay the same across
// reloads, with the gestures of a desktop file list: a click selects one row,
// Control toggles one, Shift adds the range from the last plain click (the
// anchor). `allKeys` is always the keys the screen shows now, in display order.
// Used on the UI thread only.
class ListSelection {
public:
    bool isSelected(const QString& key) const;
    // A click on the row's checkbox.
    void toggleFromCheckbox(const QString& key, const QStringList& allKeys, bool shift);
    // A click elsewhere on the row; `control` is Control or the Meta key.
    void selectFromRowClick(const QString& key, const QStringList& allKeys, bool shift, bool control);
    // The inclusive range between two rows: empty when `key` is not listed,
    // `key` alone when the anchor is not listed.
    static QStringList keysBetween(const QStringList& allKeys, const QString& anchor, const QString& key);
    // Unchecked when no listed key is selected (also for an empty list),
    // Checked when all are, PartiallyChecked in between.
    Qt::CheckState selectAllState(const QStringList& allKeys) const;
    // Selects all the keys, or deselects them when every one is selected.
    void toggleSelectAll(const QStringList& keys);
    // The listed keys that are selected, in display order.
    QStringList selectedKeysIn(const QStringList& allKeys) const;
    // Empties the selection and forgets the anchor.
    void clearSelection();
    // Empties the selection and keeps the anchor, so a Shift-click next still
    // starts its range at the row clicked before.
    void clearSelectedKeys();
    // Forgets selected keys (and the anchor) that left the list.
    void retainKeys(const QStringList& keys);

    const QSet<QString>& selected() const { return selected_; }
    qsizetype count() const { return selected_.size(); }
    const std::optional<QString>& anchor() const { return anchor_; }

private:
    void toggle(const QString& key);
    bool addRangeFromAnchor(const QString& key, const QStringList& allKeys, bool shift);

    QSet<QString> selected_;
    std::optional<QString> anchor_;
};

}  // namespace vlx
