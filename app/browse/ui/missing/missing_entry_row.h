#pragma once

#include "app/browse/missing/missing_entries.h"
#include "app/ui_kit/list_rows.h"

#include <functional>

class QPushButton;

namespace vlx {

// One missing entry: a check box, the TV or film icon, the label, the path on
// one line and "Remove".
class MissingEntryRow : public SelectableCheckRow {
    Q_OBJECT
public:
    MissingEntryRow(const MissingEntry& entry, bool selected, bool busy, TapCallback onTap, ToggleCallback onToggle,
                    std::function<void()> onRemove, QWidget* parent = nullptr);

    // While a removal runs the row cannot start another.
    void setBusy(bool busy);

    static int heightFor(const QWidget* context);

private:
    QPushButton* remove_;
};

}  // namespace vlx
