/*
 * Serves the picker's flat row list to a view, working out each header's counter and link text on
 * request. A row carries its text and the keys it covers, while folding and selection are looked
 * up in the state held by reference, which must therefore outlive the model. New rows go in
 * through setRows as a full reset; a change of selection alone needs only selectionChanged.
 */
#include "app/browse/ui/video_picker/picker_rows_model.h"

#include "app/core/count_text.h"

#include <algorithm>

namespace vlx {

QString pickerHeaderCounter(const QStringList& keys, const PickerSelection& selection) {
    const auto selected =
        std::count_if(keys.begin(), keys.end(), [&](const QString& key) { return selection.contains(key); });
    if (selected == 0) return groupDigits(keys.size());
    return groupDigits(selected) + u'/' + groupDigits(keys.size());
}

QString pickerHeaderLink(const QStringList& keys, const PickerSelection& selection) {
    // all_of is true for an empty list, so without the first test a header with no keys would read
    // "Unselect".
    const bool all = !keys.isEmpty() &&
                     std::all_of(keys.begin(), keys.end(), [&](const QString& key) { return selection.contains(key); });
    return all ? QStringLiteral("Unselect") : QStringLiteral("Select all");
}

PickerRowsModel::PickerRowsModel(const LibraryPickerState& state, QObject* parent)
    : QAbstractListModel(parent), state_(state) {}

void PickerRowsModel::setRows(std::vector<LibraryPickerRow> rows) {
    beginResetModel();
    rows_ = std::move(rows);
    endResetModel();
}

void PickerRowsModel::selectionChanged() {
    // Without rows the range would run from index(0) to index(-1), neither of them valid.
    if (rows_.empty()) return;
    Q_EMIT dataChanged(index(0), index(rowCount() - 1));
}

int PickerRowsModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

QVariant PickerRowsModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const LibraryPickerRow& row = rowAt(index.row());
    const bool item = row.shape == LibraryPickerRow::Shape::item;
    switch (role) {
        case Qt::DisplayRole:
            return item ? row.item.label : row.text;
        case Qt::ToolTipRole:
            return item ? QVariant(row.item.path) : QVariant();
        case static_cast<int>(PickerRole::Shape):
            return static_cast<int>(row.shape);
        case static_cast<int>(PickerRole::Collapsed):
            // One set holds both group names and season keys, so the row's shape decides which of
            // the two is looked up.
            return state_.collapsed.contains(row.shape == LibraryPickerRow::Shape::seasonHeader ? row.seasonKey
                                                                                              : row.group);
        case static_cast<int>(PickerRole::Selected):
            return item && state_.selection.contains(row.item.key());
        case static_cast<int>(PickerRole::Counter):
            return item ? QVariant() : QVariant(pickerHeaderCounter(row.keys, state_.selection));
        case static_cast<int>(PickerRole::Link):
            return item ? QVariant() : QVariant(pickerHeaderLink(row.keys, state_.selection));
        case static_cast<int>(PickerRole::LinkEnabled):
            return !item && !row.keys.isEmpty();
        case static_cast<int>(PickerRole::IsEpisode):
            return item && row.item.kind == LibraryPickerItemKind::episode;
        default:
            return {};
    }
}

}  // namespace vlx
