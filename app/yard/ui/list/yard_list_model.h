#pragma once

#include "app/db/tables/media_items.h"

#include <QAbstractListModel>
#include <QHash>
#include <QSet>

#include <vector>

namespace vlx {

class SwitchingYardState;

// The shown Yard items, one row each in the list's order, with their queue
// places and whether each is ticked. It follows the Yard's state: new items,
// another filter or sort reset it, a new selection only repaints.
class YardListModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role {
        IdRole = Qt::UserRole + 1,
        ProposedTextRole,
        ProposalToneRole,  // a ProposalTone
        ProposalItalicRole,
        StatusRole,  // a YardStatus
        StatusLabelRole,
        SelectedRole,
        NonVideoNoteRole,
        ProposalTooltipRole,
        StatusMeaningRole,
    };

    explicit YardListModel(SwitchingYardState& state, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    const std::vector<MediaItem>& shownItems() const { return shown_; }
    // The ids of the rows, in order.
    const std::vector<qint64>& rowIds() const { return ids_; }
    QSet<qint64> visibleSelection() const { return selection_; }

private:
    void reload();
    void takeSelection();

    SwitchingYardState& state_;
    std::vector<MediaItem> shown_;
    std::vector<qint64> ids_;
    QHash<qint64, int> positions_;
    QSet<qint64> selection_;
};

}  // namespace vlx
