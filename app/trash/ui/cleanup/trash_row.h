#pragma once

#include "app/ui_kit/list_rows.h"

#include <QDateTime>

#include <functional>

class QToolButton;

namespace vlx {

struct TrashEntry;

// One trashed file in the Trash view: its name, where it came from, when it
// was deleted, its size and the days until it goes for good, with a restore
// and a delete button keyed by the trashed path.
class TrashRow : public SelectableCheckRow {
    Q_OBJECT
public:
    struct Actions {
        TapCallback onTap;
        ToggleCallback onToggle;
        std::function<void()> onRestore;
        std::function<void()> onDelete;
    };

    TrashRow(const TrashEntry& entry, int retentionDays, const QDateTime& now, bool selected, bool busy,
             Actions actions, QWidget* parent = nullptr);

    void setBusy(bool busy);

    // The row's height for the current font: up to two lines of name, two
    // of origin and one of details, with the card's padding.
    static int heightFor(const QWidget* context);

private:
    QToolButton* restore_;
    QToolButton* delete_;
};

}  // namespace vlx
