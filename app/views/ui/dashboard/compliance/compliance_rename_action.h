#pragma once

#include "app/yard/batch/compliance_rename.h"

#include <QList>

#include <functional>

class QWidget;

namespace vlx {

struct DashboardServices;

// The compliance view's "Rename": asks "Rename <n> file(s)?", renames every
// finding at once through the batch rename off the UI thread, then, while
// `view` is shown, says what was renamed and why the rest was not (a "View"
// action opens Track Record when something was renamed). A failed run shows
// "Could not rename the files". `running` hears the start and the end.
void runComplianceRename(QWidget* view, const DashboardServices& services, const QList<ComplianceFinding>& findings,
                         std::function<void(bool running)> running = {});

}  // namespace vlx
