#pragma once

#include "app/core/guarded_continuation.h"
#include "app/servers/server_status_report.h"

#include <QFrame>

#include <functional>
#include <optional>
#include <vector>

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace vlx {

class ProgressRing;

// "Connectivity self-test": on demand, one line per saved media server and
// one for the online lookup, each tried at that moment. The lines of a run
// stay until the next run replaces them; while a run goes a progress ring
// stands in place of "Run self-test". Without a runner the report is built at
// once on the UI thread (tests of the screen).
class ConnectivitySelfTestCard : public QFrame {
    Q_OBJECT
public:
    ConnectivitySelfTestCard(std::function<servers::ServerStatusReport()> buildReport, BackgroundRunner runInBackground,
                             QWidget* parent = nullptr);

    QPushButton* runButton() const { return run_; }
    bool running() const { return running_; }
    const std::vector<servers::StatusCheckLine>& lines() const { return lines_; }

    void runSelfTest();

private:
    void showLines();
    void reportArrived(const servers::ServerStatusReport& report);

    std::function<servers::ServerStatusReport()> buildReport_;
    BackgroundRunner runInBackground_;
    bool running_ = false;
    std::vector<servers::StatusCheckLine> lines_;
    QPushButton* run_;
    ProgressRing* ring_;
    QVBoxLayout* rows_;
};

}  // namespace vlx
