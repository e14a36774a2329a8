#pragma once

#include "app/core/processing_center.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <vector>

namespace vlx {

// The question asked when the window is closed while work still runs.
struct RunningWorkQuestion {
    QString title;
    QStringList lines;  // one per job shown, then "and <n> more"
    QString paragraph;  // what closing now means for that work
};

// Jobs of the Processing Center's list that are running, in list order.
std::vector<ProcessingJob> runningJobs(const std::vector<ProcessingJob>& jobs);
RunningWorkQuestion runningWorkQuestion(const std::vector<ProcessingJob>& running);

// The steps of the shutdown, supplied by whoever owns each piece. A missing
// step is skipped.
struct ShutdownSteps {
    std::function<void()> closeBackgroundWorkGate;
    std::function<int()> stopChildProcesses;  // yields how many were still registered
    std::function<void()> hideWindow;
    // Stops the work on the application's background threads and waits for
    // it within its limit; yields whether it all ended.
    std::function<bool()> stopBackgroundWork;
    // Closes the database; yields an error text when it did not finish cleanly
    // within its limit.
    std::function<QString()> closeDatabase;
    std::function<void()> exitApplication;
    std::function<void()> forceExit;  // ends the process at once
};

// Stops the program in order: the work gate is paused so no waiting job
// starts, registered child processes are killed, the window hides, the work
// on the background threads is stopped and waited for, the database closes
// (each bounded by its own limit), and the application is asked to
// end; should it still be alive after the forced-exit delay, it is ended.
// Every step logs its failure and the sequence goes on.
class Shutdown : public QObject {
    Q_OBJECT
public:
    explicit Shutdown(ShutdownSteps steps, std::chrono::milliseconds forcedExitAfter = std::chrono::seconds(8),
                      QObject* parent = nullptr);
    void run();
    bool started() const { return started_; }

private:
    ShutdownSteps steps_;
    std::chrono::milliseconds forcedExitAfter_;
    bool started_ = false;
};

}  // namespace vlx
