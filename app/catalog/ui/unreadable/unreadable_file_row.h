#pragma once

#include "app/catalog/integrity/unreadable_files.h"
#include "app/ui_kit/list_rows.h"
#include "app/ui_kit/offered_action.h"

#include <functional>

class QLabel;
class QPushButton;

namespace vlx {

// What one row of the unreadable files view is doing now.
struct UnreadableRowMarks {
    bool rechecking = false;  // its own re-check runs, or its path waits in a running batch
    bool deleting = false;
    bool viewBusy = false;  // "Check now" or "Delete selected" runs
};

// One file that will not open: a check box, the film or episode icon, the
// name, the path, the explanation in red, and "Open folder", "Re-check" and
// "Delete file". A file whose last check could not read it is never offered
// for deletion; without `onDelete` "Delete file" is shown disabled with the
// reason.
class UnreadableFileRow : public SelectableCheckRow {
    Q_OBJECT
public:
    struct Actions {
        TapCallback onTap;
        ToggleCallback onToggle;
        std::function<void()> onOpenFolder;
        std::function<void()> onRecheck;
        std::function<void()> onDelete;
    };

    UnreadableFileRow(const UnreadableRow& row, bool selected, UnreadableRowMarks marks, Actions actions,
                      QWidget* parent = nullptr);

    void setMarks(UnreadableRowMarks marks);

    // Room for the name, two lines of path and two of explanation.
    static int heightFor(const QWidget* context);

private:
    bool deletable_;
    OfferedAction deleteOffer_;
    QString deleteTooltip_;
    QLabel* explanation_;
    QPushButton* recheck_;
    QPushButton* delete_;
};

}  // namespace vlx
