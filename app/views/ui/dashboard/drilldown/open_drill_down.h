#pragma once

#include "app/views/dashboard/drilldown/drill_down_request.h"

class QWidget;

namespace vlx {

// Shows the drill-down file list over `parent` as a modal dialog titled
// "<label> (<n> files)", with the rows the request keeps, and returns at once;
// the dialog deletes itself when closed. Nothing is reported back.
void openDrillDown(QWidget* parent, const DrillDownRequest& request);

}  // namespace vlx
