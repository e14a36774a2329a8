#pragma once

#include "app/naming/compliance/compliance_result.h"

#include <QString>
#include <QStringList>

#include <memory>

class QWidget;

namespace vlx {

struct DashboardServices;

// Queues `paths` in the Switching Yard, then, while `view` is shown, asks
// whether to go there: a dialog titled "<Q> file(s) queued" with `queuedText`
// of Q, the number actually queued. A failed send shows an error notice.
void queuePathsInSwitchingYard(QWidget* view, const DashboardServices& services, const QStringList& paths,
                               QString (*queuedText)(qint64 queued));

// Asks "Send to Switching Yard" for every deviating file of `result`, then
// queues them as above; nothing happens without deviations or a yard.
void sendAllDeviationsToSwitchingYard(QWidget* view, const DashboardServices& services,
                                      const std::shared_ptr<const ComplianceResult>& result);

}  // namespace vlx
