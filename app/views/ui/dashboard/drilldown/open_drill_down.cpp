/*
 * Turns a request into rows and a title and opens the dialog on them without waiting for it.
 */
#include "app/views/ui/dashboard/drilldown/open_drill_down.h"

#include "app/views/dashboard/drilldown/drill_down_rows.h"
#include "app/views/ui/dashboard/drilldown/drill_down_dialog.h"

namespace vlx {

void openDrillDown(QWidget* parent, const DrillDownRequest& request) {
    std::vector<DrillDownRow> rows = drillDownRowsFor(request);
    // The count must be taken before the rows are moved into the dialog.
    const QString title = drillDownTitle(request.label, static_cast<qsizetype>(rows.size()));
    auto* dialog = new DrillDownDialog(title, std::move(rows), parent);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
}

}  // namespace vlx
