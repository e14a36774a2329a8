#pragma once

#include "app/browse/video_picker/library_picker.h"

#include <QAbstractListModel>

#include <vector>

namespace vlx {

// The roles the picker's delegate reads.
enum class PickerRole {
    Shape = Qt::UserRole + 1,  // int: LibraryPickerRow::Shape
    Collapsed,                 // bool: a header whose group or season is folded
    Selected,                  // bool: an item row whose key is selected
    Counter,                   // QString: a header's "<selected>/<total>" or "<total>"
    Link,                      // QString: a header's "Select all" or "Unselect"
    LinkEnabled,               // bool: the header has items
    IsEpisode,                 // bool: an item row of an episode
};

// Selected keys of `keys` over their count; just the count when none is selected.
QString pickerHeaderCounter(const QStringList& keys, const PickerSelection& selection);
// "Unselect" when there are keys and all are selected, else "Select all".
QString pickerHeaderLink(const QStringList& keys, const PickerSelection& selection);

// The rows of the picker's list. It reads the selection from the picker's
// state, so a change of selection only repaints (selectionChanged).
class PickerRowsModel : public QAbstractListModel {
    Q_OBJECT
public:
    PickerRowsModel(const LibraryPickerState& state, QObject* parent = nullptr);

    void setRows(std::vector<LibraryPickerRow> rows);
    const LibraryPickerRow& rowAt(int row) const { return rows_[static_cast<size_t>(row)]; }
    // The selection changed: counters, links and ticks are drawn again.
    void selectionChanged();

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    const LibraryPickerState& state_;
    std::vector<LibraryPickerRow> rows_;
};

}  // namespace vlx
