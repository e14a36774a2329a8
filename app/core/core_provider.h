#pragma once

#include "app/core/lazy.h"

#include <QObject>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <stop_token>

class QThreadPool;

namespace vlx {

class BackgroundWorkGate;
class ChildProcesses;
class Clock;
class ProcessingCenter;
class SettingsStore;
class VlxSecureStorage;

// What every area's provider builds on: the process-wide objects start-up
// hands in (settings, secure store, work gate, child processes, clock), the
// Processing Center, and the background threads the areas share. Built
// first and gone last.
class CoreProvider : public QObject {
    Q_OBJECT
public:
    struct Services {
        SettingsStore& settings;
        VlxSecureStorage* secrets;
        BackgroundWorkGate& gate;
        ChildProcesses& children;
        const Clock& clock;
        QString appDataFolder;
    };

    explicit CoreProvider(Services services, QObject* parent = nullptr);
    ~CoreProvider() override;

    SettingsStore& settings() const { return services_.settings; }
    VlxSecureStorage* secrets() const { return services_.secrets; }
    BackgroundWorkGate& gate() const { return services_.gate; }
    ChildProcesses& children() const { return services_.children; }
    const Clock& clock() const { return services_.clock; }
    const QString& appDataFolder() const { return services_.appDataFolder; }
    bool onboardingCompleted() const;

    // It has signals: made on the provider's thread only.
    ProcessingCenter& processingCenter();

    // Runs work on the shared background threads; it is asked to stop and
    // waited for when the providers go.
    void runInBackground(std::function<void(std::stop_token)> work);
    // The same threads and their stop, for a service that hands its own
    // work to them.
    QThreadPool& backgroundThreads() { return *background_; }
    std::stop_token backgroundStopToken() const { return stopWork_.get_token(); }
    // Asks the work on the background threads to stop and waits up to
    // `limit` for it, so that the close sequence can end it before the
    // database closes; true when none runs any more. Work handed in after
    // this gets a token that has fired already. UI thread.
    bool stopBackgroundWork(std::chrono::milliseconds limit);

    // The teardown's two steps: the stop is asked for before any area ends
    // its own work, and the threads are waited for once every area has.
    void askBackgroundWorkToStop();
    void aboutToShutdown();

private:
    Services services_;
    Lazy<ProcessingCenter> processing_{*this, "The processing center"};
    std::stop_source stopWork_;
    std::unique_ptr<QThreadPool> background_;
};

}  // namespace vlx
