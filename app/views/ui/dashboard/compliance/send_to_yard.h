#pragma once

#include <QString>
#include <QStringList>

class QWidget;

namespace vlx {

struct DashboardServices;

// Queues `paths` in the Switching Yard, then, while `view` is shown, asks
// whether to go there: a dialog titled "<Q> file(s) queued" with `queuedText`
// of Q, the number actually queued. A failed send shows an error notice.
void queuePathsInSwitchingYard(QWidget* view, const DashboardServices& services, const QStringList& paths,
                               QString (*queuedText)(qint64 queued));

}  // namespace vlx
