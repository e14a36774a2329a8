/*
 * Holds a copy of the state's shown items and serves it to views role by role. A change of items
 * or filter leads to a full reset, a change of selection only to an update of one role. The ids,
 * queue positions and visible selection are derived from that same copy, so they have to be
 * replaced together with it.
 */
#include "app/yard/ui/list/yard_list_model.h"

#include "app/catalog/scan/file_kinds.h"
#include "app/yard/media_item_status.h"
#include "app/yard/switching_yard_state.h"
#include "app/yard/yard_list_frame.h"
#include "app/yard/yard_status_looks.h"

namespace vlx {

namespace {

// The kind of a file comes from its path, or its name when it has none.
const QString& kindPath(const MediaItem& item) {
    return item.originalPath.isEmpty() ? item.fileName : item.originalPath;
}

}  // namespace

YardListModel::YardListModel(SwitchingYardState& state, QObject* parent) : QAbstractListModel(parent), state_(state) {
    connect(&state_, &SwitchingYardState::itemsChanged, this, &YardListModel::reload);
    connect(&state_, &SwitchingYardState::filterChanged, this, &YardListModel::reload);
    connect(&state_, &SwitchingYardState::selectionChanged, this, &YardListModel::takeSelection);
    // The signals report later changes only, so the first load is done here.
    reload();
}

int YardListModel::rowCount(const QModelIndex& parent) const {
    // The list is flat: a valid parent is a row, and rows have no children.
    return parent.isValid() ? 0 : static_cast<int>(shown_.size());
}

QVariant YardListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const MediaItem& item = shown_[static_cast<size_t>(index.row())];
    switch (role) {
        case Qt::DisplayRole:
            return item.fileName;
        case Qt::ToolTipRole:
            return item.originalPath;
        case IdRole:
            return item.id;
        case ProposedTextRole:
            return yardRowProposedText(item, positions_);
        case ProposalToneRole:
            return static_cast<int>(yardRowProposalTone(item.status));
        case ProposalItalicRole:
            return yardRowProposalItalic(item.status.value());
        case StatusRole:
            return static_cast<int>(item.status.value());
        case StatusLabelRole:
            return yardRowStatusLabel(item.status);
        case SelectedRole:
            return selection_.contains(item.id);
        case NonVideoNoteRole:
            // A file without a note yields an empty string, not an invalid QVariant.
            return nonVideoNote(nonVideoMediaKind(kindPath(item))).value_or(QString());
        case ProposalTooltipRole:
            return yardRowProposalTooltip(yardRowProposedText(item, positions_),
                                          nonVideoNote(nonVideoMediaKind(kindPath(item)), true));
        case StatusMeaningRole:
            return statusMeaning(item.status);
        default:
            return {};
    }
}

void YardListModel::reload() {
    // Everything is swapped between the begin and end calls, so views that read again after the
    // reset find rows, ids and positions that belong together.
    beginResetModel();
    shown_ = state_.shownItems();
    ids_.clear();
    ids_.reserve(shown_.size());
    for (const MediaItem& item : shown_) ids_.push_back(item.id);
    positions_ = queuePositions(shown_);
    // The vlx:: is needed because the member function of the same name hides the free one inside
    // this class.
    selection_ = vlx::visibleSelection(state_.selectedIds(), shown_);
    endResetModel();
}

void YardListModel::takeSelection() {
    const QSet<qint64> selection = vlx::visibleSelection(state_.selectedIds(), shown_);
    // A change that touches only ids outside the shown rows leaves this set equal, and nothing is
    // repainted.
    if (selection == selection_) return;
    selection_ = selection;
    // On an empty list the last index would be index(-1), which is invalid, hence the test. Naming
    // SelectedRole tells views that nothing else changed.
    if (!shown_.empty()) Q_EMIT dataChanged(index(0), index(rowCount() - 1), {SelectedRole});
}

}  // namespace vlx
