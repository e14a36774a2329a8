#pragma once

#include "app/catalog/maintenance/smart_purge.h"

#include <QFuture>
#include <QString>

#include <functional>
#include <vector>

class QPushButton;
class QWidget;

namespace vlx {

// What the Smart Purge screens ask of the services.
struct SmartPurgeFlowServices {
    // Runs Smart Purge off the UI thread, behind the background-work gate.
    std::function<QFuture<DbResult<SmartPurgeResult>>()> startSmartPurge;
    // Accepts (true) or removes (false) a probable rename off the UI thread.
    std::function<QFuture<DbResult<bool>>(SmartPurgeFinding, bool accept)> resolveFinding;
    // Sends missing entries into their removal grace window; shows its own notices.
    std::function<void(QWidget* page, std::vector<SmartPurgeFinding>)> scheduleMissingRemoval;
    // The application's error handler.
    std::function<void(const QString& error)> reportError;
};

// The hand-started Smart Purge on `page`: a confirmation, a progress dialog
// the user may dismiss while the run goes on, then a completion notice or the
// results dialog. Nothing is shown at the end when the page has gone.
void runSmartPurgeFlow(QWidget* page, SmartPurgeFlowServices services);

// The notice after missing entries were sent into their removal window, or
// after that failed; nothing when the page is no longer shown.
void showMissingRemovalScheduled(QWidget* page, const DbResult<int>& scheduled);

// The header button that starts the flow.
QPushButton* smartPurgeButton(std::function<void()> onPressed, QWidget* parent = nullptr);

}  // namespace vlx
